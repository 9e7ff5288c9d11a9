/*
 * Keeps a trauma level that ShakeBy raises and LateUpdate spends. Each LateUpdate first takes back
 * the offset and roll it added last time, then adds new ones to the pose the entity has now, so a
 * rig that moves the camera in between stays in charge. Disabling runs the same undo and drops the
 * trauma that is left.
 */
#include "engine/juice/camera_shake.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"

namespace ck {

void CameraShake::Shake() {
    ShakeBy(1.0f);
}

void CameraShake::ShakeBy(float amount) {
    // Written as a negation so that NaN is refused along with zero and negative amounts.
    if (!(amount > 0.0f))
        return;
    trauma_ = std::min(2.0f, trauma_ + amount);
}

void CameraShake::Restore() {
    if (!applied_)
        return;
    Transform& t = GetTransform();
    // Someone else placed it this frame: their position stands.
    if (t.Position() == writtenPosition_) {
        t.SetPosition(t.Position() - appliedOffset_);
        t.SetRotation(t.Rotation() * AngleAxis(-appliedRoll_, Vector3(0.0f, 0.0f, 1.0f)));
    }
    applied_ = false;
    appliedOffset_ = Vector3(0.0f);
    appliedRoll_ = 0.0f;
}

void CameraShake::LateUpdate() {
    Restore();
    if (trauma_ <= 0.0f)
        return;
    const float dt = unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    phase_ += dt * frequency * 6.2831853f;
    const float decay = duration > 0.0f ? dt / duration : 1.0f;
    // Trauma up to 1 is squared and the excess above 1 counts linearly: 0.5 gives 0.25, 1 gives 1,
    // 2 gives 2. It is read before the decay, so a shake with zero duration still shows for a
    // frame.
    const float k =
        std::min(trauma_, 1.0f) * std::min(trauma_, 1.0f) + std::max(0.0f, trauma_ - 1.0f);
    trauma_ = std::max(0.0f, trauma_ - decay);
    if (k <= 0.0f)
        return;
    Transform& t = GetTransform();
    // Incommensurate sines: smooth, not repeating, the same every run.
    const Vector3 local(std::sin(phase_) * 0.6f + std::sin(phase_ * 2.31f + 1.3f) * 0.4f,
                        std::sin(phase_ * 1.17f + 2.1f) * 0.6f + std::sin(phase_ * 2.73f) * 0.4f,
                        0.0f);
    appliedOffset_ = t.Rotation() * (local * (strength * k));
    appliedRoll_ = roll * k * std::sin(phase_ * 0.87f + 0.5f);
    t.SetPosition(t.Position() + appliedOffset_);
    t.SetRotation(t.Rotation() * AngleAxis(appliedRoll_, Vector3(0.0f, 0.0f, 1.0f)));
    // Read back from the transform because Restore compares it exactly with Position() to tell
    // whether something else moved the entity.
    writtenPosition_ = t.Position();
    applied_ = true;
}

void CameraShake::OnDisable() {
    Restore();
    trauma_ = 0.0f;
}

CK_REGISTER_TYPE(CameraShake, "Engine.CameraShake") {
    type.Base<Component>()
        .Field("strength", &CameraShake::strength)
        .Field("duration", &CameraShake::duration)
        .Field("frequency", &CameraShake::frequency)
        .Field("roll", &CameraShake::roll)
        .Field("unscaledTime", &CameraShake::unscaledTime)
        .Operation("Shake", &CameraShake::Shake)
        .Operation("ShakeBy", &CameraShake::ShakeBy);
}

}  // namespace ck
