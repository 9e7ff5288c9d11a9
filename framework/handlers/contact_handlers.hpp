#pragma once
// Handlers that re-announce the entity's contacts, optionally only the first one.
//
// Every reported contact sets the handler's `_has…` flag, whether or not `triggerOnce` is
// on, and nothing clears it during the component's life: with `triggerOnce` on only the
// first contact of its life is announced, and turning `triggerOnce` on after contacts were
// announced silences the handler at once.
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/contact_listener.hpp"
#include "framework/bases/base_handler.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::framework {

namespace contact_detail {
// The one-shot filter: false when the contact is to be ignored; marks the flag otherwise.
inline bool Pass(bool& seen, bool triggerOnce) {
    if (seen && triggerOnce)
        return false;
    seen = true;
    return true;
}
}  // namespace contact_detail

// When a collider of the entity starts touching another collider.
class CollisionEnterHandler : public BaseHandler, public ContactListener {
  public:
    bool triggerOnce = false;
    WiredEventCollision onHandle;

    void OnCollisionEnter(const Collision& collision) override {
        if (contact_detail::Pass(_hasCollisionEnter, triggerOnce))
            onHandle.Invoke(collision);
    }

  private:
    bool _hasCollisionEnter = false;
};

// On every physics tick while the touch lasts.
class CollisionStayHandler : public BaseHandler, public ContactListener {
  public:
    bool triggerOnce = false;
    WiredEventCollision onHandle;

    void OnCollisionStay(const Collision& collision) override {
        if (contact_detail::Pass(_hasCollisionStay, triggerOnce))
            onHandle.Invoke(collision);
    }

  private:
    bool _hasCollisionStay = false;
};

// When the touch ends.
class CollisionExitHandler : public BaseHandler, public ContactListener {
  public:
    bool triggerOnce = false;
    WiredEventCollision onHandle;

    void OnCollisionExit(const Collision& collision) override {
        if (contact_detail::Pass(_hasCollisionExit, triggerOnce))
            onHandle.Invoke(collision);
    }

  private:
    bool _hasCollisionExit = false;
};

// When another collider enters a trigger of the entity, or the entity's collider enters
// another's trigger; passes the other collider.
class TriggerEnterHandler : public BaseHandler, public ContactListener {
  public:
    bool triggerOnce = false;
    WiredEventCollider onHandle;

    void OnTriggerEnter(Collider& other) override {
        if (contact_detail::Pass(_hasCollisionEnter, triggerOnce))
            onHandle.Invoke(Ref<Collider>(&other));
    }

  private:
    bool _hasCollisionEnter = false;
};

}  // namespace ck::framework
