/*
 * Runs an animator's state: typed parameters, layers with a current state and its time,
 * trigger-driven transitions, and IK goals. Rebind copies the authored parameters and layers into
 * runtime lists, and methods that need those lists build them on first use through EnsureBound.
 * Advance moves state time and consumes triggers, Pose lets sources on the entity write the bones,
 * and RunIKPass collects goals from listeners, then bends limbs and turns the head. Pose has to
 * come before RunIKPass in a frame, because `posed_` tells the IK step whether the bones are fresh
 * or must first return to rest.
 */
#include "engine/anim/animator.hpp"

#include "engine/anim/animator_pose_source.hpp"
#include "engine/anim/two_bone_ik.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/anim/animator_ik_listener.hpp"
#include "engine/anim/animator_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"

namespace ck {

CK_REGISTER_ENUM(HumanBodyBones, "Engine.HumanBodyBones",
                 {{"Hips", 0},           {"LeftUpperLeg", 1},   {"RightUpperLeg", 2},
                  {"LeftLowerLeg", 3},   {"RightLowerLeg", 4},  {"LeftFoot", 5},
                  {"RightFoot", 6},      {"Spine", 7},          {"Chest", 8},
                  {"Neck", 9},           {"Head", 10},          {"LeftShoulder", 11},
                  {"RightShoulder", 12}, {"LeftUpperArm", 13},  {"RightUpperArm", 14},
                  {"LeftLowerArm", 15},  {"RightLowerArm", 16}, {"LeftHand", 17},
                  {"RightHand", 18},     {"LeftToes", 19},      {"RightToes", 20},
                  {"LeftEye", 21},       {"RightEye", 22},      {"Jaw", 23},
                  {"UpperChest", 24}});
// GoalIndex and ApplyIK use a goal's number as an index into goals_, so the values have to stay
// consecutive from 0.
CK_REGISTER_ENUM(AvatarIKGoal, "Engine.AvatarIKGoal",
                 {{"LeftHand", 0}, {"RightHand", 1}, {"LeftFoot", 2}, {"RightFoot", 3}});
CK_REGISTER_ENUM(AnimatorControllerParameterType, "Engine.AnimatorControllerParameterType",
                 {{"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}});

CK_REGISTER_RECORD(AnimatorControllerParameter, "Engine.AnimatorControllerParameter") {
    type.Field("name", &AnimatorControllerParameter::name)
        .Field("type", &AnimatorControllerParameter::type)
        .Field("defaultFloat", &AnimatorControllerParameter::defaultFloat)
        .Field("defaultInt", &AnimatorControllerParameter::defaultInt)
        .Field("defaultBool", &AnimatorControllerParameter::defaultBool);
}
CK_REGISTER_RECORD(AnimatorControllerLayer, "Engine.AnimatorControllerLayer") {
    type.Field("name", &AnimatorControllerLayer::name)
        .Field("defaultWeight", &AnimatorControllerLayer::defaultWeight)
        .Field("ikPass", &AnimatorControllerLayer::ikPass)
        .Field("states", &AnimatorControllerLayer::states)
        .Field("defaultState", &AnimatorControllerLayer::defaultState);
}
CK_REGISTER_RECORD(AnimatorTransition, "Engine.AnimatorTransition") {
    type.Field("layer", &AnimatorTransition::layer)
        .Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("trigger", &AnimatorTransition::trigger);
}
CK_REGISTER_RECORD(HumanBoneMapping, "Engine.HumanBoneMapping") {
    type.Field("bone", &HumanBoneMapping::bone).Field("path", &HumanBoneMapping::path);
}
CK_REGISTER_TYPE(Animator, "Engine.Animator") {
    using A = Animator;
    type.Base<Component>()
        .Field("parameters", &A::parameters)
        .Field("layers", &A::layers)
        .Field("transitions", &A::transitions)
        .Field("bones", &A::bones)
        .Field("speed", &A::speed)
        .Field("applyIK", &A::applyIK)
        .Operation("SetTrigger", &A::WiredSetTrigger)
        .Operation("ResetTrigger", &A::WiredResetTrigger)
        .Operation("Play", &A::WiredPlay)
        .Operation("Rebind", &A::Rebind);
}

// Maps a goal to the end bone of its limb. A value outside the enum falls through to Hips.
HumanBodyBones BoneOf(AvatarIKGoal goal) {
    switch (goal) {
        case AvatarIKGoal::LeftHand:
            return HumanBodyBones::LeftHand;
        case AvatarIKGoal::RightHand:
            return HumanBodyBones::RightHand;
        case AvatarIKGoal::LeftFoot:
            return HumanBodyBones::LeftFoot;
        case AvatarIKGoal::RightFoot:
            return HumanBodyBones::RightFoot;
    }
    return HumanBodyBones::Hips;
}

namespace {

const char* ParameterTypeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float:
            return "Float";
        case AnimatorControllerParameterType::Int:
            return "Int";
        case AnimatorControllerParameterType::Bool:
            return "Bool";
        case AnimatorControllerParameterType::Trigger:
            return "Trigger";
    }
    return "";
}

// Brings a weight into 0..1: 1.7 becomes 1 and -0.2 becomes 0. NaN and infinity become 0, which
// keeps them out of the blends.
float Weight(float w) {
    return std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
}

// An enum variable can hold a number that none of its names has, so the range is checked before it
// indexes goals_.
std::size_t GoalIndex(AvatarIKGoal goal) {
    int g = static_cast<int>(goal);
    if (g < 0 || g >= kAvatarIKGoalCount)
        throw ArgumentOutOfRangeError(fmt::format("unknown IK goal {}", g));
    return static_cast<std::size_t>(g);
}

const std::string kNoName;

}  // namespace

// A 32-bit FNV-1a hash over the bytes of the name. Rebind stores the same hash with each
// parameter, so a caller can compute an id once and use it in place of the string.
int Animator::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        // Goes through unsigned char because a signed char holding a byte above 127 would
        // sign-extend and alter the upper bits.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // Copies the bits instead of converting the value; a hash with its top bit set becomes a
    // negative id, which is still valid.
    int out;
    std::memcpy(&out, &h, sizeof out);
    return out;
}

// --- Binding the authored controller ---

void Animator::Rebind() {
    // Rebuilds the runtime lists and drops what play has changed: parameter values, layer weights,
    // current states and IK goals. Edits to `parameters` or `layers` after binding have no effect
    // until this runs again, while `transitions` and `bones` are read directly and need no rebind.
    params_.clear();
    for (const AnimatorControllerParameter& p : parameters) {
        Parameter rp;
        rp.name = p.name;
        rp.hash = StringToHash(p.name);
        rp.type = p.type;
        rp.f = p.defaultFloat;
        rp.i = p.defaultInt;
        // A trigger starts unset even if its defaultBool is true.
        rp.b = p.type == AnimatorControllerParameterType::Trigger ? false : p.defaultBool;
        params_.push_back(rp);
    }
    layers_.clear();
    // With no authored layers there is still one runtime layer, so index 0 is valid once bound.
    if (layers.empty()) {
        Layer base;
        base.name = "Base Layer";
        layers_.push_back(base);
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const AnimatorControllerLayer& l = layers[i];
        Layer rl;
        rl.name = l.name;
        // Layer 0 is held at full weight and its authored weight is ignored, matching
        // SetLayerWeight.
        rl.weight = i == 0 ? 1.0f : Weight(l.defaultWeight);
        rl.ikPass = l.ikPass;
        rl.states = l.states;
        // Falls back to the first listed state: with Idle and Run listed and no default, the layer
        // starts in Idle.
        rl.state = !l.defaultState.empty() ? l.defaultState
                   : l.states.empty()      ? std::string()
                                           : l.states.front();
        layers_.push_back(rl);
    }
    for (Goal& g : goals_)
        g = Goal{};
    lookAtWeight_ = 0.0f;
    // Rest poses are recorded afresh by the next IK step that runs without a pose source.
    rest_.clear();
    bound_ = true;
}

void Animator::EnsureBound() const {
    // Binds on first use, so calls made before Awake work too. The const_cast lets const getters
    // trigger it.
    if (!bound_)
        const_cast<Animator*>(this)->Rebind();
}

void Animator::Awake() {
    EnsureBound();
}

void Animator::OnEnable() {
    Engine::Current().GetModule<AnimatorSystem>().Register(*this);
}

void Animator::OnDisable() {
    // Looks the system up without requiring it, so there is nothing to do when the module is
    // absent.
    if (AnimatorSystem* system = Engine::Current().FindModule<AnimatorSystem>())
        system->Unregister(*this);
}

// --- Parameters ---

Animator::Parameter* Animator::Check(Parameter* p, std::string_view label,
                                     AnimatorControllerParameterType type, const char* what) const {
    // Both Find overloads end here. A missing parameter or one of the wrong type gives a warning
    // and null, so setters do nothing and getters return zero or false instead of throwing.
    if (!p) {
        Log::Warning(fmt::format("Parameter '{}' does not exist.", label), this);
        return nullptr;
    }
    // GetBool may also read a trigger. This matches the text of `what`, which the accessor macro
    // makes from the method's name, so renaming GetBool would lose the exception.
    bool ok = p->type == type || (std::string_view(what) == "GetBool" &&
                                  p->type == AnimatorControllerParameterType::Trigger);
    if (!ok) {
        Log::Warning(fmt::format("{}: parameter '{}' is a {}, not a {}.", what, p->name,
                                 ParameterTypeName(p->type), ParameterTypeName(type)),
                     this);
        return nullptr;
    }
    return p;
}

Animator::Parameter* Animator::Find(std::string_view name, AnimatorControllerParameterType type,
                                    const char* what) const {
    EnsureBound();
    // The first match wins, so a later parameter with the same name can't be reached from here.
    for (Parameter& p : params_) {
        if (p.name == name)
            return Check(&p, name, type, what);
    }
    return Check(nullptr, name, type, what);
}

Animator::Parameter* Animator::Find(int id, AnimatorControllerParameterType type,
                                    const char* what) const {
    EnsureBound();
    // Compares hashes alone; if two names shared a hash, the earlier parameter would answer for
    // both.
    for (Parameter& p : params_) {
        if (p.hash == id)
            return Check(&p, p.name, type, what);
    }
    return Check(nullptr, fmt::format("Hash {}", id), type, what);
}

// Defines one setter and getter pair, each by name and by id. #Setter and #Getter pass the
// method's own name on for the warnings, and Member picks the Parameter field that stores this
// type.
#define CK_ANIM_PARAM_ACCESSORS(Setter, Getter, ValueType, Member, TypeTag) \
    void Animator::Setter(std::string_view name, ValueType value) {         \
        if (Parameter* p = Find(name, TypeTag, #Setter))                    \
            p->Member = value;                                              \
    }                                                                       \
    void Animator::Setter(int id, ValueType value) {                        \
        if (Parameter* p = Find(id, TypeTag, #Setter))                      \
            p->Member = value;                                              \
    }                                                                       \
    ValueType Animator::Getter(std::string_view name) const {               \
        Parameter* p = Find(name, TypeTag, #Getter);                        \
        return p ? p->Member : ValueType{};                                 \
    }                                                                       \
    ValueType Animator::Getter(int id) const {                              \
        Parameter* p = Find(id, TypeTag, #Getter);                          \
        return p ? p->Member : ValueType{};                                 \
    }

CK_ANIM_PARAM_ACCESSORS(SetFloat, GetFloat, float, f, AnimatorControllerParameterType::Float)
CK_ANIM_PARAM_ACCESSORS(SetInteger, GetInteger, int, i, AnimatorControllerParameterType::Int)
CK_ANIM_PARAM_ACCESSORS(SetBool, GetBool, bool, b, AnimatorControllerParameterType::Bool)
#undef CK_ANIM_PARAM_ACCESSORS

void Animator::SetTrigger(std::string_view name) {
    // The flag stays set until Advance uses it for a transition, or until ResetTrigger or Rebind
    // clears it.
    if (Parameter* p = Find(name, AnimatorControllerParameterType::Trigger, "SetTrigger"))
        p->b = true;
}
void Animator::SetTrigger(int id) {
    if (Parameter* p = Find(id, AnimatorControllerParameterType::Trigger, "SetTrigger"))
        p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* p = Find(name, AnimatorControllerParameterType::Trigger, "ResetTrigger"))
        p->b = false;
}
void Animator::ResetTrigger(int id) {
    if (Parameter* p = Find(id, AnimatorControllerParameterType::Trigger, "ResetTrigger"))
        p->b = false;
}

bool Animator::HasParameter(std::string_view name) const {
    EnsureBound();
    // Unlike the getters, this asks without logging a warning, so it suits optional parameters.
    return std::any_of(params_.begin(), params_.end(),
                       [&](const Parameter& p) { return p.name == name; });
}

int Animator::ParameterCount() const {
    EnsureBound();
    return static_cast<int>(params_.size());
}

// --- Layers and states ---

const Animator::Layer& Animator::LayerAt(int layer) const {
    EnsureBound();
    // A negative index is an error here; Play resolves its negative "search" value before it calls
    // this.
    if (layer < 0 || layer >= static_cast<int>(layers_.size()))
        throw IndexOutOfRangeError(fmt::format(
            "Invalid layer index {} (the animator has {} layers)", layer, layers_.size()));
    return layers_[static_cast<std::size_t>(layer)];
}

Animator::Layer& Animator::LayerAt(int layer) {
    // Reuses the const version for the binding and the range check. The animator is non-const
    // here, so casting the result back is allowed.
    return const_cast<Layer&>(static_cast<const Animator*>(this)->LayerAt(layer));
}

int Animator::LayerCount() const {
    EnsureBound();
    return static_cast<int>(layers_.size());
}

const std::string& Animator::GetLayerName(int layer) const {
    return LayerAt(layer).name;
}

int Animator::GetLayerIndex(std::string_view name) const {
    EnsureBound();
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    return LayerAt(layer).weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // Looked up before the layer 0 test, so a bad index throws. For layer 0 the new weight is
    // silently ignored.
    Layer& l = LayerAt(layer);
    if (layer != 0)
        l.weight = Weight(weight);
}

bool Animator::LayerHasIKPass(int layer) const {
    return LayerAt(layer).ikPass;
}

void Animator::SetLayerIKPass(int layer, bool on) {
    LayerAt(layer).ikPass = on;
}

void Animator::Play(std::string_view state, int layer) {
    EnsureBound();
    // A layer that lists no states accepts any name.
    auto has = [&](const Layer& l) {
        return l.states.empty() ||
               std::find(l.states.begin(), l.states.end(), state) != l.states.end();
    };
    // A negative layer means search, and the first layer that lists the state wins. Layers without
    // a list are passed over, since they would match every name and hide the layer that really has
    // it.
    if (layer < 0) {
        for (std::size_t i = 0; i < layers_.size(); ++i) {
            if (!layers_[i].states.empty() && has(layers_[i])) {
                layer = static_cast<int>(i);
                break;
            }
        }
        if (layer < 0) {
            // Nothing was found. If some layer lists states, the name counts as a mistake and
            // nothing changes; if none does, the state goes to layer 0.
            bool anyNamed = std::any_of(layers_.begin(), layers_.end(),
                                        [](const Layer& l) { return !l.states.empty(); });
            if (anyNamed) {
                Log::Warning(fmt::format("Animator.Play: state '{}' could not be found", state),
                             this);
                return;
            }
            layer = 0;
        }
    }
    Layer& l = LayerAt(layer);
    if (!has(l)) {
        Log::Warning(
            fmt::format("Animator.Play: state '{}' could not be found on layer {}", state, layer),
            this);
        return;
    }
    l.state = std::string(state);
    // Playing the state that is already current therefore restarts it.
    l.stateTime = 0.0f;
}

const std::string& Animator::GetCurrentStateName(int layer) const {
    return LayerAt(layer).state;
}

bool Animator::IsInState(int layer, std::string_view state) const {
    return LayerAt(layer).state == state;
}

float Animator::GetCurrentStateTime(int layer) const {
    return LayerAt(layer).stateTime;
}

void Animator::Advance(float dt) {
    EnsureBound();
    // With dt 0.02 and speed 0.5, each layer gains 0.01. A negative speed runs state time
    // backwards. NaN or infinity counts as 0, because it would otherwise stay in the running sums.
    const float step = dt * (std::isfinite(speed) ? speed : 0.0f);
    for (Layer& l : layers_)
        l.stateTime += step;
    // Allows one transition per layer per call: with A to B and B to C both ready, the layer stops
    // at B until the next call.
    std::vector<bool> moved(layers_.size(), false);
    for (const AnimatorTransition& t : transitions) {
        if (t.layer < 0 || t.layer >= static_cast<int>(layers_.size()))
            continue;
        auto li = static_cast<std::size_t>(t.layer);
        Layer& l = layers_[li];
        // An empty `from` matches any state but the target, so it can't keep restarting the state
        // it leads to. A named `from` equal to `to` does restart it.
        if (moved[li] || (!t.from.empty() && l.state != t.from) ||
            (t.from.empty() && l.state == t.to))
            continue;
        auto trigger = std::find_if(params_.begin(), params_.end(), [&](const Parameter& p) {
            return p.name == t.trigger && p.type == AnimatorControllerParameterType::Trigger;
        });
        if (trigger == params_.end() || !trigger->b)
            continue;
        // Consumed at once. Transitions are tried in list order, so a later one on the same
        // trigger, even on another layer, finds it unset in this call. A trigger that no
        // transition takes stays set for later calls.
        trigger->b = false;
        l.state = t.to;
        l.stateTime = 0.0f;
        moved[li] = true;
    }
}

// --- IK ---

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
    // Has no visible effect until the goal's position weight is above 0. RunIKPass clears the
    // weights but keeps this position.
    goals_[GoalIndex(goal)].position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    goals_[GoalIndex(goal)].rotation = rotation;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[GoalIndex(goal)].positionWeight = Weight(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[GoalIndex(goal)].rotationWeight = Weight(weight);
}
Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    return goals_[GoalIndex(goal)].position;
}
Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const {
    return goals_[GoalIndex(goal)].rotation;
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return goals_[GoalIndex(goal)].positionWeight;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return goals_[GoalIndex(goal)].rotationWeight;
}
void Animator::SetLookAtPosition(const Vector3& position) {
    lookAtPosition_ = position;
}
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    // RunIKPass zeroes this overall weight before it asks the listeners; the other look-at weights
    // keep their last values.
    lookAtWeight_ = Weight(weight);
    lookAtBodyWeight_ = Weight(bodyWeight);
    lookAtHeadWeight_ = Weight(headWeight);
    lookAtEyesWeight_ = Weight(eyesWeight);
    lookAtClampWeight_ = Weight(clampWeight);
}
Vector3 Animator::GetLookAtPosition() const {
    return lookAtPosition_;
}
float Animator::GetLookAtWeight() const {
    return lookAtWeight_;
}
float Animator::GetLookAtHeadWeight() const {
    return lookAtHeadWeight_;
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    // Searches the authored list on each call, so edits apply at once. The first mapping for the
    // bone decides, and an empty path means the animator's own transform.
    for (const HumanBoneMapping& m : bones) {
        if (m.bone != bone)
            continue;
        Transform& root = GetTransform();
        return m.path.empty() ? &root : root.Find(m.path);
    }
    return nullptr;
}

void Animator::Pose(float dt) {
    posed_ = false;
    // The sources are collected as references first, since one may add or remove components while
    // it runs, which would upset a loop over the live list.
    std::vector<RefBase> sources;
    for (const auto& c : GetEntity().Components()) {
        if (ComponentCast<AnimatorPoseSource>(c.get()))
            sources.emplace_back(c.get());
    }
    for (const RefBase& r : sources) {
        // An earlier source may have destroyed or disabled this one since the list was made.
        auto* c = static_cast<Component*>(r.GetObject());
        if (!c || !c->IsActiveAndEnabled())
            continue;
        // Set before the call, so the bones count as posed whatever the source then does.
        posed_ = true;
        auto* source = ComponentCast<AnimatorPoseSource>(c);
        Engine::Guard(c, [&] { source->OnAnimatorPose(*this, dt); });
    }
}

void Animator::RunIKPass() {
    EnsureBound();
    // Weights last for one pass: a listener has to set them every time, or its goal stops pulling.
    for (Goal& g : goals_) {
        g.positionWeight = 0.0f;
        g.rotationWeight = 0.0f;
    }
    lookAtWeight_ = 0.0f;
    bool any = false;
    // Each layer with an IK pass calls the listeners with its own index. They share one set of
    // goals, so the last value written to a goal wins, and the bones are solved once after the
    // loop.
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (!layers_[i].ikPass)
            continue;
        any = true;
        inIKPass_ = true;
        // A snapshot: listeners may add or remove components.
        std::vector<RefBase> listeners;
        for (const auto& c : GetEntity().Components()) {
            if (ComponentCast<AnimatorIKListener>(c.get()))
                listeners.emplace_back(c.get());
        }
        for (const RefBase& r : listeners) {
            auto* c = static_cast<Component*>(r.GetObject());
            if (!c || !c->IsActiveAndEnabled() || !bound_)
                continue;
            auto* listener = ComponentCast<AnimatorIKListener>(c);
            Engine::Guard(c, [&] { listener->OnAnimatorIK(static_cast<int>(i)); });
        }
        inIKPass_ = false;
        if (!bound_ || i >= layers_.size())
            break;  // rebound by a listener
    }
    // If no layer has an IK pass, the bones are left as they are, without even a return to rest.
    if (any && applyIK)
        ApplyIK();
}

void Animator::RestoreRest(HumanBodyBones bone, Transform& t) {
    // The first call for a bone records its local pose, and later calls put that pose back until
    // Rebind empties the list.
    for (const RestPose& r : rest_) {
        if (r.bone == bone) {
            t.SetLocalPositionAndRotation(r.localPosition, r.localRotation);
            return;
        }
    }
    rest_.push_back(RestPose{bone, t.LocalPosition(), t.LocalRotation()});
}

void Animator::ApplyIK() {
    auto restore = [&](HumanBodyBones bone, Transform& t) {
        // Bones that a source has just posed are fresh. Otherwise they still hold the last pass's
        // result and the pull would build up: a bone at 0 drawn towards 10 with weight 0.5 would
        // reach 5, then 7.5. Restored first, it lands on 5 each time.
        if (!posed_)
            RestoreRest(bone, t);
    };
    for (int g = 0; g < kAvatarIKGoalCount; ++g) {
        auto goal = static_cast<AvatarIKGoal>(g);
        Transform* t = GetBoneTransform(BoneOf(goal));
        if (!t)
            continue;
        // Starts with the left arm; the switch replaces both bones for the other goals.
        HumanBodyBones upperBone = HumanBodyBones::LeftUpperArm;
        HumanBodyBones lowerBone = HumanBodyBones::LeftLowerArm;
        switch (goal) {
            case AvatarIKGoal::LeftHand:
                break;
            case AvatarIKGoal::RightHand:
                upperBone = HumanBodyBones::RightUpperArm;
                lowerBone = HumanBodyBones::RightLowerArm;
                break;
            case AvatarIKGoal::LeftFoot:
                upperBone = HumanBodyBones::LeftUpperLeg;
                lowerBone = HumanBodyBones::LeftLowerLeg;
                break;
            case AvatarIKGoal::RightFoot:
                upperBone = HumanBodyBones::RightUpperLeg;
                lowerBone = HumanBodyBones::RightLowerLeg;
                break;
        }
        Transform* upper = GetBoneTransform(upperBone);
        Transform* lower = GetBoneTransform(lowerBone);
        const Goal& gs = goals_[g];
        if (upper && lower) {
            // The whole chain is restored before any position is read, and whatever the weight, so
            // a limb whose weight falls to 0 returns to rest.
            restore(upperBone, *upper);
            restore(lowerBone, *lower);
            restore(BoneOf(goal), *t);
            if (gs.positionWeight > 0.0f) {
                // The knee or elbow keeps bending the way it bends now.
                Vector3 a = upper->Position(), b = lower->Position(), c = t->Position();
                // Puts the pole beyond the joint, away from the midpoint between the limb's ends.
                // With a = (0, 2, 0), b = (0, 1, 0.2) and c = (0, 0, 0), the midpoint is (0, 1, 0)
                // and the pole is (0, 1, 0.4).
                Vector3 pole = b + (b - (a + c) * 0.5f);
                SolveTwoBoneIK(*upper, *lower, *t, gs.position, pole, gs.positionWeight);
            }
        } else {
            restore(BoneOf(goal), *t);
            // Without both upper bones there is no limb to bend, so the end bone itself moves: a
            // weight of 0.25 covers a quarter of the way.
            if (gs.positionWeight > 0.0f)
                t->SetPosition(glm::mix(t->Position(), gs.position, gs.positionWeight));
        }
        // Comes after the position step, because turning the limb also turns an end bone that
        // hangs below it.
        if (gs.rotationWeight > 0.0f)
            t->SetRotation(Slerp(t->Rotation(), gs.rotation, gs.rotationWeight));
    }
    // The head's pull is the product of two weights: 0.8 overall and 0.5 for the head give 0.4. At
    // 0 the head is still restored.
    if (Transform* head = GetBoneTransform(HumanBodyBones::Head)) {
        restore(HumanBodyBones::Head, *head);
        LookAtBone(*head, lookAtPosition_, lookAtWeight_ * lookAtHeadWeight_);
    }
    // The pose is used up. If no source writes a new one before the next pass, the bones go back
    // to rest first.
    posed_ = false;
}

}  // namespace ck
