/*
 * Moves a virtual camera towards its follow target, turns it to its look-at target and hands out
 * the resulting pose with its lens. The pose lives in the entity's own transform, which State
 * reads back, so without targets the camera stays where it was put. Stamps drawn from the rig on
 * enabling and on a priority change settle ties between equal priorities.
 */
#include "engine/camera_rig/virtual_camera.hpp"

#include <cmath>

#include "engine/camera_rig/camera_brain.hpp"
#include "engine/camera_rig/camera_rig.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"

namespace ck {
namespace {

// Damping leaves 1% of the gap after the damping time.
constexpr float kLogResidual = 4.605170186f;  // -ln(0.01)

}  // namespace

Vector3 FollowBody::DesiredPosition(const Transform& target) const {
    const Vector3 base = target.Position();
    switch (bindingMode) {
        case BindingMode::WorldSpace:
            return base + followOffset;
        case BindingMode::LockToTarget:
            // The offset turns with the target's whole rotation, so pitch and roll swing the
            // camera as well.
            return base + target.Rotation() * followOffset;
        case BindingMode::LockToTargetWithWorldUp: {
            Vector3 f = target.Forward();
            f.y = 0.0f;
            // With height removed, only the heading turns the offset. A target facing straight up
            // or down has no heading left, and the offset then applies in world axes.
            Quaternion heading = glm::length(f) > 1e-6f ? LookRotation(f) : QuaternionIdentity;
            return base + heading * followOffset;
        }
    }
    // Reached when the mode holds a value outside the enum; it acts as WorldSpace.
    return base + followOffset;
}

void VirtualCamera::SetPriority(int value) {
    priority = value;
    CheckPriority();
}

// `priority` is a public field that can be written without SetPriority, so a change is found by
// comparing with the last value seen. An enabled camera then gets a fresh stamp and wins ties at
// its new priority; a disabled one gets its stamp in OnEnable.
void VirtualCamera::CheckPriority() {
    if (priority == seenPriority_)
        return;
    seenPriority_ = priority;
    if (IsActiveAndEnabled())
        stamp_ = CameraRig::Get().NextStamp();
}

bool VirtualCamera::IsLive() const {
    for (CameraBrain* b : CameraRig::Get().brains.Items()) {
        // Both ends of a running blend count as live, but a blend from a frozen pose has no
        // outgoing camera.
        if (b->ActiveVirtualCamera() == this || b->BlendingFrom() == this)
            return true;
    }
    return false;
}

CameraState VirtualCamera::State() const {
    const Transform& t = GetTransform();
    return CameraState{t.Position(), t.Rotation(), lens};
}

void VirtualCamera::UpdateCamera(float deltaTime) {
    Transform& t = GetTransform();
    Vector3 position = t.Position();
    const FollowBody* body = GetFollowBody();
    if (const Transform* target = follow.TryGet(); target && body && body->Enabled()) {
        const Vector3 desired = body->DesiredPosition(*target);
        // The first update after enabling snaps to the target instead of gliding from an old
        // position, as does an update with no time passing.
        if (!placed_ || deltaTime <= 0) {
            position = desired;
        } else {
            Vector3 gap = desired - position;
            for (int i = 0; i < 3; ++i) {
                const float d = body->damping[i];
                // The exponential makes the result independent of frame rate for a still target.
                // With damping 1 and a 0.1 s step, 36.9% of the gap closes; ten such steps leave
                // 1%. Each world axis has its own damping, and an axis at 0 or below closes its
                // gap at once.
                if (d > 0)
                    gap[i] *= 1.0f - std::exp(-kLogResidual / d * deltaTime);
            }
            position += gap;
        }
    }
    Quaternion rotation = t.Rotation();
    if (const Transform* look = lookAt.TryGet()) {
        // Aims from the new position, so following must be worked out first. When the camera sits
        // on its target there is no direction and the old rotation is kept.
        const Vector3 dir = look->Position() - position;
        if (glm::length(dir) > 1e-6f)
            rotation = LookRotation(dir);
    }
    if (position != t.Position() || rotation != t.Rotation())
        t.SetPositionAndRotation(position, rotation);
    // Set even without a follow target, so a target assigned later is approached with damping, not
    // snapped to.
    placed_ = true;
}

void VirtualCamera::OnEnable() {
    CameraRig& rig = CameraRig::Get();
    rig.cameras.Add(this);
    // Taking the current priority as seen keeps the next CheckPriority from drawing a second stamp
    // for the same activation.
    seenPriority_ = priority;
    stamp_ = rig.NextStamp();
    placed_ = false;
}

void VirtualCamera::OnDisable() {
    CameraRig::Get().cameras.Remove(this);
}

CK_REGISTER_RECORD(LensSettings, "Engine.LensSettings") {
    type.Field("fieldOfView", &LensSettings::fieldOfView)
        .Field("orthographicSize", &LensSettings::orthographicSize)
        .Field("nearClipPlane", &LensSettings::nearClipPlane)
        .Field("farClipPlane", &LensSettings::farClipPlane);
}

CK_REGISTER_ENUM(BindingMode, "Engine.BindingMode",
                 {{"WorldSpace", 0}, {"LockToTarget", 1}, {"LockToTargetWithWorldUp", 2}});

CK_REGISTER_TYPE(FollowBody, "Engine.FollowBody") {
    type.Base<Component>()
        .Field("followOffset", &FollowBody::followOffset)
        .Field("damping", &FollowBody::damping)
        .Field("bindingMode", &FollowBody::bindingMode)
        .Operation("SetFollowOffset", &FollowBody::SetFollowOffset);
}

CK_REGISTER_TYPE(VirtualCamera, "Engine.VirtualCamera") {
    type.Base<Component>()
        .Field("priority", &VirtualCamera::priority)
        .Field("follow", &VirtualCamera::follow)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("lens", &VirtualCamera::lens)
        .Operation("SetPriority", &VirtualCamera::SetPriority);
}

}  // namespace ck
