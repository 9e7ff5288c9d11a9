/*
 * Turns calls on a Rigidbody into changes to its Bullet body. The authored fields sit on the
 * component, while the simulated side sits in the BodyState it owns, which the world registers on
 * enable and unregisters on disable. Methods that need the simulated body go through Live(), which
 * may first make the world build what is pending, so even a getter can trigger that work. Setters
 * store the authored value before asking for the body, so the value is kept while there is none;
 * velocities, forces and move targets are dropped in that case. Forces and velocities also skip
 * kinematic bodies.
 */
#include "engine/physics/rigidbody.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/component_pool.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_internal.hpp"
#include "engine/physics/physics_world.hpp"

namespace ck {

using namespace physics_detail;

namespace {

// An exact test, with no tolerance. The force methods use it to return before activate, so adding
// a zero force each frame does not keep a sleeping body awake.
bool IsZero(const Vector3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// A NaN or infinity handed to Bullet spreads through every contact to the bodies around;
// such input is refused with an error instead.
bool Refused(const Rigidbody& self, const char* operation, const Vector3& v) {
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))
        return false;
    Log::Error(fmt::format("Rigidbody.{}: input is not finite ({}, {}, {}); ignored", operation,
                           v.x, v.y, v.z),
               &self);
    return true;
}
// Borrows the vector check by putting the value in x, so a NaN mass is logged as (nan, 0, 0).
bool Refused(const Rigidbody& self, const char* operation, float value) {
    return Refused(self, operation, Vector3(value, 0.0f, 0.0f));
}

// The body's inertia as a world-space matrix (frozen axes have none).
btMatrix3x3 WorldInertia(const btRigidBody& rb) {
    // Bullet stores the inverse, and 0 there means the axis cannot be turned. Inverting 0.5 gives
    // 2, while a 0 stays 0 instead of becoming infinity and spoiling the product below.
    btVector3 inv = rb.getInvInertiaDiagLocal();
    btVector3 local(inv.x() != 0 ? 1.0f / inv.x() : 0.0f, inv.y() != 0 ? 1.0f / inv.y() : 0.0f,
                    inv.z() != 0 ? 1.0f / inv.z() : 0.0f);
    const btMatrix3x3& r = rb.getWorldTransform().getBasis();
    // scaled() multiplies the columns of r, so this is R * diag(local) * R^T: turn into the body's
    // axes, scale by its moments, turn back.
    return r.scaled(local) * r.transpose();
}

// Freezes are about the body's own axes, so the spin is taken into them, cleared there and brought
// back. For a body turned 90 degrees about z with FreezeRotationX, a world spin of (0, 3, 0) is
// (3, 0, 0) locally and comes out as zero.
Vector3 WithoutFrozenTurns(const Vector3& w, const Quaternion& rotation, RigidbodyConstraints c) {
    Vector3 local = glm::inverse(rotation) * w;
    if (HasConstraint(c, RigidbodyConstraints::FreezeRotationX))
        local.x = 0.0f;
    if (HasConstraint(c, RigidbodyConstraints::FreezeRotationY))
        local.y = 0.0f;
    if (HasConstraint(c, RigidbodyConstraints::FreezeRotationZ))
        local.z = 0.0f;
    return rotation * local;
}

}  // namespace

// BodyState is constructed in place in a pool block, so a field needing stricter alignment must
// stop the build here rather than end up misaligned at run time.
static_assert(alignof(BodyState) <= 16, "pool blocks are 16-byte aligned");

// Counterpart of the placement new in the constructor: the destructor is run by hand and the block
// goes back to the pool with the size it was taken with. A plain delete would pass it to the wrong
// allocator.
void physics_detail::BodyStateDelete::operator()(BodyState* state) const noexcept {
    state->~BodyState();
    detail::FreeComponent(state, sizeof(BodyState));
}

Rigidbody::Rigidbody() : state_(new (detail::AllocateComponent(sizeof(BodyState))) BodyState()) {
    state_->self = this;
}

// Covers a body destroyed while still registered. This runs before state_ is released, so
// Unregister can still use the state.
Rigidbody::~Rigidbody() {
    if (state_->registered) {
        if (WorldImpl* w = FindWorld())
            w->Unregister(*this);
    }
}

void Rigidbody::OnEnable() {
    World().Register(*this);
}

void Rigidbody::OnDisable() {
    if (WorldImpl* w = FindWorld())
        w->Unregister(*this);
}

// Gives nullptr for an unregistered body. One that is waiting to be made, or whose shape has
// changed, is flushed first, so callers don't work on an outdated shape. `created` is read again
// afterwards because there may be no world to flush.
BodyState* Rigidbody::Live() const {
    BodyState* s = state_.get();
    if (!s->registered)
        return nullptr;
    if (!s->created || s->shapeDirty) {
        if (WorldImpl* w = FindWorld())
            w->Flush();
    }
    return s->created ? s : nullptr;
}

// --- Settings ---

void Rigidbody::SetMass(float value) {
    if (Refused(*this, "SetMass", value))
        return;
    // Keeps the mass above zero: SetMass(-5) stores 1e-7.
    mass = std::max(value, 1e-7f);
    if (BodyState* b = Live())
        World().ApplyMassProperties(*b);
    WakeUp();
}

void Rigidbody::SetDrag(float value) {
    if (Refused(*this, "SetDrag", value))
        return;
    drag = std::max(value, 0.0f);
    if (BodyState* b = Live()) {
        WorldImpl& w = World();
        // The damping factor depends on the step length, so the last step's is passed. With drag 2
        // and a step of 0.02, velocity is multiplied by 1 / 1.04, about 0.96.
        w.ApplyDamping(*b, w.lastStep);
    }
    WakeUp();
}

void Rigidbody::SetAngularDrag(float value) {
    if (Refused(*this, "SetAngularDrag", value))
        return;
    angularDrag = std::max(value, 0.0f);
    if (BodyState* b = Live()) {
        WorldImpl& w = World();
        w.ApplyDamping(*b, w.lastStep);
    }
    WakeUp();
}

void Rigidbody::SetUseGravity(bool value) {
    useGravity = value;
    if (BodyState* b = Live())
        World().ApplyGravity(*b);
    WakeUp();
}

void Rigidbody::SetIsKinematic(bool value) {
    isKinematic = value;
    BodyState* b = Live();
    // `b->kinematic` is what the simulation has, as opposed to the field just written; when they
    // agree there is nothing to switch.
    if (!b || b->kinematic == value)
        return;
    WorldImpl& w = World();
    w.ApplyMassProperties(*b);
    // Bullet sorts a body by its kind when it is added to the world, so the body is added again,
    // after its mass properties have been updated.
    if (b->inWorld)
        w.ReAddBody(*b);
    // A body that becomes dynamic is woken so that it starts to move without waiting for a
    // contact.
    if (!value)
        b->rb->activate(true);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    constraints = value;
    if (BodyState* b = Live())
        World().ApplyMassProperties(*b);
    WakeUp();
}

// --- Motion ---

Vector3 Rigidbody::Velocity() const {
    BodyState* b = Live();
    return b ? ToGlm(b->rb->getLinearVelocity()) : Vector3(0.0f);
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    if (Refused(*this, "SetVelocity", velocity))
        return;
    BodyState* b = Live();
    if (!b || b->kinematic)
        return;
    b->rb->activate(true);
    // The linear factor works per world axis: with a factor of (1, 0, 1), a velocity of (3, 4, 0)
    // becomes (3, 0, 0).
    b->rb->setLinearVelocity(ToBt(velocity) * b->rb->getLinearFactor());
}

Vector3 Rigidbody::AngularVelocity() const {
    BodyState* b = Live();
    return b ? ToGlm(b->rb->getAngularVelocity()) : Vector3(0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3& angularVelocity) {
    if (Refused(*this, "SetAngularVelocity", angularVelocity))
        return;
    BodyState* b = Live();
    if (!b || b->kinematic)
        return;
    b->rb->activate(true);
    Quaternion q = ToGlm(b->rb->getOrientation());
    b->rb->setAngularVelocity(ToBt(WithoutFrozenTurns(angularVelocity, q, constraints)));
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    BodyState* b = Live();
    if (!b)
        return Vector3(0.0f);
    // Despite its name, Bullet's call takes an offset from the centre of mass in world axes and
    // returns v + w x offset. A body spinning at 2 rad/s about y has velocity (0, 0, -2) one unit
    // along x from its centre.
    return ToGlm(
        b->rb->getVelocityInLocalPoint(ToBt(worldPoint) - b->rb->getCenterOfMassPosition()));
}

Vector3 Rigidbody::CenterOfMass() const {
    BodyState* b = Live();
    return b ? b->com : state_->com;
}

void Rigidbody::SetCenterOfMass(const Vector3& localPoint) {
    if (Refused(*this, "SetCenterOfMass", localPoint))
        return;
    // Set before Live(), which may build the body, so that a build started there already finds the
    // flag.
    state_->customCom = true;
    if (BodyState* b = Live())
        World().MoveCenterOfMass(*b, localPoint);
    else
        state_->com = localPoint;
}

void Rigidbody::ResetCenterOfMass() {
    state_->customCom = false;
    if (BodyState* b = Live())
        World().MoveCenterOfMass(*b, b->autoCom);
    else
        state_->com = Vector3(0.0f);
}

Vector3 Rigidbody::WorldCenterOfMass() const {
    if (BodyState* b = Live())
        return ToGlm(b->rb->getCenterOfMassPosition());
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * state_->com;
}

Vector3 Rigidbody::InertiaTensor() const {
    BodyState* b = Live();
    // `inertia` is kept per unit of mass, so a new mass needs no new shape computation. The field
    // can be written directly, hence the lower limit here too.
    return b ? b->inertia * std::max(mass, 1e-7f) : Vector3(0.0f);
}

Vector3 Rigidbody::Position() const {
    BodyState* b = Live();
    if (!b)
        return GetTransform().Position();
    Vector3 p;
    Quaternion q;
    World().EntityPose(*b, p, q);
    return p;
}

Quaternion Rigidbody::Rotation() const {
    BodyState* b = Live();
    if (!b)
        return GetTransform().Rotation();
    Vector3 p;
    Quaternion q;
    World().EntityPose(*b, p, q);
    return q;
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (Refused(*this, "MovePosition", position))
        return;
    if (BodyState* b = Live()) {
        // Only records the target; Position() keeps returning the current pose until a step uses
        // it. A second call before then replaces the first.
        b->movePosition = true;
        b->targetPosition = position;
    }
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    // Two checks cover the quaternion's four components, since Refused takes three at a time.
    if (Refused(*this, "MoveRotation", Vector3(rotation.x, rotation.y, rotation.z)) ||
        Refused(*this, "MoveRotation", rotation.w))
        return;
    if (BodyState* b = Live()) {
        b->moveRotation = true;
        b->targetRotation = rotation;
    }
}

// --- Forces ---

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (Refused(*this, "AddForce", force))
        return;
    BodyState* b = Live();
    if (!b || b->kinematic || IsZero(force))
        return;
    btRigidBody& rb = *b->rb;
    rb.activate(true);
    float m = std::max(mass, 1e-7f);
    // Forces are gathered for the next step, impulses change velocity at once, and multiplying by
    // m cancels Bullet's division by mass. With mass 2, a value of 10 and a step of 0.02, the
    // speed gained is 0.1 for Force, 0.2 for Acceleration, 5 for Impulse and 10 for
    // VelocityChange.
    switch (mode) {
        case ForceMode::Force:
            rb.applyCentralForce(ToBt(force));
            break;
        case ForceMode::Acceleration:
            rb.applyCentralForce(ToBt(force * m));
            break;
        case ForceMode::Impulse:
            rb.applyCentralImpulse(ToBt(force));
            break;
        case ForceMode::VelocityChange:
            rb.applyCentralImpulse(ToBt(force * m));
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
    AddForce(Rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (Refused(*this, "AddTorque", torque))
        return;
    BodyState* b = Live();
    if (!b || b->kinematic || IsZero(torque))
        return;
    btRigidBody& rb = *b->rb;
    rb.activate(true);
    switch (mode) {
        case ForceMode::Force:
            rb.applyTorque(ToBt(torque));
            break;
        case ForceMode::Impulse:
            rb.applyTorqueImpulse(ToBt(torque));
            break;
        case ForceMode::Acceleration:
            // An angular acceleration whatever the inertia: the torque that gives it.
            rb.applyTorque(WorldInertia(rb) * ToBt(torque));
            break;
        case ForceMode::VelocityChange:
            // Same cancelling as above, as an impulse: with a moment of 2 about the axis, a value
            // of 3 becomes 6 and adds 3 rad/s. A frozen axis has no inertia in the matrix and gets
            // nothing.
            rb.applyTorqueImpulse(WorldInertia(rb) * ToBt(torque));
            break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& localTorque, ForceMode mode) {
    AddTorque(Rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (Refused(*this, "AddForceAtPosition", force) ||
        Refused(*this, "AddForceAtPosition", position))
        return;
    BodyState* b = Live();
    if (!b || b->kinematic || IsZero(force))
        return;
    btRigidBody& rb = *b->rb;
    rb.activate(true);
    // Bullet wants the point relative to the centre of mass, in world axes. The further the line
    // of the force passes from that centre, the more it turns the body.
    btVector3 rel = ToBt(position) - rb.getCenterOfMassPosition();
    float m = std::max(mass, 1e-7f);
    switch (mode) {
        case ForceMode::Force:
            rb.applyForce(ToBt(force), rel);
            break;
        case ForceMode::Acceleration:
            rb.applyForce(ToBt(force * m), rel);
            break;
        case ForceMode::Impulse:
            rb.applyImpulse(ToBt(force), rel);
            break;
        case ForceMode::VelocityChange:
            rb.applyImpulse(ToBt(force * m), rel);
            break;
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition,
                                  float explosionRadius, float upwardsModifier, ForceMode mode) {
    if (Refused(*this, "AddExplosionForce",
                Vector3(explosionForce, explosionRadius, upwardsModifier)) ||
        Refused(*this, "AddExplosionForce", explosionPosition))
        return;
    BodyState* b = Live();
    if (!b || b->kinematic)
        return;
    // The push acts where the body is nearest the blast.
    Vector3 com = ToGlm(b->rb->getCenterOfMassPosition());
    // With no colliders the push acts at the centre of mass and causes no turn. A negative `best`
    // means no point has been found yet.
    Vector3 at = com;
    float best = -1.0f;
    for (Collider* c : b->shapeParts) {
        Vector3 p = c->ClosestPoint(explosionPosition);
        float d = glm::distance(p, explosionPosition);
        if (best < 0.0f || d < best) {
            best = d;
            at = p;
        }
    }
    float distance = glm::distance(at, explosionPosition);
    float falloff = 1.0f;
    if (explosionRadius > 0.0f) {
        if (distance > explosionRadius)
            return;
        // Measured from the real blast position, not the lowered one: force 100, radius 10 and
        // distance 2.5 give 75. At exactly the radius the force is zero, and AddForceAtPosition
        // returns without waking the body.
        falloff = 1.0f - distance / explosionRadius;
    }
    // For a blast at the origin, a modifier of 3 and a nearest point of (4, 0, 0), the direction
    // is (4, 3, 0), normalized to (0.8, 0.6, 0).
    Vector3 source = explosionPosition - Vector3(0.0f, upwardsModifier, 0.0f);
    Vector3 dir = at - source;
    // Normalizing a zero vector would give NaN. When the nearest point coincides with the source,
    // the direction to the centre of mass is used, and straight up if that vanishes too.
    if (glm::dot(dir, dir) < 1e-12f)
        dir = com - source;
    if (glm::dot(dir, dir) < 1e-12f)
        dir = Vector3(0.0f, 1.0f, 0.0f);
    AddForceAtPosition(glm::normalize(dir) * (explosionForce * falloff), at, mode);
}

// --- Sleep ---

void Rigidbody::Sleep() {
    BodyState* b = Live();
    if (!b || b->kinematic)
        return;
    // Cleared first, so the body does not resume its old motion when something wakes it.
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (BodyState* b = Live(); b && !b->kinematic)
        b->rb->activate(true);
}

bool Rigidbody::IsSleeping() const {
    BodyState* b = Live();
    // A body that Bullet merely considers ready to sleep still counts as awake.
    return b && !b->kinematic && b->rb->getActivationState() == ISLAND_SLEEPING;
}

// --- Registration ---

CK_REGISTER_ENUM(ForceMode, "Engine.ForceMode",
                 {{"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 5}});
// The combined names are sums of the single bits: 14 = 2 + 4 + 8, 112 = 16 + 32 + 64 and 126 = 14
// + 112.
CK_REGISTER_FLAGS(RigidbodyConstraints, "Engine.RigidbodyConstraints",
                  {{"None", 0},
                   {"FreezePositionX", 2},
                   {"FreezePositionY", 4},
                   {"FreezePositionZ", 8},
                   {"FreezeRotationX", 16},
                   {"FreezeRotationY", 32},
                   {"FreezeRotationZ", 64},
                   {"FreezePosition", 14},
                   {"FreezeRotation", 112},
                   {"FreezeAll", 126}});
CK_REGISTER_ENUM(QueryTriggerInteraction, "Engine.QueryTriggerInteraction",
                 {{"UseGlobal", 0}, {"Ignore", 1}, {"Collide", 2}});

// Fields are bound to the members themselves, so writing one bypasses the limits and finite checks
// in the setters; the operations go through them.
CK_REGISTER_TYPE(Rigidbody, "Engine.Rigidbody") {
    type.Base<Component>()
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .Operation("SetMass", &Rigidbody::SetMass)
        .Operation("SetDrag", &Rigidbody::SetDrag)
        .Operation("SetAngularDrag", &Rigidbody::SetAngularDrag)
        .Operation("SetUseGravity", &Rigidbody::SetUseGravity)
        .Operation("SetIsKinematic", &Rigidbody::SetIsKinematic)
        .Operation("SetVelocity", &Rigidbody::SetVelocity)
        .Operation("SetAngularVelocity", &Rigidbody::SetAngularVelocity)
        .Operation("Sleep", &Rigidbody::Sleep)
        .Operation("WakeUp", &Rigidbody::WakeUp)
        .Operation("ResetCenterOfMass", &Rigidbody::ResetCenterOfMass);
}

}  // namespace ck
