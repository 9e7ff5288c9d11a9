/*
 * Picks the virtual camera to show, works out a pose from it and writes that pose to the entity's
 * transform and Camera. UpdateBrain compares the rig's choice with the camera it showed last; a
 * difference starts a blend or a cut, and the result goes out through Apply. The applied pose is
 * kept in `output_`, which is also where a blend interrupted halfway starts from. Disabling the
 * brain forgets the shown camera, so the first update after enabling cuts instead of blending.
 */
#include "engine/camera_rig/camera_brain.hpp"

#include "engine/camera_rig/camera_rig.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"
#include "engine/math/scalar.hpp"
#include "engine/math/vector.hpp"
#include "engine/render/camera.hpp"

namespace ck {
namespace {

// Position and lens values go in a straight line and rotation along the arc. The unclamped
// versions rely on `t` coming from Ease, which keeps it in 0..1.
CameraState Blend(const CameraState& a, const CameraState& b, float t) {
    CameraState s;
    s.position = LerpUnclamped(a.position, b.position, t);
    s.rotation = Slerp(a.rotation, b.rotation, t);
    s.lens.fieldOfView = LerpUnclamped(a.lens.fieldOfView, b.lens.fieldOfView, t);
    s.lens.orthographicSize = LerpUnclamped(a.lens.orthographicSize, b.lens.orthographicSize, t);
    s.lens.nearClipPlane = LerpUnclamped(a.lens.nearClipPlane, b.lens.nearClipPlane, t);
    s.lens.farClipPlane = LerpUnclamped(a.lens.farClipPlane, b.lens.farClipPlane, t);
    return s;
}

float Ease(BlendStyle style, float t) {
    t = Clamp01(t);
    // The curve has zero slope at both ends, so the view starts and stops gently: t = 0.25 gives
    // 0.0625 × 2.5 = 0.156, and 0.5 stays 0.5.
    return style == BlendStyle::EaseInOut ? t * t * (3.0f - 2.0f * t) : t;
}

}  // namespace

float CameraBrain::BlendProgress() const {
    return blending_ && blendTime_ > 0 ? Clamp01(blendElapsed_ / blendTime_) : 1.0f;
}

Camera* CameraBrain::OutputCamera() const {
    return GetComponent<Camera>();
}

void CameraBrain::UpdateBrain(float deltaTime) {
    VirtualCamera* best = CameraRig::Get().Live();
    // Null on the first update and also when the shown camera has been destroyed. Either way there
    // is nothing to blend from, so the switch is a cut.
    VirtualCamera* current = active_.TryGet();
    bool started = false;
    if (best != current) {
        const bool canBlend =
            best && current && defaultBlendTime > 0 && defaultBlendStyle != BlendStyle::Cut;
        if (canBlend) {
            // From where the view is: mid-blend that is the blended pose, frozen.
            if (blending_) {
                fromSnapshot_ = output_;
                fromFrozen_ = true;
                from_ = nullptr;
            } else {
                // A first blend keeps following the outgoing camera while it moves; the snapshot
                // taken here is the fallback should it be destroyed.
                fromSnapshot_ = current->State();
                fromFrozen_ = false;
                from_ = Ref<VirtualCamera>(current);
            }
            blending_ = true;
            started = true;
            // Duration and style are copied, so changing the defaults affects the next blend and
            // not the one running.
            blendTime_ = defaultBlendTime;
            blendElapsed_ = 0.0f;
            blendStyle_ = defaultBlendStyle;
        } else {
            blending_ = false;
        }
        active_ = Ref<VirtualCamera>(best);
    }
    if (!best) {
        // Nothing live: the camera stays where it was left.
        blending_ = false;
        return;
    }
    CameraState out = best->State();
    if (blending_) {
        // The starting frame adds no time, so its weight is 0 and it shows exactly the old view;
        // movement begins a frame later.
        if (!started)
            blendElapsed_ += deltaTime;
        // Once the outgoing camera is gone, the last snapshot stays and the blend finishes from
        // there.
        if (!fromFrozen_) {
            if (VirtualCamera* from = from_.TryGet())
                fromSnapshot_ = from->State();
        }
        // On the final step `out` is already the live camera's own pose, so the blend ends on it
        // without overshoot.
        if (blendElapsed_ >= blendTime_)
            blending_ = false;
        else
            out = Blend(fromSnapshot_, out, Ease(blendStyle_, blendElapsed_ / blendTime_));
    }
    Apply(out);
}

void CameraBrain::Apply(const CameraState& state) {
    // Recorded even when the entity has no Camera, since the next interrupted blend reads it.
    output_ = state;
    Transform& t = GetTransform();
    if (t.Position() != state.position || t.Rotation() != state.rotation)
        t.SetPositionAndRotation(state.position, state.rotation);
    if (Camera* cam = OutputCamera()) {
        cam->fieldOfView = state.lens.fieldOfView;
        cam->orthographicSize = state.lens.orthographicSize;
        cam->nearClipPlane = state.lens.nearClipPlane;
        cam->farClipPlane = state.lens.farClipPlane;
    }
}

void CameraBrain::OnEnable() {
    CameraRig::Get().brains.Add(this);
}

void CameraBrain::OnDisable() {
    CameraRig::Get().brains.Remove(this);
    blending_ = false;
    active_ = nullptr;
}

// The numbers repeat the enum's declared values, so the two must change together.
CK_REGISTER_ENUM(BlendStyle, "Engine.BlendStyle", {{"Cut", 0}, {"EaseInOut", 1}, {"Linear", 2}});

CK_REGISTER_TYPE(CameraBrain, "Engine.CameraBrain") {
    type.Base<Component>()
        .Field("defaultBlendTime", &CameraBrain::defaultBlendTime)
        .Field("defaultBlendStyle", &CameraBrain::defaultBlendStyle)
        .Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}

}  // namespace ck
