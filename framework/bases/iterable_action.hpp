#pragma once
// Iterable actions do a little of their work on every tick until it is finished or they
// are stopped.
//
// Idle after creation (`completed` true: never started; `active` false). StartAction makes
// it run; each tick of its runner calls Step, which calls Iterate while it runs; Iterate
// returning false stops it (onStop) and then announces onComplete. StopAction pauses it;
// StartAction resumes from the current state (subclasses that must prepare or reset
// override StartAction and call the base one last).
//
// IterableUpdateAction steps on every frame tick, IterableFixedUpdateAction on every
// physics tick; a component that needs another rhythm derives from IterableAction and calls
// Step itself.
#include "engine/core/component.hpp"
#include "framework/bases/hierarchy_icon.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::framework {

class IterableAction : public Component, public IHierarchyIcon {
  public:
    WiredEvent<> onStart;
    WiredEvent<> onStop;
    WiredEvent<> onComplete;

    virtual void StartAction() {
        completed = false;
        active = true;
        onStart.Invoke();
    }
    virtual void StopAction() {
        active = false;
        onStop.Invoke();
    }

    // One tick: nothing while idle; otherwise one Iterate, and when that reports the work
    // finished, StopAction and then onComplete.
    void Step() {
        if (completed || !active)
            return;
        const RefBase self(this);  // Iterate or an onStop listener may destroy the entity
        if (Iterate() || !self.Alive())
            return;
        StopAction();
        if (self.Alive())
            onComplete.Invoke();
    }

    bool IsActive() const { return active; }
    bool IsCompleted() const { return completed; }

    std::string_view EditorIconPath() const override { return "Action icon"; }

  protected:
    // One step of work: true while it goes on, false when it is finished.
    virtual bool Iterate() = 0;

    // True until the first StartAction (the action has never run).
    bool completed = true;
    // Whether it runs now.
    bool active = false;
};

class IterableUpdateAction : public IterableAction {
  public:
    void Update() override { Step(); }
};

class IterableFixedUpdateAction : public IterableAction {
  public:
    void FixedUpdate() override { Step(); }
};

}  // namespace ck::framework
