/*
 * Turns input notices into motion on the ground plane and registers the actions for scene use.
 * Move shifts its target once for each notice, whereas PlayerMover stores a direction that its
 * Iterate applies every frame. Both write the position through the transform of the
 * TransformableAttribute they refer to.
 */
#include "input/actions/movers.hpp"

#include <fmt/format.h>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "framework/bases/base_action_registration.hpp"

namespace ck::input {

void Move::Action(const CallbackContext& context) {
    // DoAction stores the notice before the move reads it.
    _context = context;
    const Vector2 v = _context.ReadValue<Vector2>();
    Transform& t = *transformableAttribute.Get()->GetTransform().Get();
    t.SetPosition(t.Position() + Vector3(v.x, 0.0f, v.y) * speed * Time::DeltaTime());
}

// Only stores the direction; the position changes when Iterate next passes it to Move.
void PlayerMover::SetDirection(const CallbackContext& context) {
    _direction = context.ReadValue<Vector2>();
    Log::Info(fmt::format("Set Dir: ({:.1f}, {:.1f})", _direction.x, _direction.y), this);
}

void PlayerMover::Move(Vector2 direction) {
    Transform& t = *transformableAttribute.Get()->GetTransform().Get();
    // Direction (1, 0.5) at speed 4 with a delta of 0.02 adds 0.08 to x and 0.04 to z.
    t.SetPosition(t.Position() +
                  Vector3(direction.x, 0.0f, direction.y) * (speed * Time::DeltaTime()));
}

void PlayerMover::Shoot() {
    Log::Info("SHOOT", this);
}

void Shoot::Action() {
    Log::Info("Shoot", this);
}

CK_REGISTER_RECORD(WiredEventCallbackContext,
                   "Brovik.InputSystem.Events.WiredEventCallbackContext") {}

// Move names this instantiation as its base type in the registration below.
CK_REGISTER_BASE_ACTION(CallbackContext,
                        "Brovik.Core.Actions.BaseAction<Engine.InputActionCallbackContext>");

CK_REGISTER_TYPE(Move, "Brovik.InputSystem.Actions.Move") {
    type.Base<framework::BaseAction<CallbackContext>>()
        .Field("transformableAttribute", &Move::transformableAttribute)
        .Field("speed", &Move::speed);
}

CK_REGISTER_TYPE(PlayerMover, "Brovik.InputSystem.Actions.PlayerMover") {
    type.Base<framework::IterableUpdateAction>()
        .Field("transformableAttribute", &PlayerMover::transformableAttribute)
        .Field("speed", &PlayerMover::speed)
        .Operation("SetDirection", &PlayerMover::SetDirection)
        .Operation("Move", &PlayerMover::Move)
        .Operation("Shoot", &PlayerMover::Shoot);
}

CK_REGISTER_TYPE(Shoot, "Brovik.InputSystem.Actions.Shoot") {
    type.Base<framework::BaseAction<>>();
}

}  // namespace ck::input
