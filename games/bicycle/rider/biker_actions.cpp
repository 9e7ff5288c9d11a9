/*
 * Drives the rider from the bicycle's shared state and leaves skid marks behind its wheels. Each
 * frame, lean, pedalling and layer weights go to the animator, while the leg weights are stored in
 * BikerAttribute, where the IK action picks them up when it runs. The IK and ragdoll actions do
 * their work once per call; the animator and skid mark actions repeat and don't end by themselves.
 * Skid marks depend on the brake flags, the speed and the rear wheel's grip, which the physics
 * actions also use.
 */
#include "games/bicycle/rider/biker_actions.hpp"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"

namespace ck::bicycle {

namespace {
// The hashes are computed once at start-up, so the per-frame calls don't hash strings. The names
// must match the animator's parameters.
const int kLean = Animator::StringToHash("lean");
const int kMoveAlong = Animator::StringToHash("moveAlong");
const int kReverseSpeed = Animator::StringToHash("reverseSpeed");
// These are positions in the animator's layer order, so reordering its layers means changing them
// too.
constexpr int kReverseLayer = 1;
constexpr int kLegsOffLayer = 2;
}  // namespace

// --- BikerAnimateStateMachineAction ---

bool BikerAnimateStateMachineAction::Iterate() {
    BicycleAttribute& bike = *bicycleAttribute;
    BikerAttribute& biker = *bikerAttribute;
    Animator& animator = *biker.animator;
    const float dt = Time::DeltaTime();
    // The value starts at zero each frame, so the feet-off layer is switched off again as soon as
    // its conditions below no longer hold.
    _legOffValue = 0.0f;

    // The lean moves by dt per frame towards the steering side and stops at the input: at 0.49
    // with input 0.5 and dt 0.02 it would reach 0.51 and is set to 0.5. A lean larger than the
    // input snaps to it, so going from 0.5 to an input of -0.2 jumps straight to -0.2. With no
    // steering the last lean is kept.
    if (bike.horizontal != 0.0f) {
        biker.bikerLeanAngle += bike.horizontal < 0.0f ? -dt : dt;
        if (std::fabs(biker.bikerLeanAngle) > std::fabs(bike.horizontal))
            biker.bikerLeanAngle = bike.horizontal;
        animator.SetFloat(kLean, biker.bikerLeanAngle);
    }
    // The same ramp as for the lean, but the sign comes from the reverse flag: full throttle ends
    // at 1 going forwards and at -1 in reverse. Without positive throttle the value and the
    // animator's parameter stay as they were.
    if (bike.vertical > 0.0f) {
        biker.bikerMoveAlong += bike.reverse ? -dt : dt;
        if (std::fabs(biker.bikerMoveAlong) > std::fabs(bike.vertical))
            biker.bikerMoveAlong = bike.reverse ? -bike.vertical : bike.vertical;
        animator.SetFloat(kMoveAlong, biker.bikerMoveAlong);
    }
    const float speed = bike.Speed();
    const Vector3 e = bike.GetTransform().LocalEulerAngles();
    // The comparison expects Euler angles from 0 to 360, where a small negative tilt shows up just
    // below 360: 350 means -10. The bike counts as upright within 15 degrees of roll and 10
    // degrees of pitch either way.
    const bool upright = (e.z <= 15.0f || e.z >= 345.0f) && (e.x <= 10.0f || e.x >= 350.0f);
    if (speed <= legsOffSpeedThreshold && !bike.reverse && upright) {
        _legOffValue = 5.0f - speed / 5.0f;
        animator.SetLayerWeight(kLegsOffLayer, _legOffValue);
    }
    // Both branches write the same set of weights and parameters, so nothing is left over when the
    // direction changes. In reverse the leg weights drop to zero, which releases the feet from
    // their targets and lets the reverse layer move them. The hand weights are not touched.
    if (bike.reverse) {
        animator.SetLayerWeight(kLegsOffLayer, 0.0f);
        animator.SetLayerWeight(kReverseLayer, 1.0f);
        biker.IKRightLegWeight = 0.0f;
        biker.IKLeftLegWeight = 0;
        _reverseSpeed = 1.0f;
        animator.SetFloat(kReverseSpeed, 1.0f);
        animator.speed = 1.0f;
    } else {
        _reverseSpeed = 0.0f;
        animator.SetFloat(kReverseSpeed, 0.0f);
        // This is zero unless the block above set it during this frame.
        animator.SetLayerWeight(kLegsOffLayer, _legOffValue);
        animator.SetLayerWeight(kReverseLayer, 0.0f);
        animator.speed = 1.0f;
        biker.IKRightLegWeight = 1.0f;
        biker.IKLeftLegWeight = 1;
    }
    return true;
}

// --- BikerUpdateIKAction ---

void BikerUpdateIKAction::Action() {
    BikerAttribute& biker = *bikerAttribute;
    Animator& animator = *biker.animator;
    // The target is held as a pointer to the attribute's Ref, so building the table copies no
    // references. Three of the weights are ints, and brace initialisation doesn't allow an
    // implicit int to float conversion of a variable, hence the casts.
    struct Limb {
        AvatarIKGoal goal;
        float weight;
        const Ref<Transform>* target;
    };
    const Limb limbs[] = {
        {AvatarIKGoal::LeftHand, static_cast<float>(biker.IKLeftHandWeight),
         &biker.IKLeftHandTarget},
        {AvatarIKGoal::RightHand, static_cast<float>(biker.IKRightHandWeight),
         &biker.IKRightHandTarget},
        {AvatarIKGoal::LeftFoot, static_cast<float>(biker.IKLeftLegWeight), &biker.IKLeftLegTarget},
        {AvatarIKGoal::RightFoot, biker.IKRightLegWeight, &biker.IKRightLegTarget},
    };
    for (const Limb& limb : limbs) {
        animator.SetIKPositionWeight(limb.goal, limb.weight);
        animator.SetIKRotationWeight(limb.goal, limb.weight);
        // The first star follows the pointer to the Ref, the second the Ref to its Transform. This
        // happens even for a weight of zero, so all four targets must be assigned.
        const Transform& target = **limb.target;
        animator.SetIKPosition(limb.goal, target.Position());
        animator.SetIKRotation(limb.goal, target.Rotation());
    }
    // The look-at weight is a setting of this action, not of the attribute; its default of 0.4
    // turns the head only part of the way to the point.
    animator.SetLookAtPosition(biker.lookPoint->Position());
    animator.SetLookAtWeight(headLookAtWeight);
}

// --- CreateRagdollAction ---

const char* const CreateRagdollAction::kBonePaths[11] = {
    "root/Hips",
    "root/Hips/Spine/Chest",
    "root/Hips/Spine/Chest/Neck/Head",
    "root/Hips/Spine/Chest/lShoulder/lArm",
    "root/Hips/Spine/Chest/lShoulder/lArm/lForearm",
    "root/Hips/Spine/Chest/rShoulder/rArm",
    "root/Hips/Spine/Chest/rShoulder/rArm/rForearm",
    "root/Hips/lUpperLeg",
    "root/Hips/lUpperLeg/lLeg",
    "root/Hips/rUpperLeg",
    "root/Hips/rUpperLeg/rLeg",
};

void CreateRagdollAction::Action() {
    Transform& from = biker->GetTransform();
    Transform& to = ragDoll->GetTransform();
    // The size must match kBonePaths and both loops below.
    Quaternion rotations[11];
    // All source rotations are gathered before anything is written, so a bone missing from the
    // rider throws while the ragdoll is still untouched. Both hierarchies are searched with the
    // same paths, so their bones must be named and nested alike.
    for (int i = 0; i < 11; ++i) {
        Transform* bone = from.Find(kBonePaths[i]);
        if (!bone) {
            throw MissingReferenceError(fmt::format("CreateRagdollAction: no bone '{}' below '{}'",
                                                    kBonePaths[i], biker->GetName()));
        }
        rotations[i] = bone->LocalRotation();
    }
    for (int i = 0; i < 11; ++i) {
        Transform* bone = to.Find(kBonePaths[i]);
        if (!bone) {
            throw MissingReferenceError(fmt::format("CreateRagdollAction: no bone '{}' below '{}'",
                                                    kBonePaths[i], ragDoll->GetName()));
        }
        // Local rotations are relative to the parent bone, so the pose carries over wherever the
        // ragdoll stands. Its position, bone offsets and scales stay its own. A bone missing here
        // throws after the earlier ones have already been posed.
        bone->SetLocalRotation(rotations[i]);
    }
}

// --- SpawnSkidMarksAction ---

void SpawnSkidMarksAction::Mark(const WheelHit& hit, Vector3& candidate, Vector3& last,
                                Vector3& delta, framework::WiredEvent<>& event) {
    // The mark is lifted 0.01 above the contact point so that it doesn't lie in the same plane as
    // the ground and flicker.
    candidate = hit.point + Vector3(0.0f, 0.01f, 0.0f);
    delta = last - candidate;
    // `last` moves only when a mark is made, so short steps add up: at 0.04 per tick with a
    // density of 0.1, the third tick reaches 0.12 and leaves a mark. It starts at the world
    // origin, so the first mark needs just a contact at least that far from there.
    if (glm::length(delta) < density)
        return;
    // A zero vector has no direction to look along, so the identity rotation stands in. That can
    // happen when density is zero or tiny.
    Quaternion facing = glm::length(delta) > 1e-6f ? LookRotation(delta) : Quaternion(1, 0, 0, 0);
    Instantiate(*skidMarkPrefab, candidate, facing);
    // The position is stored before the event fires, so a listener that asks for the last mark's
    // position gets the new one.
    last = candidate;
    event.Invoke();
}

bool SpawnSkidMarksAction::Iterate() {
    BicycleAttribute& bike = *bicycleAttribute;
    WheelsAttribute& wheels = *wheelsAttribute;
    // Returning true skips this tick but keeps the action running, so marks resume once the bike
    // is faster again.
    if (bike.Speed() <= speedThreshold)
        return true;
    // The ground query runs only while the brake is held. It fills the hit that Mark reads, so its
    // result has to be checked first; a wheel in the air leaves no mark.
    if (bike.frontBrake && wheels.frontWheelCollider->GetGroundHit(_frontWheelGroundHit)) {
        Mark(_frontWheelGroundHit, _frontWheelSkidMarkPosition, _frontWheelLastSkidMarkPosition,
             _frontWheelSpawnDelta, onSpawnFrontWheelSkidMark);
    }
    WheelCollider& rear = *wheels.rearWheelCollider;
    // The rear wheel marks the ground when its sideways grip is low or its brake is held. At the
    // default threshold of 0.8, the stiffness of 2 set by SimulateBikePhysicsAction doesn't
    // qualify, so the brake decides.
    if ((rear.sidewaysFriction.stiffness <= rearWheelStiffnessThreshold || bike.rearBrake) &&
        rear.GetGroundHit(_rearWheelGroundHit)) {
        Mark(_rearWheelGroundHit, _rearWheelSkidMarkPosition, _rearWheelLastSkidMarkPosition,
             _rearWheelSpawnDelta, onSpawnRearWheelSkidMark);
    }
    return true;
}

// Besides references and weights, the onAnimatorIK event is registered as a field, so it can be
// reached by name like the others.
CK_REGISTER_TYPE(BikerAttribute, "Brovik.Bicycle.Attributes.BikerAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("animator", &BikerAttribute::animator)
        .Field("lookPoint", &BikerAttribute::lookPoint)
        .Field("IKLeftHandTarget", &BikerAttribute::IKLeftHandTarget)
        .Field("IKRightHandTarget", &BikerAttribute::IKRightHandTarget)
        .Field("IKLeftLegTarget", &BikerAttribute::IKLeftLegTarget)
        .Field("IKRightLegTarget", &BikerAttribute::IKRightLegTarget)
        .Field("IKLeftHandWeight", &BikerAttribute::IKLeftHandWeight)
        .Field("IKRightHandWeight", &BikerAttribute::IKRightHandWeight)
        .Field("IKLeftLegWeight", &BikerAttribute::IKLeftLegWeight)
        .Field("IKRightLegWeight", &BikerAttribute::IKRightLegWeight)
        .Field("bikerLeanAngle", &BikerAttribute::bikerLeanAngle)
        .Field("bikerMoveAlong", &BikerAttribute::bikerMoveAlong)
        .Field("onAnimatorIK", &BikerAttribute::onAnimatorIK);
}

CK_REGISTER_TYPE(BikerAnimateStateMachineAction,
                 "Brovik.Bicycle.Actions.BikerAnimateStateMachineAction") {
    type.Base<framework::IterableUpdateAction>()
        .Field("bicycleAttribute", &BikerAnimateStateMachineAction::bicycleAttribute)
        .Field("bikerAttribute", &BikerAnimateStateMachineAction::bikerAttribute)
        .Field("legsOffSpeedThreshold", &BikerAnimateStateMachineAction::legsOffSpeedThreshold);
}

CK_REGISTER_TYPE(BikerUpdateIKAction, "Brovik.Bicycle.Actions.BikerUpdateIKAction") {
    type.Base<framework::BaseAction<>>()
        .Field("bikerAttribute", &BikerUpdateIKAction::bikerAttribute)
        .Field("headLookAtWeight", &BikerUpdateIKAction::headLookAtWeight);
}

// Both entities are plain references set from outside; the bone paths are fixed in code and not
// published.
CK_REGISTER_TYPE(CreateRagdollAction, "Brovik.Bicycle.Actions.CreateRagdollAction") {
    type.Base<framework::BaseAction<>>()
        .Field("biker", &CreateRagdollAction::biker)
        .Field("ragDoll", &CreateRagdollAction::ragDoll);
}

// The front and rear events are separate fields, so each wheel's marks can have their own
// listeners.
CK_REGISTER_TYPE(SpawnSkidMarksAction, "Brovik.Bicycle.Actions.SpawnSkidMarksAction") {
    type.Base<framework::IterableFixedUpdateAction>()
        .Field("bicycleAttribute", &SpawnSkidMarksAction::bicycleAttribute)
        .Field("wheelsAttribute", &SpawnSkidMarksAction::wheelsAttribute)
        .Field("skidMarkPrefab", &SpawnSkidMarksAction::skidMarkPrefab)
        .Field("density", &SpawnSkidMarksAction::density)
        .Field("speedThreshold", &SpawnSkidMarksAction::speedThreshold)
        .Field("rearWheelStiffnessThreshold", &SpawnSkidMarksAction::rearWheelStiffnessThreshold)
        .Field("onSpawnFrontWheelSkidMark", &SpawnSkidMarksAction::onSpawnFrontWheelSkidMark)
        .Field("onSpawnRearWheelSkidMark", &SpawnSkidMarksAction::onSpawnRearWheelSkidMark);
}

}  // namespace ck::bicycle
