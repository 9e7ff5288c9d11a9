/*
 * Connects input to scene components: PlayerInputEvents runs a PlayerInput while it is enabled,
 * OnScreenStick passes a joystick's values to the input system, and two small components show the
 * axes and hold a position inside an area. PlayerInputEvents needs Awake before OnEnable, because
 * Awake creates the wrapper that OnEnable uses.
 */
#include <fmt/format.h>

#include <algorithm>

#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "input/helpers/on_screen_stick.hpp"
#include "input/helpers/player_input_events.hpp"
#include "input/helpers/playground_helpers.hpp"
#include "input/joystick/input.hpp"

namespace ck::input {

void PlayerInputEvents::Awake() {
    input_ = std::make_unique<PlayerInput>();
}

void PlayerInputEvents::OnEnable() {
    // The callbacks are set before the actions are enabled, so a notice raised while enabling
    // already reaches the wired events.
    input_->Player().SetCallbacks(this);
    input_->Enable();
}

void PlayerInputEvents::OnDisable() {
    if (!input_)
        return;
    // Disabling cancels an action in progress: listeners hear the zero vector first.
    input_->Disable();
    input_->Player().SetCallbacks(nullptr);
}

void PlayerInputEvents::OnDestroy() {
    input_.reset();
}

void OnScreenStick::OnEnable() {
    handle_ = ck::Input::System().AddOnScreenStick(Stick::Joystick);
}

void OnScreenStick::Update() {
    if (!handle_)
        return;
    const JoystickAttribute* joystick = joystickAttribute.TryGet();
    // Without an attribute the stick is fed the zero vector, so it rests instead of keeping its
    // last direction.
    ck::Input::System().SetOnScreenStick(
        handle_, joystick ? Vector2(joystick->horizontal, joystick->vertical) : Vector2(0.0f));
}

void OnScreenStick::OnDisable() {
    if (handle_)
        ck::Input::System().RemoveOnScreenStick(handle_);
    // Zero means not registered: IsFeeding() turns false and Update does nothing.
    handle_ = 0;
}

void AxisReadout::Update() {
    text.Get()->SetText(fmt::format("GetAxis  H {:+.2f}   V {:+.2f}", Input::GetAxis("Horizontal"),
                                    Input::GetAxis("Vertical")));
}

void KeepInsideArea::LateUpdate() {
    Transform& t = GetTransform();
    Vector3 p = t.Position();
    // The y of halfExtents bounds z. With centre 0 and extents of 4, an x of 5.2 becomes 4. The
    // extents must not be negative, since std::clamp needs its low bound not to exceed the high
    // one.
    p.x = std::clamp(p.x, centre.x - halfExtents.x, centre.x + halfExtents.x);
    p.z = std::clamp(p.z, centre.z - halfExtents.y, centre.z + halfExtents.y);
    if (p != t.Position())
        t.SetPosition(p);
}

CK_REGISTER_TYPE(AxisReadout, "Casualkit.Input.AxisReadout") {
    type.Base<Component>().Field("text", &AxisReadout::text);
}

CK_REGISTER_TYPE(KeepInsideArea, "Casualkit.Input.KeepInsideArea") {
    type.Base<Component>()
        .Field("centre", &KeepInsideArea::centre)
        .Field("halfExtents", &KeepInsideArea::halfExtents);
}

CK_REGISTER_TYPE(PlayerInputEvents, "Casualkit.Input.PlayerInputEvents") {
    type.Base<Component>()
        .Field("onMove", &PlayerInputEvents::onMove)
        .Field("onShoot", &PlayerInputEvents::onShoot);
}

CK_REGISTER_TYPE(OnScreenStick, "Casualkit.Input.OnScreenStick") {
    type.Base<Component>().Field("joystickAttribute", &OnScreenStick::joystickAttribute);
}

}  // namespace ck::input
