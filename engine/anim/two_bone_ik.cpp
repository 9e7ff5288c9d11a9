/*
 * Poses a limb from geometry alone: bone lengths are measured from the current joint positions,
 * the law of cosines places the middle joint, and two world-space turns bring the bones onto the
 * wanted points. The root has to turn before the middle joint, because its turn carries the rest
 * of the limb along. LookAtBone is separate and blends one bone's rotation toward a target.
 */
#include "engine/anim/two_bone_ik.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/math/rotation.hpp"

namespace ck {

namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Any unit vector at right angles to `u`.
Vector3 Perpendicular(const Vector3& u) {
    Vector3 other = std::fabs(u.y) < 0.9f ? Vector3Up : Vector3Right;
    return glm::normalize(glm::cross(u, other));
}

// Turns `t` in world space so the direction `from` becomes `to`.
void TurnWorld(Transform& t, const Vector3& from, const Vector3& to) {
    if (glm::length(from) < 1e-7f || glm::length(to) < 1e-7f)
        return;
    t.SetRotation(FromToRotation(from, to) * t.Rotation());
}

}  // namespace

bool SolveTwoBoneIK(Transform& root, Transform& middle, const Transform& end, const Vector3& goal,
                    const Vector3& pole, float weight) {
    if (!Finite(goal) || !Finite(pole) || !std::isfinite(weight))
        return false;
    weight = std::clamp(weight, 0.0f, 1.0f);
    if (weight <= 0.0f)
        return true;
    const Vector3 a = root.Position();
    const Vector3 b = middle.Position();
    const Vector3 c = end.Position();
    const float upper = glm::length(b - a);
    const float lower = glm::length(c - b);
    if (upper < 1e-6f || lower < 1e-6f)
        return false;
    // The weight moves the goal, not the rotations: with the end at x = 0, the goal at x = 2 and
    // weight 0.5, the limb is solved in full for x = 1.
    const Vector3 target = c + (goal - c) * weight;

    Vector3 toTarget = target - a;
    float distance = glm::length(toTarget);
    Vector3 u = distance > 1e-6f ? toTarget / distance : glm::normalize(c - a + Vector3(1e-6f));
    // Bones of 0.45 and 0.40 can span about 0.05 to 0.85. With equal bones the small margin keeps
    // the distance above zero, and it is a divisor below.
    distance = std::clamp(distance, std::fabs(upper - lower) + 1e-5f, upper + lower);
    // The side the middle joint bends to: toward the pole, else where it bends now.
    Vector3 side = pole - a;
    side -= u * glm::dot(side, u);
    if (glm::length(side) < 1e-5f) {
        side = b - a;
        side -= u * glm::dot(side, u);
    }
    Vector3 v = glm::length(side) < 1e-5f ? Perpendicular(u) : glm::normalize(side);
    // Law of cosines for the angle at the root: bones of 1 and 1 with a distance of 1 give 0.5, so
    // the upper bone leaves the line to the goal by 60 degrees.
    float cosRoot =
        (upper * upper + distance * distance - lower * lower) / (2.0f * upper * distance);
    cosRoot = std::clamp(cosRoot, -1.0f, 1.0f);
    float sinRoot = std::sqrt(std::max(0.0f, 1.0f - cosRoot * cosRoot));
    Vector3 wantMiddle = a + (u * cosRoot + v * sinRoot) * upper;
    Vector3 wantEnd = a + u * distance;

    TurnWorld(root, b - a, wantMiddle - a);
    // Read again because the root's turn has just moved this joint; the earlier `b` is out of
    // date.
    const Vector3 middleNow = middle.Position();
    TurnWorld(middle, end.Position() - middleNow, wantEnd - middleNow);
    return true;
}

void LookAtBone(Transform& bone, const Vector3& target, float weight) {
    Vector3 to = target - bone.Position();
    if (weight <= 0.0f || !Finite(to) || glm::length(to) < 1e-5f)
        return;
    bone.SetRotation(Slerp(bone.Rotation(), LookRotation(to), std::min(weight, 1.0f)));
}

}  // namespace ck
