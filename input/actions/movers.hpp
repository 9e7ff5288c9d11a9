#pragma once
// Small actions that move an entity on the ground plane from 2D input and log shots. A 2D
// input (x, y) moves along the world's (x, 0, y): height never changes. Scene events call
// them (for example PlayerInputEvents' notices); nothing subscribes them by code.
#include "engine/core/object.hpp"
#include "engine/input/actions/callback_context.hpp"
#include "engine/math/types.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/bases/iterable_action.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::input {

// An input notice as a wired event's argument.
class WiredEventCallbackContext : public framework::WiredEvent<CallbackContext> {};

// Moves once per delivered notice by one frame's worth of motion: position +=
// (v.x, 0, v.y) × speed × the frame's delta time.
class Move : public framework::BaseAction<CallbackContext> {
  public:
    Ref<framework::TransformableAttribute> transformableAttribute;
    float speed = 1.0f;

    const CallbackContext& LastContext() const { return _context; }

  protected:
    void Action(const CallbackContext& context) override;

  private:
    CallbackContext _context;
};

// Keeps moving every frame tick with the last direction it was given, until stopped or
// given a zero vector.
class PlayerMover : public framework::IterableUpdateAction {
  public:
    Ref<framework::TransformableAttribute> transformableAttribute;
    float speed = 1.0f;

    // _direction := the notice's 2D value; logs "Set Dir: (x.x, y.y)".
    void SetDirection(const CallbackContext& context);
    // position += (direction.x, 0, direction.y) × speed × the frame's delta time.
    void Move(Vector2 direction);
    // Logs "SHOOT".
    void Shoot();

    Vector2 Direction() const { return _direction; }

  protected:
    bool Iterate() override {
        Move(_direction);
        return true;
    }

  private:
    Vector2 _direction{0.0f};
};

// Logs "Shoot".
class Shoot : public framework::BaseAction<> {
  protected:
    void Action() override;
};

}  // namespace ck::input
