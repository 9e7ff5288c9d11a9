#pragma once
// A humanoid bone hierarchy drawn as rigid primitive limbs (no skinning):
//
//   root/Hips/Spine/Chest/Neck/Head
//   root/Hips/Spine/Chest/{l,r}Shoulder/{l,r}Arm/{l,r}Forearm/{l,r}Hand
//   root/Hips/{l,r}UpperLeg/{l,r}Leg/{l,r}Foot
//
// In the rest pose the figure stands (arms hanging, facing +z) with Hips at root's origin.
// The rider rig and the ragdoll build the same hierarchy, so poses copy between them by path.
#include <string>
#include <vector>

#include "engine/anim/animator_controller.hpp"
#include "engine/anim/human_bones.hpp"
#include "engine/math/color.hpp"
#include "engine/math/types.hpp"

namespace ck {

class Transform;

struct HumanoidBone {
    HumanBodyBones bone;
    const char* path;  // below the rig's owner
    Vector3 local;     // rest position in the parent bone, for a 1.7 m figure
    float thickness;   // limb diameter drawn to the next bone, 0 = nothing drawn
};

// Every bone, parents before children.
const std::vector<HumanoidBone>& HumanoidBones();

// The colours of the drawn limbs.
struct HumanoidLook {
    Color skin{1.0f, 0.8f, 0.62f, 1.0f};
    Color shirt{1.0f, 0.35f, 0.2f, 1.0f};
    Color trousers{0.2f, 0.3f, 0.65f, 1.0f};
    Color helmet{1.0f, 0.85f, 0.1f, 1.0f};
};

// Builds the bones below `owner` (missing ones only), scaled to `height` metres, with
// primitive limbs under each bone when `draw` is set. Returns the root.
Transform& BuildHumanoid(Transform& owner, float height, bool draw, const HumanoidLook& look);

// The animator bone mapping of the hierarchy (paths as above).
std::vector<HumanBoneMapping> HumanoidBoneMappings();

}  // namespace ck
