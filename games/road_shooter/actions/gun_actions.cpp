#include "games/road_shooter/actions/gun_actions.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::road_shooter {

namespace {

// Turns from towards to by at most maxRadians, keeping from's length.
Vector3 RotateTowards(Vector3 from, Vector3 to, float maxRadians) {
    const float fromLength = glm::length(from);
    const float toLength = glm::length(to);
    if (fromLength <= 0.0f || toLength <= 0.0f)
        return from;
    const Vector3 a = from / fromLength;
    const Vector3 b = to / toLength;
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
    if (angle <= maxRadians)
        return b * fromLength;
    Vector3 axis = glm::cross(a, b);
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: any perpendicular axis will do; prefer turning about up.
        axis = glm::cross(a, Vector3(0.0f, 1.0f, 0.0f));
        if (glm::length(axis) < 1e-6f)
            axis = glm::cross(a, Vector3(1.0f, 0.0f, 0.0f));
    }
    axis = glm::normalize(axis);
    const float t = std::max(maxRadians, 0.0f);
    // Rodrigues' rotation of a about axis (perpendicular to a) by t.
    const Vector3 turned = a * std::cos(t) + glm::cross(axis, a) * std::sin(t);
    return glm::normalize(turned) * fromLength;
}

}  // namespace

void GunRotate::RotateToDirection(Vector3 direction) {
    Transform& transform = GetTransform();
    const float maxRadians = gunRotateAttribute->rotateSpeed * Time::DeltaTime();
    const Vector3 forward = RotateTowards(transform.Forward(), direction, maxRadians);
    transform.LookAt(transform.Position() + forward, Vector3(0.0f, 1.0f, 0.0f));
}

void GunRotate::Action() {
    if (!gunRotateAttribute || !gunRotateAttribute->shootingRealtimeData)
        return;
    RotateToDirection(gunRotateAttribute->shootingRealtimeData->targetPosition -
                      GetTransform().Position());
}

CK_REGISTER_TYPE(GunRotate, "Tarvo.Scripts.Actions.GunRotate") {
    type.Base<framework::BaseAction<>>().Field("gunRotateAttribute",
                                               &GunRotate::gunRotateAttribute);
}

}  // namespace ck::road_shooter
