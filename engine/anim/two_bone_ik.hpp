#pragma once
// Two-bone IK: turns the root and middle joints of a limb (upper arm and forearm, thigh and
// shin) so the end (hand, foot) reaches a goal. The bend lies in the plane of root, goal and
// `pole` (the elbow or knee points toward it). A goal out of reach stretches the limb
// straight toward it; one too close folds it as far as the bone lengths allow. Bone lengths
// never change.
#include "engine/math/types.hpp"

namespace ck {

class Transform;

// Moves the end toward `goal` by `weight` (0 .. 1) of the way. Returns false, changing
// nothing, when the bones have no length or an input is not finite.
bool SolveTwoBoneIK(Transform& root, Transform& middle, const Transform& end, const Vector3& goal,
                    const Vector3& pole, float weight = 1.0f);

// Turns `bone` so its forward axis points at `target`, by `weight` of the way.
void LookAtBone(Transform& bone, const Vector3& target, float weight);

}  // namespace ck
