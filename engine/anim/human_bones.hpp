#pragma once
// Names of the bones of a humanoid rig and of the limbs IK can pin.
namespace ck {

enum class HumanBodyBones : int {
    Hips,
    LeftUpperLeg,
    RightUpperLeg,
    LeftLowerLeg,
    RightLowerLeg,
    LeftFoot,
    RightFoot,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    RightShoulder,
    LeftUpperArm,
    RightUpperArm,
    LeftLowerArm,
    RightLowerArm,
    LeftHand,
    RightHand,
    LeftToes,
    RightToes,
    LeftEye,
    RightEye,
    Jaw,
    UpperChest,
};

enum class AvatarIKGoal : int { LeftHand, RightHand, LeftFoot, RightFoot };
inline constexpr int kAvatarIKGoalCount = 4;

// The bone an IK goal moves.
HumanBodyBones BoneOf(AvatarIKGoal goal);

}  // namespace ck
