#pragma once
// The animator: parameters (float, int, bool, trigger) by name or id, layers with weights
// and a current state each, playback speed, IK goals and the IK pass.
//
// Every frame, after late ticks, the animation system advances each enabled animator
// (state times by game time × speed, trigger transitions), clears the IK weights, and
// runs the IK pass: once for each layer with `ikPass`, every enabled AnimatorIKListener
// on the entity is called with the layer's index. Goals set during the pass read back
// until the next frame's pass; with `applyIK`, mapped bones are then moved toward them
// (from their rest pose, so weights never accumulate).
//
// Unknown parameters and type mismatches log a warning and change nothing; a bad layer
// index raises IndexOutOfRangeError.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.hpp"
#include "engine/anim/human_bones.hpp"
#include "engine/core/component.hpp"
#include "engine/math/types.hpp"

namespace ck {

class Transform;

class Animator : public Component {
  public:
    // --- Registered fields. ---
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;  // empty: one "Base Layer"
    std::vector<AnimatorTransition> transitions;
    std::vector<HumanBoneMapping> bones;
    float speed = 1.0f;
    bool applyIK = true;

    // A stable id for a parameter or state name (32-bit FNV-1a).
    static int StringToHash(std::string_view name);

    // --- Parameters. ---
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;  // reads triggers too
    bool GetBool(int id) const;
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    bool HasParameter(std::string_view name) const;
    int ParameterCount() const;

    // --- Layers and states. ---
    int LayerCount() const;
    const std::string& GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;  // -1 when absent
    float GetLayerWeight(int layer) const;
    // Clamped to 0..1; the base layer stays at 1.
    void SetLayerWeight(int layer, float weight);
    bool LayerHasIKPass(int layer) const;
    void SetLayerIKPass(int layer, bool on);
    // Goes to `state` on `layer` (-1: the first layer that has it) from its start.
    void Play(std::string_view state, int layer = -1);
    const std::string& GetCurrentStateName(int layer) const;
    bool IsInState(int layer, std::string_view state) const;
    // Seconds spent in the current state (scaled by speed).
    float GetCurrentStateTime(int layer) const;

    // --- IK goals (set during the IK pass). ---
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    Quaternion GetIKRotation(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    void SetLookAtPosition(const Vector3& position);
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f,
                         float eyesWeight = 0.0f, float clampWeight = 0.5f);
    Vector3 GetLookAtPosition() const;
    float GetLookAtWeight() const;
    float GetLookAtHeadWeight() const;
    bool IsInIKPass() const { return inIKPass_; }

    // The transform a bone is mapped to, or nullptr.
    Transform* GetBoneTransform(HumanBodyBones bone) const;

    // --- Driven by the animation system (public for tests that step by hand). ---
    // Advances state times and takes trigger transitions.
    void Advance(float dt);
    // Lets the entity's AnimatorPoseSource components write this frame's pose.
    void Pose(float dt);
    // Clears IK weights, runs the IK pass of every layer that asks for one, applies IK:
    // a hand or foot goal bends its limb with the two-bone solver when the limb's upper and
    // lower bones are mapped too, else moves the end bone alone.
    void RunIKPass();
    // Rebuilds the run-time state from the fields (parameters and weights to defaults).
    void Rebind();

    // One-argument forms that scene data can wire.
    void WiredSetTrigger(const std::string& name) { SetTrigger(name); }
    void WiredResetTrigger(const std::string& name) { ResetTrigger(name); }
    void WiredPlay(const std::string& state) { Play(state); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Parameter {
        std::string name;
        int hash = 0;
        AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Layer {
        std::string name;
        float weight = 1.0f;
        bool ikPass = false;
        std::vector<std::string> states;
        std::string state;
        float stateTime = 0.0f;
    };
    struct Goal {
        Vector3 position{0.0f, 0.0f, 0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    struct RestPose {
        HumanBodyBones bone;
        Vector3 localPosition;
        Quaternion localRotation;
    };

    void EnsureBound() const;
    Parameter* Find(std::string_view name, AnimatorControllerParameterType type,
                    const char* what) const;
    Parameter* Find(int id, AnimatorControllerParameterType type, const char* what) const;
    Parameter* Check(Parameter* p, std::string_view label, AnimatorControllerParameterType type,
                     const char* what) const;
    const Layer& LayerAt(int layer) const;
    Layer& LayerAt(int layer);
    void ApplyIK();
    void RestoreRest(HumanBodyBones bone, Transform& t);

    mutable bool bound_ = false;
    mutable std::vector<Parameter> params_;
    mutable std::vector<Layer> layers_;
    Goal goals_[kAvatarIKGoalCount];
    Vector3 lookAtPosition_{0.0f, 0.0f, 0.0f};
    float lookAtWeight_ = 0.0f;
    float lookAtBodyWeight_ = 0.0f;
    float lookAtHeadWeight_ = 1.0f;
    float lookAtEyesWeight_ = 0.0f;
    float lookAtClampWeight_ = 0.5f;
    bool inIKPass_ = false;
    bool posed_ = false;  // a pose source wrote this frame's pose
    std::vector<RestPose> rest_;
};

}  // namespace ck
