/*
 * Ties a rigid body to another one, or to the world, through a Bullet constraint that is formed
 * late and formed again when needed. FixedUpdate drives this: it first looks for a constraint the
 * solver has switched off, which means the joint broke, and otherwise lets Form compare the
 * current bodies and centres of mass with those the constraint was built from. Form works out the
 * two frames and leaves the concrete constraint to the subclass's Make. Release and Detach both
 * drop the constraint, but only Release takes it out of the world.
 */
#include "engine/physics/joint.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"
#include "engine/physics/physics_internal.hpp"
#include "engine/physics/rigidbody.hpp"

namespace ck {

using namespace physics_detail;

namespace {

// Degrees to radians: 180 times this is about 3.14159.
constexpr float kRadians = 0.0174532925f;

// A frame at `point` whose x is `axis` (world space), in the frame of a body whose centre of
// mass sits at `com` (world). The entity's pose is used, not the simulation's: a body that
// just came back may not have been moved to it yet.
btTransform FrameIn(const btTransform& com, const btVector3& point, const Quaternion& world) {
    // For an unrotated body with its centre of mass at (1, 0, 0), the point (3, 0, 0) becomes (2,
    // 0, 0).
    return com.inverse() * btTransform(ToBt(world), point);
}

// A rotation whose x axis is `axis`.
Quaternion AxisFrame(const Vector3& axis) {
    // An axis of nearly zero length cannot be normalized, so the x axis stands in.
    Vector3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vector3Right;
    return FromToRotation(Vector3Right, x);
}

// Bullet's threshold is an impulse, so the force is multiplied by the step: 500 over 0.02 s is 10.
// A force that is not finite gives an infinite threshold, and a negative one counts as zero.
btScalar BreakImpulse(float force, float step) {
    if (!std::isfinite(force))
        return SIMD_INFINITY;
    return std::max(force, 0.0f) * step;
}

}  // namespace

// The constraint keeps a plain pointer to this block, so it lives as long as the joint and
// outlasts each constraint formed.
Joint::Joint() : feedback_(std::make_unique<btJointFeedback>()) {}

Joint::~Joint() {
    Release();
}

bool Joint::IsFormed() const {
    return inWorld_;
}

float Joint::CurrentForce() const {
    return inWorld_ ? feedback_->m_appliedForceBodyA.length() : 0.0f;
}

void Joint::OnDisable() {
    Release();
}

// The constraint leaves the world before it is destroyed, or the world would hold a dangling
// pointer. Calling this with no constraint formed is allowed, and Form does so.
void Joint::Release() {
    if (constraint_ && inWorld_) {
        if (WorldImpl* w = FindWorld())
            w->world.removeConstraint(constraint_.get());
    }
    inWorld_ = false;
    constraint_.reset();
    a_ = b_ = nullptr;
}

// Destroys the constraint without removeConstraint, so it must already be out of the world when
// this is called.
void Joint::Detach() {
    inWorld_ = false;
    constraint_.reset();
    a_ = b_ = nullptr;
}

void Joint::FixedUpdate() {
    if (broken_)
        return;
    // Bullet disables a constraint whose impulse passes the threshold, and that is the sign of a
    // break.
    if (inWorld_ && !constraint_->isEnabled()) {
        // The reported force is at least the limit: 480 measured against a limit of 500 reports
        // 500.
        float force = std::max(feedback_->m_appliedForceBodyA.length(), breakForce);
        Release();
        // Set before the callback, so that a FixedUpdate arriving before the joint is gone does
        // not form it again.
        broken_ = true;
        onJointBreak.Invoke(force);
        Destroy(this);
        return;
    }
    Form();
    if (inWorld_) {
        // Refreshed in each step, so a new breakForce or step length takes effect without forming
        // the joint again.
        constraint_->setBreakingImpulseThreshold(BreakImpulse(breakForce, Time::FixedDeltaTime()));
        constraint_->getRigidBodyA().activate(true);
    }
}

void Joint::Form() {
    auto* self = GetComponent<Rigidbody>();
    BodyState* sa = self ? self->Live() : nullptr;
    Rigidbody* other = connectedBody.TryGet();
    BodyState* sb = other ? other->Live() : nullptr;
    // A connected body that is gone leaves the joint loose, not fastened to the world.
    bool ready = sa && sa->inWorld && (other ? sb && sb->inWorld : !connectedBody.IsSet());
    if (!ready) {
        Release();
        return;
    }
    btRigidBody* a = sa->rb.get();
    btRigidBody* b = sb ? sb->rb.get() : nullptr;
    // The frames are relative to the centres of mass, so a shifted centre makes them wrong even
    // when the bodies are the same.
    if (inWorld_ && a == a_ && b == b_ && sa->com == comA_ && (!sb || sb->com == comB_))
        return;
    Release();
    const Transform& t = GetTransform();
    btVector3 point = ToBt(t.TransformPoint(anchor));
    Quaternion frame = t.Rotation() * AxisFrame(axis);
    WorldImpl& world = World();
    btTransform fa = FrameIn(world.BodyTransform(*sa, t.Position(), t.Rotation()), point, frame);
    btTransform fb = btTransform(ToBt(frame), point);
    if (b) {
        const Transform& o = other->GetTransform();
        fb = FrameIn(world.BodyTransform(*sb, o.Position(), o.Rotation()), point, frame);
    }
    constraint_ = Make(*a, b, &fa, &fb);
    // Leads from the Bullet constraint back to its joint.
    constraint_->setUserConstraintPtr(this);
    *feedback_ = btJointFeedback();
    // The block was just zeroed, so CurrentForce does not show the forces of an earlier
    // constraint.
    constraint_->setJointFeedback(feedback_.get());  // the solver's forces, for CurrentForce
    constraint_->setBreakingImpulseThreshold(BreakImpulse(breakForce, Time::FixedDeltaTime()));
    // Bullet's flag asks whether to disable collisions between the two bodies, hence the negation.
    world.world.addConstraint(constraint_.get(), !enableCollision);
    a->activate(true);
    if (b)
        b->activate(true);
    a_ = a;
    b_ = b;
    // Kept for the comparison at the top of the next Form.
    comA_ = sa->com;
    comB_ = sb ? sb->com : Vector3(0.0f);
    inWorld_ = true;
}

// --- Kinds ---

std::unique_ptr<btTypedConstraint> FixedJoint::Make(btRigidBody& a, btRigidBody* b,
                                                    const void* frameA, const void* frameB) const {
    const auto& fa = *static_cast<const btTransform*>(frameA);
    const auto& fb = *static_cast<const btTransform*>(frameB);
    if (b)
        return std::make_unique<btFixedConstraint>(a, *b, fa, fb);
    return std::make_unique<btFixedConstraint>(a, btTypedConstraint::getFixedBody(), fa, fb);
}

std::unique_ptr<btTypedConstraint> HingeJoint::Make(btRigidBody& a, btRigidBody* b,
                                                    const void* frameA, const void* frameB) const {
    // Bullet's hinge turns about the frames' z: the axis frame is turned so x becomes z.
    btTransform toZ(btQuaternion(btVector3(0, 1, 0), -SIMD_HALF_PI));
    // Multiplied on the right, the turn happens in each frame's own axes. Both frames get the same
    // turn, so they still coincide and the angle starts at zero in the pose where the joint was
    // formed.
    btTransform fa = *static_cast<const btTransform*>(frameA) * toZ;
    btTransform fb = *static_cast<const btTransform*>(frameB) * toZ;
    // The world is Bullet's fixed body, with the frame in world space.
    btRigidBody& other = b ? *b : btTypedConstraint::getFixedBody();
    auto hinge = std::make_unique<btHingeConstraint>(a, other, fa, fb);
    // Limits are given in degrees: -45 to 90 becomes about -0.785 to 1.571.
    if (useLimits)
        hinge->setLimit(limits.min * kRadians, limits.max * kRadians);
    return hinge;
}

float HingeJoint::Angle() const {
    // The cast holds because this class's Make builds nothing but hinge constraints. An unformed
    // joint reports 0.
    auto* hinge = static_cast<btHingeConstraint*>(Constraint());
    return hinge ? hinge->getHingeAngle() / kRadians : 0.0f;
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::Make(btRigidBody& a, btRigidBody* b,
                                                        const void* frameA,
                                                        const void* frameB) const {
    const auto& fa = *static_cast<const btTransform*>(frameA);
    const auto& fb = *static_cast<const btTransform*>(frameB);
    btRigidBody& other = b ? *b : btTypedConstraint::getFixedBody();
    auto cone = std::make_unique<btConeTwistConstraint>(a, other, fa, fb);
    // Negative spans count as zero; 40 degrees becomes about 0.698.
    cone->setLimit(std::max(swingSpan1, 0.0f) * kRadians, std::max(swingSpan2, 0.0f) * kRadians,
                   std::max(twistSpan, 0.0f) * kRadians);
    return cone;
}

CK_REGISTER_RECORD(JointLimits, "Engine.JointLimits") {
    type.Field("min", &JointLimits::min).Field("max", &JointLimits::max);
}

CK_REGISTER_TYPE(Joint, "Engine.Joint") {
    type.Base<Component>()
        .Field("connectedBody", &Joint::connectedBody)
        .Field("anchor", &Joint::anchor)
        .Field("axis", &Joint::axis)
        .Field("breakForce", &Joint::breakForce)
        .Field("enableCollision", &Joint::enableCollision);
}

CK_REGISTER_TYPE(FixedJoint, "Engine.FixedJoint") {
    type.Base<Joint>();
}

CK_REGISTER_TYPE(HingeJoint, "Engine.HingeJoint") {
    type.Base<Joint>()
        .Field("useLimits", &HingeJoint::useLimits)
        .Field("limits", &HingeJoint::limits);
}

CK_REGISTER_TYPE(ConeTwistJoint, "Engine.ConeTwistJoint") {
    type.Base<Joint>()
        .Field("swingSpan1", &ConeTwistJoint::swingSpan1)
        .Field("swingSpan2", &ConeTwistJoint::swingSpan2)
        .Field("twistSpan", &ConeTwistJoint::twistSpan);
}

}  // namespace ck
