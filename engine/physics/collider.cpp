/*
 * Gives collision shapes their common life: simulation state held in a pool block, entry to and
 * exit from the physics world, and geometric queries against a single shape. Enabling registers
 * the collider and disabling unregisters it; in between, the setters write their field and ask the
 * world to resync. Queries that need the built shape go through Placed, which first flushes
 * waiting work. The registrations at the end expose the collider and the contact and ray-hit
 * records by field name.
 */
#include "engine/physics/collider.hpp"

#include <cmath>
#include <new>

#include "engine/core/component_pool.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/physics/physics_internal.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody.hpp"

namespace ck {

using namespace physics_detail;

// The constructor below builds the state in raw pool memory, where a stricter alignment would be
// undefined behaviour; this stops the build instead.
static_assert(alignof(ColliderState) <= 16, "pool blocks are 16-byte aligned");

// Undoes the placement new of the constructor: the destructor runs by hand, then the block goes
// back with the size it was requested with. A plain delete would give pool memory to the general
// heap.
void physics_detail::ColliderStateDelete::operator()(ColliderState* state) const noexcept {
    state->~ColliderState();
    detail::FreeComponent(state, sizeof(ColliderState));
}

Collider::Collider()
    : state_(new (detail::AllocateComponent(sizeof(ColliderState))) ColliderState()) {
    // The world works from lists of states, so each state needs the way back to its collider.
    state_->self = this;
}

Collider::~Collider() {
    // Without this the world would keep a pointer to a state that is about to be freed. A collider
    // that was disabled first is no longer registered and skips it.
    if (state_->registered) {
        if (WorldImpl* w = FindWorld())
            w->Unregister(*this);
    }
}

void Collider::OnEnable() {
    World().Register(*this);
}

void Collider::OnDisable() {
    if (WorldImpl* w = FindWorld())
        w->Unregister(*this);
}

ColliderState* Collider::Placed() const {
    ColliderState* s = state_.get();
    if (!s->registered)
        return nullptr;
    // A collider that is not pending itself still waits when its body's shape is out of date. The
    // placed flag is read after the flush, since the flush may change it.
    if (s->pending || (s->body && State(*s->body).shapeDirty)) {
        if (WorldImpl* w = FindWorld())
            w->Flush();
    }
    return s->placed ? s : nullptr;
}

void Collider::ShapeChanged() {
    if (state_->registered) {
        if (WorldImpl* w = FindWorld())
            w->Resync(*this);
    }
}

void Collider::SetCenter(const Vector3& value) {
    center = value;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool value) {
    isTrigger = value;
    ShapeChanged();
}

Rigidbody* Collider::AttachedRigidbody() const {
    ColliderState* s = Placed();
    return s ? s->body : nullptr;
}

int Collider::Layer() const {
    return GetEntity().Layer();
}

const btCollisionShape* Collider::BuiltShape() const {
    return state_->hasShape ? state_->build.shape.get() : nullptr;
}

Bounds Collider::GetBounds() const {
    Bounds out;
    Vector3 p;
    Quaternion q;
    WorldImpl::ShapePose(*this, p, q);
    out.center = p;
    ColliderState* s = Placed();
    if (!s || !s->hasShape)
        return out;
    btVector3 mn, mx;
    s->build.shape->getAabb(MakeTransform(p, q), mn, mx);
    // Corners to centre and half size: x from 1 to 5 gives centre 3 and extent 2. Without a built
    // shape the box was returned above with just the shape's position.
    out.center = ToGlm((mn + mx) * 0.5f);
    out.extents = ToGlm((mx - mn) * 0.5f);
    return out;
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
    Vector3 p;
    Quaternion q;
    WorldImpl::ShapePose(*this, p, q);
    // Moves the point into the shape's frame by undoing position and rotation. Scale is not
    // undone, because that frame is in world units; it is handed to the shape instead.
    Vector3 local = glm::inverse(q) * (position - p);
    return p + q * ClosestPointInShape(local, GetTransform().LossyScale());
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    ColliderState* s = Placed();
    // Written as a negated comparison so that a NaN distance is refused too. On every false return
    // `hit` is left as it was.
    if (!s || !s->hasShape || !(maxDistance > 0.0f) || glm::dot(ray.direction, ray.direction) == 0)
        return false;
    Vector3 p;
    Quaternion q;
    WorldImpl::ShapePose(*this, p, q);
    // An infinite range would put the end point at infinity and spoil the ray arithmetic, so a
    // long finite one replaces it.
    float length = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    btVector3 from = ToBt(ray.origin);
    btVector3 to = from + ToBt(ray.direction) * length;
    // A temporary object that never enters the world; it borrows the shape and does not own it.
    btCollisionObject probe;
    probe.setCollisionShape(s->build.shape.get());
    btTransform pose = MakeTransform(p, q);
    probe.setWorldTransform(pose);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), &probe,
                                    s->build.shape.get(), pose, cb);
    if (!cb.hasHit())
        return false;
    hit.point = ToGlm(cb.m_hitPointWorld);
    hit.normal = ToGlm(cb.m_hitNormalWorld.normalized());
    // The fraction runs from 0 to 1 along the ray: 0.25 of a length of 20 is 5. This is a world
    // distance when the direction has length 1.
    hit.distance = cb.m_closestHitFraction * length;
    hit.collider = Ref<Collider>(const_cast<Collider*>(this));
    hit.rigidbody = Ref<Rigidbody>(s->body);
    hit.entity = Ref<Entity>(&GetEntity());
    return true;
}

CK_REGISTER_TYPE(Collider, "Engine.Collider") {
    type.Base<Component>()
        .Field("center", &Collider::center)
        .Field("isTrigger", &Collider::isTrigger)
        .Operation("SetIsTrigger", &Collider::SetIsTrigger);
}

CK_REGISTER_RECORD(ContactPoint, "Engine.ContactPoint") {
    type.Field("point", &ContactPoint::point)
        .Field("normal", &ContactPoint::normal)
        .Field("separation", &ContactPoint::separation)
        .Field("thisCollider", &ContactPoint::thisCollider)
        .Field("otherCollider", &ContactPoint::otherCollider);
}

CK_REGISTER_RECORD(Collision, "Engine.Collision") {
    type.Field("collider", &Collision::collider)
        .Field("entity", &Collision::entity)
        .Field("rigidbody", &Collision::rigidbody)
        .Field("relativeVelocity", &Collision::relativeVelocity)
        .Field("contacts", &Collision::contacts)
        .Field("impulse", &Collision::impulse);
}

CK_REGISTER_RECORD(RaycastHit, "Engine.RaycastHit") {
    type.Field("point", &RaycastHit::point)
        .Field("normal", &RaycastHit::normal)
        .Field("distance", &RaycastHit::distance)
        .Field("collider", &RaycastHit::collider)
        .Field("rigidbody", &RaycastHit::rigidbody)
        .Field("entity", &RaycastHit::entity);
}

}  // namespace ck
