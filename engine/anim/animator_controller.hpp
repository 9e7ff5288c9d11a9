#pragma once
// What an animator is authored with: its parameters, layers (with their states), the
// trigger transitions between states, and the rig's bone names.
#include <string>
#include <vector>

#include "engine/anim/human_bones.hpp"

namespace ck {

enum class AnimatorControllerParameterType : int { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
    bool operator==(const AnimatorControllerParameter&) const = default;
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 0.0f;       // the base layer (0) always weighs 1
    bool ikPass = false;              // whether the layer runs an IK pass each frame
    std::vector<std::string> states;  // empty: any state name is accepted
    std::string defaultState;         // empty: the first state, if any
    bool operator==(const AnimatorControllerLayer&) const = default;
};

// When `trigger` is set and the layer is in `from` (empty: any other state), the layer
// goes to `to` and the trigger is consumed.
struct AnimatorTransition {
    int layer = 0;
    std::string from;
    std::string to;
    std::string trigger;
    bool operator==(const AnimatorTransition&) const = default;
};

// A rig bone: the path of its transform below the animator's entity ("" = the entity).
struct HumanBoneMapping {
    HumanBodyBones bone = HumanBodyBones::Hips;
    std::string path;
    bool operator==(const HumanBoneMapping&) const = default;
};

}  // namespace ck
