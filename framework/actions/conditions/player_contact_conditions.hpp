#pragma once
// Conditions on a contact: did the other side belong to the player? Exactly one of the two
// events is invoked, then onAction.
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::framework {

// Takes the collision record a collision handler or collidable attribute passes on.
class CheckIfCollideWithPlayer : public BaseAction<Collision> {
  public:
    WiredEvent<> collideWithPlayer;
    WiredEvent<> collideWithOther;

  protected:
    void Action(const Collision& collision) override;
};

// Takes the other collider a trigger handler or triggerable attribute passes on.
class CheckIfTriggerWithPlayer : public BaseAction<Ref<Collider>> {
  public:
    WiredEvent<> triggerWithPlayer;
    WiredEvent<> triggerWithOther;

  protected:
    void Action(const Ref<Collider>& other) override;
};

}  // namespace ck::framework
