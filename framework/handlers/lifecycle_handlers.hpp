#pragma once
// Handlers that re-announce the component's own life-cycle callbacks as `onHandle`.
#include "framework/bases/base_handler.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::framework {

// Once, when the component is created (before any first-frame call of the scene).
class AwakeHandler : public BaseHandler {
  public:
    WiredEvent<> onHandle;
    void Awake() override { onHandle.Invoke(); }
};

// Once, before the component's first frame tick.
class StartHandler : public BaseHandler {
  public:
    WiredEvent<> onHandle;
    void Start() override { onHandle.Invoke(); }
};

// Every time the component is enabled, the first time (after creation) included.
class EnableHandler : public BaseHandler {
  public:
    WiredEvent<> onHandle;
    void OnEnable() override { onHandle.Invoke(); }
};

// Every time the component is disabled, also when its entity is destroyed.
class DisableHandler : public BaseHandler {
  public:
    WiredEvent<> onHandle;
    void OnDisable() override { onHandle.Invoke(); }
};

// When the application is about to quit.
class QuitHandler : public BaseHandler {
  public:
    WiredEvent<> onHandle;
    void OnApplicationQuit() override { onHandle.Invoke(); }
};

}  // namespace ck::framework
