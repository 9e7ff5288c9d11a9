/*
 * Turns a per-second speed into one tick's step by multiplying it by a frame delta, then applies
 * it to the transform the attribute hands out. Neither action stores a target or a start pose, so
 * the motion continues from wherever other code has left the transform.
 */
#include "framework/actions/iterable/transform_motion_actions.hpp"

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::framework {

bool TransformAutoRotate::Iterate() {
    Transform& t = *transformableAttribute->GetTransform();
    const float dt = unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // At 90 degrees per second a 0.02 s frame gives 1.8 degrees. The step is overwritten each
    // tick, never summed, and is what LastRotation() returns.
    _rotation = rotationSpeed * dt;
    t.Rotate(_rotation, localSpace ? Space::Self : Space::World);
    return true;
}

bool TransformDirectionMove::Iterate() {
    Transform& t = *transformableAttribute->GetTransform();
    // The delta is scaled time, so a time scale of 0 gives a zero step.
    t.Translate(moveSpeed * Time::DeltaTime(), localSpace ? Space::Self : Space::World);
    return true;
}

CK_REGISTER_TYPE(TransformAutoRotate, "Brovik.Core.Actions.Iterable.TransformAutoRotate") {
    type.Base<IterableUpdateAction>()
        .Field("transformableAttribute", &TransformAutoRotate::transformableAttribute)
        .Field("rotationSpeed", &TransformAutoRotate::rotationSpeed)
        .Field("localSpace", &TransformAutoRotate::localSpace)
        .Field("unscaledTime", &TransformAutoRotate::unscaledTime);
}

CK_REGISTER_TYPE(TransformDirectionMove, "Brovik.Core.Actions.Iterable.TransformDirectionMove") {
    type.Base<IterableUpdateAction>()
        .Field("transformableAttribute", &TransformDirectionMove::transformableAttribute)
        .Field("moveSpeed", &TransformDirectionMove::moveSpeed)
        .Field("localSpace", &TransformDirectionMove::localSpace);
}

}  // namespace ck::framework
