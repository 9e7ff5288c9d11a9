// The physics module: registration of colliders and bodies, building their Bullet objects,
// keeping them in step with transforms, and the step itself.
#include "engine/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/bullet_memory.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/joint.hpp"
#include "engine/physics/physics_internal.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"

namespace ck {

// Keeps a Bullet world in step with the engine's colliders and rigid bodies. Components register
// here and wait in pending lists; a flush creates bodies, places colliders and then rebuilds the
// compound shapes of bodies whose parts changed. A step syncs game edits into Bullet, simulates
// wheels and bodies, writes poses back to the transforms, then gathers contacts and delivers them
// to listeners. Stored transform versions and copies of authored values tell a game edit from what
// the simulation wrote itself. The pair cache and dynamics world overrides keep per-object indices
// so that taking objects out stays cheap, and a small hash map finds contact pairs by key.
PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics_detail::WorldImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnPhysicsStep(float step) {
    impl_->Step(step);
}
int PhysicsWorld::BodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::ColliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}
long long PhysicsWorld::StepCount() const {
    return impl_->steps;
}

namespace physics_detail {

// Needs a current engine. Code that may run without one, or that must not create the module, goes
// through FindWorld and handles its null.
WorldImpl& World() {
    return Engine::Current().GetModule<PhysicsWorld>().Impl();
}
WorldImpl* FindWorld() {
    if (!Engine::HasCurrent())
        return nullptr;
    PhysicsWorld* w = Engine::Current().FindModule<PhysicsWorld>();
    return w ? &w->Impl() : nullptr;
}

namespace {

// While the program starts, before any Bullet object exists.
[[maybe_unused]] const bool gBulletPools = UseEnginePoolsForBullet();

// Drops the first match and keeps the order of the rest, which the part lists of a body rely on. A
// value that is not in the list is ignored, so callers need not check first.
template <class T>
void EraseValue(std::vector<T>& list, const T& value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        list.erase(it);
}

// The squared offset under 1e-10 means less than 0.00001 units of distance. The absolute value of
// w accepts both q and -q, which stand for the same rotation: w = -1 passes just as w = 1 does.
bool NearlyIdentity(const Vector3& p, const Quaternion& q) {
    return glm::dot(p, p) < 1e-10f && std::fabs(std::fabs(q.w) - 1.0f) < 1e-6f;
}

// Inertia of a point mass m at offset d about the origin (parallel axes).
glm::mat3 PointInertia(float m, const Vector3& d) {
    // For m = 2 and d = (3, 0, 0), dot is 9 and the outer product holds 9 in its x corner, so the
    // result is diag(0, 18, 18): a mass on the x axis resists turning about y and z but not about
    // x.
    return m * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
}

// Wakes the dynamic bodies it is shown, all but one.
struct WakeBodies final : btBroadphaseAabbCallback {
    const btCollisionObject* skip = nullptr;
    // Returns true in every case, because no single proxy should end the search. The kind test
    // drops static colliders, triggers and the query object before the cast to a rigid body.
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* info = static_cast<const PhysObject*>(o->getUserPointer());
        if (o == skip || !info || info->kind != ObjectKind::Body)
            return true;
        if (auto* rb = btRigidBody::upcast(o); rb && !rb->isStaticOrKinematicObject()) {
            // Also restarts the countdown to sleep: a body that has lain still for long
            // would otherwise fall asleep again after its first step of falling.
            rb->activate(true);
        }
        return true;
    }
};

}  // namespace

// --- World ---

WorldImpl::WorldImpl() {
    // Every bit set means each layer meets all the others until a bit is cleared. AddObject and
    // ReAddBody hand the mask to Bullet when an object enters, so later changes here do not reach
    // proxies already in the world by themselves.
    for (auto& m : layerMasks)
        m = 0xFFFFFFFFu;
    world.setGravity(ToBt(gravity));
    world.getPairCache()->setOverlapFilterCallback(this);
    // Only moving objects need new boxes each step; the world updates the others itself
    // whenever it moves or rebuilds them.
    world.setForceUpdateAllAabbs(false);
    // The sphere-box algorithm expects the sphere first. Bullet looks algorithms up by ordered
    // shape types, so the box-first order needs its own entry, with the swap flag telling it which
    // of the two is the sphere.
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    // QueryFilter refuses objects of this kind, so the sphere used for queries cannot turn up as a
    // hit of its own.
    queryInfo.kind = ObjectKind::Query;
    queryObject.setCollisionShape(&querySphere);
    queryObject.setUserPointer(&queryInfo);
    // Bodies can be rebuilt before the first step runs, and their damping depends on the step
    // length, so the engine's fixed step is taken now in place of the default.
    if (Engine::HasCurrent())
        lastStep = Engine::Current().GetTime().fixedDeltaTime;
}

WorldImpl::~WorldImpl() {
    // Scenes are torn down before modules, so this finds nothing in a normal shutdown;
    // whatever is left is detached so its component never reaches back.
    for (ColliderState* s : colliders) {
        // An object without a broadphase handle is not in the world and must not be removed from
        // it.
        if (s->object && s->object->getBroadphaseHandle())
            world.removeCollisionObject(s->object.get());
        s->registered = s->placed = s->pending = false;
        s->body = nullptr;
        s->pairs.clear();
    }
    for (BodyState* b : bodies) {
        // Constraints go first because each holds references to its bodies.
        if (b->rb)
            DetachJoints(*b->rb);
        if (b->inWorld)
            world.removeRigidBody(b->rb.get());
        b->inWorld = false;
        b->registered = b->created = b->pending = false;
    }
    // Unhooks the filter before the members that would call it are destroyed.
    world.getPairCache()->setOverlapFilterCallback(nullptr);
}

bool WorldImpl::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Both sides must agree: each object's group bit has to be in the other's mask. An object on
    // layer 3 has group 8, so clearing bit 3 in just one partner's mask is enough to keep the two
    // apart.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
        return false;
    }
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    auto* i0 = static_cast<const PhysObject*>(o0->getUserPointer());
    auto* i1 = static_cast<const PhysObject*>(o1->getUserPointer());
    // An object without a PhysObject has no owner to compare, so the layer test alone decides for
    // it.
    if (!i0 || !i1)
        return true;
    if (!i0->solid || !i1->solid)
        return false;
    // Nothing happens between two static colliders, nor within one body.
    if (!i0->body && !i1->body)
        return false;
    // A static collider has a null body, so it differs from any body and the pair is kept. A
    // trigger riding on a body carries that same body pointer, so the two are refused.
    return i0->body != i1->body;
}

// --- Registration ---

void WorldImpl::Register(Collider& c) {
    // Registration just queues the collider; the Bullet object is made by the next Flush. That way
    // a body registered in the meantime is found as the owner, whichever of the two was registered
    // first.
    ColliderState& s = State(c);
    if (s.registered)
        return;
    s.self = &c;
    s.transform = &c.GetTransform();
    s.registered = true;
    // The id is given once and kept when the collider is disabled and enabled again, since contact
    // pairs are keyed by it. Zero means none was given yet.
    if (s.id == 0)
        s.id = nextColliderId++;
    // Room for a few touching pairs up front: a hit then records its pair without
    // allocating in the middle of a fight.
    s.pairs.reserve(4);
    // The index lets Unregister remove the entry in constant time, by moving the last one into its
    // place.
    s.worldIndex = static_cast<int>(colliders.size());
    colliders.push_back(&s);
    MarkPending(c);
}

void WorldImpl::MarkPending(Collider& c) {
    ColliderState& s = State(c);
    if (s.pending)
        return;
    // The flag keeps a collider from being queued twice. The list holds a reference rather than a
    // raw pointer, and Flush checks it for null, so an entry may outlive its collider.
    s.pending = true;
    pendingColliders.emplace_back(&c);
    anyPending = true;
}

void WorldImpl::MarkBodyDirty(BodyState& b) {
    b.shapeDirty = true;
    // One entry per body is enough however many of its colliders change. These are raw pointers,
    // so Unregister must take a body out of the list before its state can go.
    if (std::find(dirtyBodies.begin(), dirtyBodies.end(), &b) == dirtyBodies.end())
        dirtyBodies.push_back(&b);
    anyPending = true;
}

void WorldImpl::Unregister(Collider& c) {
    ColliderState& s = State(c);
    if (!s.registered)
        return;
    // Exits are collected first and sent last, once the collider is out of the world, to
    // those who heard its contacts (its body's entity among them).
    std::vector<ContactEvent> exits = TakeExits(s);
    // The listeners are copied before Unplace, which clears the owner body and forgets the cached
    // list. A later lookup would no longer reach the body's entity.
    std::vector<ListenerRef> heard = exits.empty() ? std::vector<ListenerRef>{} : ListenersOf(s);
    Unplace(c, false);
    s.pending = false;
    // The last entry fills the hole and takes over its index. When the collider is itself the
    // last, it is assigned to its own place and popped, so its index has to be set to -1 after the
    // pop.
    if (s.worldIndex >= 0) {
        auto i = static_cast<std::size_t>(s.worldIndex);
        colliders[i] = colliders.back();
        colliders[i]->worldIndex = s.worldIndex;
        colliders.pop_back();
        s.worldIndex = -1;
    }
    s.registered = false;
    s.listenersKnown = false;
    for (ContactEvent& e : exits)
        Deliver(e, &c, &heard);
}

// The Bullet body is made later, in Flush. Raising bodyRegistrations invalidates remembered
// owners, so a collider that moves after this looks its owner up again.
void WorldImpl::Register(Rigidbody& r) {
    BodyState& b = State(r);
    if (b.registered)
        return;
    b.self = &r;
    b.transform = &r.GetTransform();
    b.registered = true;
    ++bodyRegistrations;
    b.pending = true;
    pendingBodies.emplace_back(&r);
    anyPending = true;
}

void WorldImpl::Unregister(Rigidbody& r) {
    BodyState& b = State(r);
    if (!b.registered)
        return;
    // A body that was registered but not yet created has nothing to undo. Its entry stays in the
    // pending list and Flush skips it, because registered is false by then.
    b.pending = false;
    if (b.created) {
        // Must come while the body still has its proxy and pairs, because that is how its
        // neighbours are found.
        if (b.inWorld)
            WakePartners(b.rb.get());
        // Its colliders wait for the next body up, or become static.
        std::vector<Collider*> moved = b.parts;
        moved.insert(moved.end(), b.triggers.begin(), b.triggers.end());
        for (WheelCollider* w : b.wheels)
            moved.push_back(w);
        for (Collider* c : moved) {
            ColliderState& s = State(*c);
            // Among a body's colliders, just the triggers have an object of their own. Solid parts
            // live in the body's shape and wheels have no collision object here.
            if (s.object) {
                RemoveObject(s.object.get());
                s.object.reset();
            }
            s.placed = false;
            s.body = nullptr;
            s.host = nullptr;
            // The collider is queued, not placed: the owner search must not run until registered
            // is cleared at the end, or it would find this same body again.
            MarkPending(*c);
        }
        b.parts.clear();
        b.shapeParts.clear();
        b.triggers.clear();
        b.triggerSweep = 0.0f;
        b.wheels.clear();
        // Joints let go before the rigid body is freed, because the world's constraints still
        // refer to it.
        DetachJoints(*b.rb);
        if (b.inWorld)
            RemoveBody(b.rb.get());
        b.inWorld = false;
        b.rb.reset();
        b.compound.reset();
        b.created = false;
        if (b.worldIndex >= 0) {
            auto i = static_cast<std::size_t>(b.worldIndex);
            bodies[i] = bodies.back();
            bodies[i]->worldIndex = b.worldIndex;
            bodies.pop_back();
            b.worldIndex = -1;
        }
        EraseValue(dirtyBodies, &b);
    }
    b.registered = false;
    ++bodyRegistrations;
}

// Lets a setter take effect at once instead of at the next step. When called from inside a running
// flush, the nested Flush returns at once and the outer loop picks up what was queued in its next
// round.
void WorldImpl::Resync(Collider& c) {
    ColliderState& s = State(c);
    if (!s.registered)
        return;
    SyncCollider(s);
    Flush();
}

void WorldImpl::Flush() {
    if (!anyPending || flushing)
        return;
    flushing = true;
    // Within a round the order matters: bodies first, so colliders find a created owner; colliders
    // next; shapes last. A new body with three colliders is thus rebuilt once with all three. Work
    // queued along the way sets anyPending and gets another round. Eight rounds bound the loop,
    // and anything left waits for the next call.
    for (int round = 0; round < 8 && anyPending; ++round) {
        anyPending = false;
        // Swapping lets the loop run over a list that nothing appends to, while CreateBody and
        // Place queue into the other one.
        flushBodies.swap(pendingBodies);
        for (RefBase& ref : flushBodies) {
            auto* r = static_cast<Rigidbody*>(ref.GetObject());
            if (!r)
                continue;
            BodyState& b = State(*r);
            if (b.registered && b.pending && !b.created)
                CreateBody(*r);
        }
        flushBodies.clear();
        flushColliders.swap(pendingColliders);
        for (RefBase& ref : flushColliders) {
            auto* c = static_cast<Collider*>(ref.GetObject());
            if (!c)
                continue;
            ColliderState& s = State(*c);
            // A collider disabled and enabled again before a flush can be in the list twice. The
            // first entry places it and clears pending, so the second does nothing.
            if (s.registered && s.pending)
                Place(*c);
        }
        flushColliders.clear();
        flushDirty.swap(dirtyBodies);
        for (BodyState* b : flushDirty) {
            // A dirty body may have been rebuilt directly by MoveCenterOfMass since it was queued;
            // shapeDirty is then false and the work is not repeated.
            if (b->created && b->shapeDirty)
                RebuildBody(*b);
        }
        flushDirty.clear();
    }
    flushing = false;
}

// --- Placement ---

Rigidbody* WorldImpl::FindOwner(const Collider& c) const {
    // The search starts at the collider's own entity and climbs, so the nearest body wins. A body
    // that is not registered is passed over and the climb goes on to the next one above.
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        if (Rigidbody* r = t->GetEntity().GetComponent<Rigidbody>()) {
            if (State(*r).registered)
                return r;
        }
    }
    return nullptr;
}

Rigidbody* WorldImpl::FindOwnerFor(ColliderState& s) {
    s.ownerHierarchy = Transform::HierarchyVersion();
    s.ownerBodies = bodyRegistrations;
    return FindOwner(*s.self);
}

bool WorldImpl::OwnerMayHaveChanged(const ColliderState& s) const {
    return s.ownerHierarchy != Transform::HierarchyVersion() || s.ownerBodies != bodyRegistrations;
}

// The offset is scaled, then rotated, then added. With the entity at (1, 0, 0), no rotation, scale
// 2 and centre (0, 0.5, 0), the shape sits at (1, 1, 0). The pose carries no scale, because
// BuildShape receives it and works it into the shape.
void WorldImpl::ShapePose(const Collider& c, Vector3& position, Quaternion& rotation) {
    const Transform& t = c.GetTransform();
    rotation = t.Rotation();
    position = t.Position() + rotation * (c.center * t.LossyScale());
}

// The result is relative to the entity, not to the centre of mass. That offset is subtracted
// later, when the compound is filled, so moving the centre of mass does not make these poses
// stale.
void WorldImpl::ComputeLocalPose(ColliderState& s, const BodyState& b) const {
    Vector3 p;
    Quaternion q;
    ShapePose(*s.self, p, q);
    const Transform& bt = b.self->GetTransform();
    Quaternion inv = glm::inverse(bt.Rotation());
    s.localPosition = inv * (p - bt.Position());
    s.localRotation = glm::normalize(inv * q);
}

btTransform WorldImpl::BodyTransform(const BodyState& b, const Vector3& position,
                                     const Quaternion& rotation) const {
    return btTransform(ToBt(rotation), ToBt(position + rotation * b.com));
}

// The inverse of BodyTransform. Bullet's origin is the centre of mass: with com (0, 1, 0) and no
// rotation, an entity at height 5 has its Bullet body at 6, and this gives 5 back. It holds while
// com is the value the Bullet transform was made with, so read the pose before changing com.
void WorldImpl::EntityPose(const BodyState& b, Vector3& position, Quaternion& rotation) const {
    const btTransform& x = b.rb->getCenterOfMassTransform();
    rotation = glm::normalize(ToGlm(x.getRotation()));
    position = ToGlm(x.getOrigin()) - rotation * b.com;
}

void WorldImpl::AddObject(btCollisionObject* object, int layer) {
    world.addCollisionObject(object, static_cast<int>(1u << (layer & 31)),
                             static_cast<int>(MaskFor(layer)));
}

void WorldImpl::RemoveObject(btCollisionObject* object) {
    // Without a handle the object was not added, so there is nothing to remove. The leaving mark
    // is cleared right after, since the proxy it points to is gone.
    if (btBroadphaseProxy* proxy = object->getBroadphaseHandle()) {
        pairCache.SetLeaving(proxy);
        world.removeCollisionObject(object);
        pairCache.SetLeaving(nullptr);
    }
}

void WorldImpl::RemoveBody(btRigidBody* rb) {
    pairCache.SetLeaving(rb->getBroadphaseHandle());
    world.removeRigidBody(rb);
    pairCache.SetLeaving(nullptr);
}

void WorldImpl::DetachJoints(btRigidBody& rb) {
    // Removing a constraint also takes it out of the body's own list, so the loop runs from the
    // back and the remaining indices stay valid. The user pointer may be null, in which case no
    // Joint needs telling.
    for (int i = rb.getNumConstraintRefs() - 1; i >= 0; --i) {
        btTypedConstraint* c = rb.getConstraintRef(i);
        world.removeConstraint(c);
        if (auto* joint = static_cast<Joint*>(c->getUserConstraintPtr()))
            joint->Detach();
    }
}

void WorldImpl::ReAddBody(BodyState& b) {
    if (b.inWorld)
        RemoveBody(b.rb.get());
    // Bullet reads the group and mask as the body enters, so a changed layer takes effect by
    // leaving and entering again.
    int layer = b.self->GetEntity().Layer();
    b.layer = layer;
    world.addRigidBody(b.rb.get(), static_cast<int>(1u << (layer & 31)),
                       static_cast<int>(MaskFor(layer)));
    b.inWorld = true;
    // Adding resets gravity to the world's; keep the body's own setting.
    ApplyGravity(b);
}

bool WorldImpl::EnsureShape(ColliderState& s, bool onBody, std::vector<ShapeBuild>& retired) {
    Collider& c = *s.self;
    // A shape is reused while nothing it depends on changed. Whether it is for a body is part of
    // that, because meshes become hulls there.
    if (s.hasShape && !s.shapeDirty && s.onBodyShape == onBody)
        return true;
    // A failed build is remembered as well, so an empty mesh is not tried again until something
    // marks it dirty.
    if (!s.hasShape && !s.shapeDirty && s.onBodyShape == onBody)
        return false;
    Vector3 scale = c.GetTransform().LossyScale();
    ShapeBuild fresh;
    bool ok = c.BuildShape(fresh, scale, onBody) && fresh.shape;
    // The old shape may still be in use by a compound or a rigid body. The caller holds it in
    // retired until everything has switched to the new one; freeing it here would leave Bullet
    // with a dangling pointer.
    if (s.build.shape)
        retired.push_back(std::move(s.build));
    s.build = std::move(fresh);
    s.hasShape = ok;
    s.shapeDirty = false;
    s.onBodyShape = onBody;
    s.scale = scale;
    s.params = c.Params();
    s.center = c.center;
    return ok;
}

void WorldImpl::Place(Collider& c) {
    ColliderState& s = State(c);
    s.pending = false;
    interestDirty = true;
    if (!s.registered || s.placed)
        return;
    s.wheel = ComponentCast<WheelCollider>(&c) != nullptr;
    Rigidbody* owner = FindOwnerFor(s);
    BodyState* b = owner ? &State(*owner) : nullptr;
    // The owner can be registered but still waiting its turn. Creating it now clears its pending
    // flag, so Flush passes over it later.
    if (b && !b->created)
        CreateBody(*owner);
    Transform& t = c.GetTransform();
    s.body = owner;
    s.placed = true;
    s.trigger = c.isTrigger;
    s.layer = c.GetEntity().Layer();
    // These copies record what is being applied, so the next SyncCollider finds no difference and
    // leaves the collider alone.
    s.version = t.ChangeVersion();
    s.params = c.Params();
    s.center = c.center;
    s.listenersKnown = false;
    s.host = nullptr;
    if (s.wheel) {
        if (b)
            b->wheels.push_back(static_cast<WheelCollider*>(&c));
        return;
    }
    // Solid colliders on a body get no object here. RebuildBody puts their shapes into the body
    // and sets host.
    if (b && !s.trigger) {
        b->parts.push_back(&c);
        MarkBodyDirty(*b);
        return;
    }
    // Its own object: a static collider, or a trigger riding on a body.
    std::vector<ShapeBuild> retired;
    if (!EnsureShape(s, b != nullptr, retired))
        return;  // nothing to collide with (an empty mesh): placed, but inert
    s.object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = s.object.get();
    o->setCollisionShape(s.build.shape.get());
    o->setFriction(kObjectFriction);
    s.info = PhysObject{};
    s.info.single = &c;
    s.info.layerBits = 1u << (s.layer & 31);
    o->setUserPointer(&s.info);
    // Bullet marks a new collision object as static. The flag is cleared first so that each branch
    // below sets the one it needs.
    int flags = o->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (b) {
        s.info.kind = ObjectKind::Trigger;
        s.info.body = owner;
        // A trigger on a body is moved by PlaceTriggers, not by forces, hence kinematic. It is
        // kept from sleeping because Bullet skips a pair in which neither side is active, and the
        // trigger would then miss bodies at rest.
        o->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        o->forceActivationState(DISABLE_DEACTIVATION);
        b->triggers.push_back(&c);
        UpdateTriggerSweep(*b);
        ComputeLocalPose(s, *b);
        if (b->rb) {
            Vector3 p;
            Quaternion q;
            EntityPose(*b, p, q);
            o->setWorldTransform(MakeTransform(p + q * s.localPosition, q * s.localRotation));
        }
    } else {
        s.info.kind = ObjectKind::Static;
        o->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        // A static object starts asleep, so against another sleeper it costs nothing; a moving
        // body is active and still gets its contacts.
        o->setActivationState(ISLAND_SLEEPING);
        Vector3 p;
        Quaternion q;
        ShapePose(c, p, q);
        o->setWorldTransform(MakeTransform(p, q));
    }
    // The pose has to be set by now, since adding the object computes its broadphase box from it.
    s.host = o;
    AddObject(o, s.layer);
    if (!b && !s.trigger)
        WakeAround(o);  // a sleeper it lands in would not notice it
}

void WorldImpl::Unplace(Collider& c, bool /*keepPairs*/) {
    ColliderState& s = State(c);
    if (!s.placed)
        return;
    interestDirty = true;
    BodyState* b = s.body ? &State(*s.body) : nullptr;
    if (s.wheel) {
        if (b)
            EraseValue(b->wheels, static_cast<WheelCollider*>(&c));
    } else if (s.object) {
        // Neighbours are found through pairs, so they are woken before the object leaves. A
        // trigger holds nothing up, so nobody needs waking for it.
        if (!s.trigger)
            WakePartners(s.object.get());
        RemoveObject(s.object.get());
        s.object.reset();
        if (b) {
            EraseValue(b->triggers, &c);
            UpdateTriggerSweep(*b);
        }
    } else if (b) {
        // Leaving together with its body's entity (destroyed now or at the end of this
        // frame, before another step): the body goes too, so rebuilding its shape and
        // putting it back into the world first would be wasted, and the body wakes what
        // lies around it when it leaves.
        const bool bodyGoes =
            s.body && s.body->GetEntity().IsDestroyPending() && c.GetEntity().IsDestroyPending();
        if (b->inWorld && !bodyGoes)
            WakePartners(b->rb.get());
        EraseValue(b->parts, &c);
        auto it = std::find(b->shapeParts.begin(), b->shapeParts.end(), &c);
        if (it != b->shapeParts.end() && b->rb && bodyGoes) {
            b->shapeParts.erase(it);
        } else if (it != b->shapeParts.end() && b->rb) {
            // Its shape goes with it, so it leaves the simulated shape now.
            if (b->compound && b->rb->getCollisionShape() == b->compound.get()) {
                // Both lists must stay in the same order, because a hit's child index is looked up
                // in shapeParts. Removing A from A, B, C leaves C, B in the compound, and the
                // lines below do the same to the list.
                int index = static_cast<int>(it - b->shapeParts.begin());
                b->compound->removeChildShapeByIndex(index);
                // Bullet moves the last child into the hole; mirror that.
                *it = b->shapeParts.back();
                b->shapeParts.pop_back();
                b->info.solid = !b->shapeParts.empty();
            } else {
                // The body was using this collider's shape directly, so it falls back to the
                // shared empty shape and counts as not solid. It re-enters the world so that no
                // cached pair data refers to the old shape.
                b->shapeParts.clear();
                b->info.single = nullptr;
                b->info.solid = false;
                b->rb->setCollisionShape(&emptyShape);
                if (b->inWorld)
                    ReAddBody(*b);
            }
        }
        MarkBodyDirty(*b);
    }
    s.placed = false;
    s.body = nullptr;
    s.host = nullptr;
    s.listenersKnown = false;
}

void WorldImpl::CreateBody(Rigidbody& r) {
    BodyState& b = State(r);
    b.pending = false;
    b.created = true;
    // The mass, inertia and empty shape are placeholders. The body is marked dirty at the end, and
    // RebuildBody gives it the real values and adds it to the world.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &emptyShape, btVector3(1, 1, 1));
    info.m_friction = kObjectFriction;
    info.m_linearSleepingThreshold = sleepThreshold;
    info.m_angularSleepingThreshold = sleepThreshold;
    b.rb = std::make_unique<btRigidBody>(info);
    b.info = PhysObject{};
    b.info.kind = ObjectKind::Body;
    b.info.body = &r;
    b.info.solid = false;
    b.rb->setUserPointer(&b.info);
    // No step length or sensible mass is -1, so these mean that nothing has been applied yet.
    b.mass = b.drag = b.angularDrag = b.dampingStep = -1.0f;
    b.worldIndex = static_cast<int>(bodies.size());
    bodies.push_back(&b);
    // Colliders below that belonged to a body further up (or were static) are now ours.
    for (Collider* c : r.GetEntity().GetComponentsInChildren<Collider>()) {
        ColliderState& s = State(*c);
        // FindOwner is asked again because a collider further down may belong to a nearer body,
        // which keeps it.
        if (s.registered && s.placed && s.body != &r && FindOwner(*c) == &r) {
            Unplace(*c, true);
            MarkPending(*c);
        }
    }
    MarkBodyDirty(b);
}

void WorldImpl::ComputeMass(BodyState& b) {
    // Density is uniform: each collider weighs by its volume.
    float total = 0.0f;
    int count = 0;
    for (Collider* c : b.shapeParts) {
        total += State(*c).build.volume;
        ++count;
    }
    Vector3 com{0.0f};
    glm::mat3 inertia(0.0f);
    if (count == 0) {
        b.autoCom = Vector3(0.0f);
        b.inertia = Vector3(0.1f);  // a solid ball of half a metre
    } else {
        // Each part's weight and centre, worked out again in the second pass rather than
        // kept in lists: a body is built for every piece a kill throws.
        auto weightOf = [&](const ColliderState& s) {
            // When every volume is zero the parts share the weight equally, which avoids dividing
            // by zero.
            return total > 0.0f ? s.build.volume / total : 1.0f / static_cast<float>(count);
        };
        auto centreOf = [](const ColliderState& s) {
            return s.localPosition + s.localRotation * s.build.massCenter;
        };
        // The weights sum to 1. Volumes 1 and 3 centred at x = 0 and x = 4 weigh 0.25 and 0.75,
        // which puts the centre of mass at x = 3.
        for (Collider* c : b.shapeParts) {
            const ColliderState& s = State(*c);
            com += weightOf(s) * centreOf(s);
        }
        b.autoCom = com;
        // Each part's own inertia is turned into the body's axes and then moved to the common
        // centre. In the example above the offsets are -3 and 1, adding 0.25 * 9 + 0.75 * 1 = 3
        // about y and z and nothing about x. The total is for mass 1; ApplyMassProperties scales
        // it.
        for (Collider* c : b.shapeParts) {
            ColliderState& s = State(*c);
            const float w = weightOf(s);
            btVector3 own(0, 0, 0);
            s.build.shape->calculateLocalInertia(w, own);
            glm::mat3 rot = glm::mat3_cast(s.localRotation);
            glm::mat3 local(0.0f);
            local[0][0] = own.x();
            local[1][1] = own.y();
            local[2][2] = own.z();
            inertia += rot * local * glm::transpose(rot) + PointInertia(w, centreOf(s) - com);
        }
        // The simulation keeps a diagonal tensor in the entity's axes, so freezing turns
        // about those axes stays exact; the products of inertia are dropped.
        b.inertia = Vector3(std::max(inertia[0][0], 1e-6f), std::max(inertia[1][1], 1e-6f),
                            std::max(inertia[2][2], 1e-6f));
    }
    // With customCom set, com stays as it is while autoCom still follows the colliders.
    if (!b.customCom)
        b.com = b.autoCom;
}

void WorldImpl::RebuildBody(BodyState& b) {
    interestDirty = true;
    if (b.inWorld)
        WakeAround(b.rb.get());
    // Holds replaced shapes until this function returns, by which time neither the compound nor
    // the rigid body points to them.
    std::vector<ShapeBuild> retired;
    Rigidbody& r = *b.self;
    Transform& t = r.GetTransform();
    btRigidBody* rb = b.rb.get();
    // What stays in the shape, with fresh shapes and poses.
    std::vector<Collider*> usable;
    for (Collider* c : b.parts) {
        ColliderState& s = State(*c);
        ComputeLocalPose(s, b);
        s.host = nullptr;
        if (EnsureShape(s, true, retired))
            usable.push_back(c);
    }
    // Read before ComputeMass can change com; the velocity correction further down needs the old
    // point.
    Vector3 oldComWorld = ToGlm(rb->getCenterOfMassPosition());
    // The compound is rebuilt from scratch, so clear it before its shapes can go.
    if (b.compound) {
        while (b.compound->getNumChildShapes() > 0)
            b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    }
    b.shapeParts = usable;
    ComputeMass(b);
    btCollisionShape* shape = &emptyShape;
    b.info.parts = nullptr;
    b.info.single = nullptr;
    b.info.layerBits = 0;
    if (!usable.empty()) {
        ColliderState& first = State(*usable[0]);
        // One collider sitting on the centre of mass without rotation can be the body's shape as
        // it is. Otherwise a compound carries the offset, and once a body has a compound it keeps
        // using it.
        bool direct = !b.compound && usable.size() == 1 &&
                      NearlyIdentity(first.localPosition - b.com, first.localRotation);
        if (direct) {
            shape = first.build.shape.get();
            b.info.single = usable[0];
        } else {
            if (!b.compound) {
                b.compound =
                    std::make_unique<btCompoundShape>(true, static_cast<int>(usable.size()));
            }
            for (Collider* c : usable) {
                ColliderState& s = State(*c);
                // Child poses are relative to the centre of mass, which is the origin of the
                // Bullet body.
                b.compound->addChildShape(MakeTransform(s.localPosition - b.com, s.localRotation),
                                          s.build.shape.get());
            }
            shape = b.compound.get();
            b.info.parts = &b.shapeParts;
        }
        // Queries look at the union of the parts' layers: parts on layers 0 and 3 give bits 1 | 8
        // = 9. The collision group in ReAddBody comes from the body's entity alone.
        for (Collider* c : usable) {
            State(*c).host = rb;
            b.info.layerBits |= 1u << (c->GetEntity().Layer() & 31);
        }
    }
    b.info.solid = !usable.empty();
    bool readd = !b.inWorld;
    if (rb->getCollisionShape() != shape) {
        // Cached pair algorithms belong to the old shape: leave and re-enter the world.
        if (b.inWorld) {
            RemoveBody(rb);
            b.inWorld = false;
        }
        rb->setCollisionShape(shape);
        readd = true;
    }
    // Continuous collision for anything that moves more than its own half thickness in a
    // step; the swept sphere fits inside the shape.
    if (!usable.empty()) {
        // A shape whose box is 1 by 0.2 by 1 has a smallest half of 0.1, so continuous collision
        // starts beyond 0.1 per step with a sphere of 0.09. The floor of 0.001 matters for flat
        // shapes, because Bullet reads a threshold of zero as off.
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 half = (mx - mn) * 0.5f;
        float thinnest = std::max(std::min({half.x(), half.y(), half.z()}), 1e-3f);
        b.ccdThreshold = thinnest;
        b.ccdRadius = thinnest * 0.9f;
        rb->setCcdMotionThreshold(thinnest);
        rb->setCcdSweptSphereRadius(b.ccdRadius);
    } else {
        b.ccdThreshold = 0.0f;
        rb->setCcdMotionThreshold(0.0f);
    }
    // Must follow ComputeMass, whose inertia it scales by the mass.
    ApplyMassProperties(b);
    ApplyDamping(b, lastStep);
    // The entity's transform is the truth; keep the motion of the material.
    btTransform x = BodyTransform(b, t.Position(), t.Rotation());
    Vector3 newComWorld = ToGlm(x.getOrigin());
    // A spinning body has a different velocity at each point, so the linear velocity is carried
    // over to the new centre. With spin (0, 0, 2) and a shift of (1, 0, 0), the cross product adds
    // (0, 2, 0).
    btVector3 w = rb->getAngularVelocity();
    rb->setLinearVelocity(rb->getLinearVelocity() + w.cross(ToBt(newComWorld - oldComWorld)));
    rb->setCenterOfMassTransform(x);
    b.version = t.ChangeVersion();
    // Entering the world computes the broadphase box. A body that stays in has its box updated by
    // hand, since the pose or the shape may have changed.
    if (readd)
        ReAddBody(b);
    else if (b.layer != r.GetEntity().Layer())
        ReAddBody(b);
    else
        world.updateSingleAabb(rb);
    // Triggers are posed from the body's pose and com, so they come after both are final.
    PlaceTriggers(b);
    if (!b.kinematic)
        rb->activate(true);
    b.shapeDirty = false;
}

void WorldImpl::ApplyMassProperties(BodyState& b) {
    Rigidbody& r = *b.self;
    btRigidBody* rb = b.rb.get();
    bool kinematic = r.isKinematic;
    int flags = rb->getCollisionFlags();
    if (kinematic) {
        // Zero mass makes Bullet treat the body as immovable by forces. Its factors are reset to
        // full and its velocities cleared, so nothing from its time as a dynamic body remains.
        rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(0.0f, btVector3(0, 0, 0));
        rb->setLinearFactor(btVector3(1, 1, 1));
        rb->setAngularFactor(1.0f);
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet takes a mass of exactly zero to mean a static body, so a dynamic one gets a tiny
        // mass instead.
        float m = std::max(r.mass, 1e-7f);
        RigidbodyConstraints c = r.constraints;
        Vector3 inertia = b.inertia * m;
        // Freezing a turn is infinite inertia about that axis of the body.
        if (HasConstraint(c, RigidbodyConstraints::FreezeRotationX))
            inertia.x = 0.0f;
        if (HasConstraint(c, RigidbodyConstraints::FreezeRotationY))
            inertia.y = 0.0f;
        if (HasConstraint(c, RigidbodyConstraints::FreezeRotationZ))
            inertia.z = 0.0f;
        rb->setMassProps(m, ToBt(inertia));
        rb->setLinearFactor(
            btVector3(HasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                      HasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                      HasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
        // The two tests differ on purpose. FreezeRotationX alone (16) counts as some rotation
        // frozen, since 16 & 112 is not zero, but HasConstraint asks for all three bits, so the
        // angular factor stays 1. Bullet applies that factor along world axes, so single body axes
        // are frozen through the inertia instead.
        bool anyRotationFrozen =
            (c & RigidbodyConstraints::FreezeRotation) != RigidbodyConstraints::None;
        rb->setAngularFactor(HasConstraint(c, RigidbodyConstraints::FreezeRotation) ? 0.0f : 1.0f);
        // The implicit gyroscopic term divides by the inertia; frozen axes have none.
        int bodyFlags = rb->getFlags();
        if (anyRotationFrozen)
            bodyFlags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        else
            bodyFlags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        rb->setFlags(bodyFlags);
        // A body coming from kinematic still has sleeping disabled. It takes the forcing call to
        // leave that state; the ordinary setter ignores the request.
        if (rb->getActivationState() == DISABLE_DEACTIVATION)
            rb->forceActivationState(ACTIVE_TAG);
        // Recomputes the world-space tensor from the inertia just set, so that the next impulse
        // does not use the old one.
        rb->updateInertiaTensor();
        if (anyRotationFrozen) {
            // Drop the frozen parts of the current spin.
            Quaternion q = ToGlm(rb->getOrientation());
            // The constraints name the body's own axes, so the spin is turned into them, trimmed
            // and turned back.
            Vector3 local = glm::inverse(q) * ToGlm(rb->getAngularVelocity());
            if (HasConstraint(c, RigidbodyConstraints::FreezeRotationX))
                local.x = 0.0f;
            if (HasConstraint(c, RigidbodyConstraints::FreezeRotationY))
                local.y = 0.0f;
            if (HasConstraint(c, RigidbodyConstraints::FreezeRotationZ))
                local.z = 0.0f;
            rb->setAngularVelocity(ToBt(q * local));
        }
        // The factor is 0 on frozen axes, so speed already present along them is removed too.
        rb->setLinearVelocity(rb->getLinearVelocity() * rb->getLinearFactor());
    }
    // Stores the authored mass, not the clamped one. With the clamped value, a mass of 0 would
    // look like a new edit in SyncBody on every step.
    b.mass = r.mass;
    b.kinematic = kinematic;
    b.constraints = r.constraints;
    // Comes last, because it reads b.kinematic and Bullet turns the acceleration into a force with
    // the current mass.
    ApplyGravity(b);
}

void WorldImpl::ApplyGravity(BodyState& b) {
    btRigidBody* rb = b.rb.get();
    bool on = b.self->useGravity && !b.kinematic;
    if (on) {
        // The flag decides whether Bullet gives the body the world's gravity by itself, so it has
        // to agree with the value set beside it.
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(ToBt(gravity));
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
    // Stores the authored switch rather than the effective one, so a kinematic body with gravity
    // enabled does not look edited at each sync.
    b.gravity = b.self->useGravity;
}

void WorldImpl::ApplyDamping(BodyState& b, float step) {
    // The engine's drag scales velocity by 1 / (1 + drag * step) each step; Bullet scales
    // it by (1 - d)^step, so d follows from the step length.
    auto damping = [step](float drag) {
        // The negated comparisons also catch NaN, which would otherwise reach the power below.
        if (!(drag > 0.0f) || !(step > 0.0f))
            return 0.0f;
        // Solves (1 - d)^step = 1 / (1 + drag * step) for d. With drag 1 and step 0.5, d is 1 -
        // 1.5^-2 = 0.556, and 0.444^0.5 = 0.667 = 1 / 1.5 as wanted.
        return 1.0f - std::pow(1.0f + drag * step, -1.0f / step);
    };
    const Rigidbody& r = *b.self;
    b.rb->setDamping(damping(r.drag), damping(r.angularDrag));
    b.drag = r.drag;
    b.angularDrag = r.angularDrag;
    b.dampingStep = step;
}

void WorldImpl::MoveCenterOfMass(BodyState& b, const Vector3& com) {
    if (!b.created) {
        b.com = com;
        return;
    }
    if (b.com == com)
        return;
    btRigidBody* rb = b.rb.get();
    Vector3 pos;
    Quaternion rot;
    // The pose is read with the old com. After the assignment below, the same Bullet transform
    // would stand for a different entity position.
    EntityPose(b, pos, rot);
    Vector3 oldWorld = ToGlm(rb->getCenterOfMassPosition());
    b.com = com;
    if (!b.compound && !b.shapeParts.empty()) {
        // A single shape off its centre needs the compound from now on.
        b.shapeDirty = true;
        RebuildBody(b);
        return;
    }
    if (b.compound && rb->getCollisionShape() == b.compound.get()) {
        int n = static_cast<int>(b.shapeParts.size());
        // Each child shifts by the new offset. The compound's bounds are recomputed on the last
        // child alone, which saves doing it once per child.
        for (int i = 0; i < n; ++i) {
            ColliderState& s = State(*b.shapeParts[static_cast<std::size_t>(i)]);
            b.compound->updateChildTransform(
                i, MakeTransform(s.localPosition - b.com, s.localRotation), i == n - 1);
        }
    }
    // The entity stays where it was; just the point Bullet simulates about moves, and the linear
    // velocity is carried over to it as in RebuildBody.
    btTransform x = BodyTransform(b, pos, rot);
    Vector3 newWorld = ToGlm(x.getOrigin());
    btVector3 v =
        rb->getLinearVelocity() + rb->getAngularVelocity().cross(ToBt(newWorld - oldWorld));
    btVector3 w = rb->getAngularVelocity();
    rb->setCenterOfMassTransform(x);
    rb->setLinearVelocity(v);
    rb->setAngularVelocity(w);
    if (b.inWorld)
        world.updateSingleAabb(rb);
    if (!b.kinematic)
        rb->activate(true);
}

// Bullet does not carry these objects along, so this must run whenever the body's pose changes
// outside the solver and again after each step for the bodies written back.
void WorldImpl::PlaceTriggers(BodyState& b) {
    if (b.triggers.empty() || !b.rb)
        return;
    Vector3 p;
    Quaternion q;
    EntityPose(b, p, q);
    for (Collider* c : b.triggers) {
        ColliderState& s = State(*c);
        if (!s.object)
            continue;
        s.object->setWorldTransform(MakeTransform(p + q * s.localPosition, q * s.localRotation));
        if (s.object->getBroadphaseHandle())
            world.updateSingleAabb(s.object.get());
    }
}

// Finds the smallest half thickness among the body's triggers: halves of 0.5 and 0.2 give 0.2.
// Zero means that no trigger has a shape, and SyncBody takes it as nothing to sweep.
void WorldImpl::UpdateTriggerSweep(BodyState& b) {
    b.triggerSweep = 0.0f;
    for (Collider* c : b.triggers) {
        const ColliderState& s = State(*c);
        if (!s.object)
            continue;
        btVector3 mn, mx;
        s.object->getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 half = (mx - mn) * 0.5f;
        float thinnest = std::max(std::min({half.x(), half.y(), half.z()}), 1e-3f);
        if (b.triggerSweep <= 0.0f || thinnest < b.triggerSweep)
            b.triggerSweep = thinnest;
    }
}

void WorldImpl::WakePartners(const btCollisionObject* object) {
    const btBroadphaseProxy* proxy = object ? object->getBroadphaseHandle() : nullptr;
    if (!proxy)
        return;
    // Whatever rests on it touches it, so shares a pair with it since the step that brought
    // them together; walking those pairs is far cheaper than a search of the whole tree.
    WakeBodies wake;
    wake.skip = object;
    pairCache.ForEachPartner(proxy, [&](const btBroadphaseProxy* other) { wake.process(other); });
}

void WorldImpl::WakeAround(const btCollisionObject* object) {
    // The search uses the box stored in the proxy, so after a move the box has to be updated
    // before calling this.
    const btBroadphaseProxy* proxy = object ? object->getBroadphaseHandle() : nullptr;
    if (!proxy)
        return;
    // Resting contacts sit within a few millimetres; the box is widened a little past them.
    const btVector3 pad(0.05f, 0.05f, 0.05f);
    WakeBodies wake;
    wake.skip = object;
    broadphase.aabbTest(proxy->m_aabbMin - pad, proxy->m_aabbMax + pad, wake);
}

// --- The step ---

void WorldImpl::Step(float step) {
    // The order of the calls below is the contract of a step. Edits go in before Bullet runs,
    // transforms are written before contacts are gathered, and listeners run last, once nothing
    // here is still reading Bullet's results.
    lastStep = step;
    ++steps;
    Sync(step, true);
    SimulateWheels(step);
    // One substep of exactly the given length, so Bullet does not split or interpolate the step on
    // its own.
    world.stepSimulation(step, 1, step);
    WriteBack();
    GatherContacts();
    DeliverAll();
}

void WorldImpl::Sync(float step, bool fullStep) {
    // Flushing first means new bodies and colliders exist before they are compared. The second
    // flush below applies what the comparison queued, so Bullet sees it in this step.
    Flush();
    for (std::size_t i = 0; i < bodies.size(); ++i)
        SyncBody(*bodies[i], step, fullStep);
    // Looped by index because SyncCollider can deliver exits to listeners, and those may add or
    // remove colliders while the loop runs.
    for (std::size_t i = 0; i < colliders.size(); ++i)
        SyncCollider(*colliders[i]);
    Flush();
}

void WorldImpl::SyncBody(BodyState& b, float step, bool fullStep) {
    Rigidbody& r = *b.self;
    btRigidBody* rb = b.rb.get();
    Transform& t = *b.transform;
    bool readd = false;
    // Switching to or from kinematic changes how Bullet files the body, which it decides on entry,
    // so the body has to be added again.
    if (r.isKinematic != b.kinematic) {
        ApplyMassProperties(b);
        readd = true;
    } else if (r.mass != b.mass || r.constraints != b.constraints) {
        ApplyMassProperties(b);
        if (!b.kinematic)
            rb->activate(true);
    }
    if (r.useGravity != b.gravity) {
        ApplyGravity(b);
        if (!b.kinematic)
            rb->activate(true);
    }
    if (r.GetEntity().Layer() != b.layer)
        readd = true;
    if (fullStep && (r.drag != b.drag || r.angularDrag != b.angularDrag || step != b.dampingStep))
        ApplyDamping(b, step);
    // WriteBack stores the version after its own write, so a difference here means that something
    // else moved the transform.
    if (t.ChangeVersion() != b.version) {
        // Game code moved the entity: the body goes there (a kinematic one without
        // picking up speed from the jump).
        b.version = t.ChangeVersion();
        if (b.inWorld)
            WakePartners(rb);  // what rested on it at the old place
        btTransform x = BodyTransform(b, t.Position(), t.Rotation());
        // Bullet works out a kinematic body's velocity from the gap between these two poses;
        // setting both makes it zero. The move targets below set just the first for a kinematic
        // body, and so do produce a velocity.
        rb->setWorldTransform(x);
        rb->setInterpolationWorldTransform(x);
        if (!b.kinematic)
            rb->activate(true);
        if (b.inWorld && !readd)
            world.updateSingleAabb(rb);
        PlaceTriggers(b);
    }
    if (fullStep) {
        b.preLinear = rb->getLinearVelocity();
        b.preAngular = rb->getAngularVelocity();
        // A target that was not given keeps the current pose: with a position alone, the rotation
        // comes from EntityPose. The flags are cleared afterwards, so a target serves for one
        // step.
        if (b.movePosition || b.moveRotation) {
            Vector3 pos;
            Quaternion rot;
            EntityPose(b, pos, rot);
            if (b.movePosition)
                pos = b.targetPosition;
            if (b.moveRotation)
                rot = glm::normalize(b.targetRotation);
            btTransform x = BodyTransform(b, pos, rot);
            rb->setWorldTransform(x);
            if (b.kinematic) {
                // Bullet derives the kinematic velocity from the old and new poses.
                b.kinematicMoved = true;
            } else {
                if (b.inWorld)
                    WakePartners(rb);
                rb->setInterpolationWorldTransform(x);
                rb->activate(true);
            }
            b.movePosition = b.moveRotation = false;
        }
        b.fast = false;
        // Takes the smaller of the body's own threshold and that of its triggers, where zero means
        // there is none. A thin trigger can thus make a thick body count as fast.
        float thinnest = b.ccdThreshold;
        if (b.triggerSweep > 0.0f && (thinnest <= 0.0f || b.triggerSweep < thinnest))
            thinnest = b.triggerSweep;
        if (!b.kinematic && thinnest > 0.0f && rb->isActive()) {
            btVector3 v = rb->getLinearVelocity();
            // Compares squares to avoid a root. With a step of 0.02 and a thickness of 0.1 the
            // limit is 5 metres per second: at 6, 36 * 0.0004 = 0.0144 exceeds 0.01.
            if (v.length2() * step * step > thinnest * thinnest) {
                b.fast = true;
                b.stepStart = rb->getCenterOfMassPosition();
                b.stepVelocity = v;
            }
        }
    }
    // A body not yet in the world is left alone, since RebuildBody adds it with its current layer.
    if (readd && b.inWorld)
        ReAddBody(b);
}

void WorldImpl::SyncCollider(ColliderState& s) {
    // A pending collider is skipped because Place will read its current values anyway.
    if (!s.placed || s.pending)
        return;
    Collider& c = *s.self;
    Transform& t = *s.transform;
    bool moved = t.ChangeVersion() != s.version;
    int layer = c.GetEntity().Layer();
    bool triggerChanged = c.isTrigger != s.trigger;
    bool layerChanged = layer != s.layer;
    ShapeParams params = c.Params();
    bool paramsChanged = !(params == s.params) || c.center != s.center;
    if (!moved && !triggerChanged && !layerChanged && !paramsChanged)
        return;
    if (moved) {
        s.version = t.ChangeVersion();
        // The counters are compared first, so the climb through the parents is skipped for a plain
        // move. A new owner means leaving the old body and being placed afresh.
        if (OwnerMayHaveChanged(s) && FindOwnerFor(s) != s.body) {
            Unplace(c, true);
            MarkPending(c);
            return;
        }
        // Scale is built into the shape, so it cannot be changed by moving the object. Wheels have
        // no shape to rebuild.
        if (!s.wheel && t.LossyScale() != s.scale)
            s.shapeDirty = true;
    }
    if (triggerChanged) {
        // A solid becoming a trigger (or back) ends its contacts of the old kind.
        std::vector<ContactEvent> exits = TakeExits(s);
        std::vector<ListenerRef> heard =
            exits.empty() ? std::vector<ListenerRef>{} : ListenersOf(s);
        Unplace(c, true);
        MarkPending(c);
        for (ContactEvent& e : exits)
            Deliver(e, &c, &heard);
        return;
    }
    if (paramsChanged)
        s.shapeDirty = true;
    s.params = params;
    s.center = c.center;
    if (s.wheel) {
        s.layer = layer;
        return;
    }
    BodyState* b = s.body ? &State(*s.body) : nullptr;
    if (!b || s.trigger) {
        // A missing object means an earlier build gave no shape, so an edit gets another try
        // through Place.
        if (s.shapeDirty || layerChanged || !s.object) {
            // Rare edits: take it out and put it back in.
            Unplace(c, true);
            MarkPending(c);
            return;
        }
        // The trigger was moved within its body, so its stored offset is refreshed before it is
        // posed again.
        if (b) {
            ComputeLocalPose(s, *b);
            PlaceTriggers(*b);
        } else {
            Vector3 p;
            Quaternion q;
            ShapePose(c, p, q);
            // Bodies asleep on it or where it arrives would not notice otherwise.
            if (!s.trigger)
                WakePartners(s.object.get());
            // Bodies resting at the old place are woken through the pairs before the move, and
            // those at the new place after the box is updated. The explicit box update is needed
            // because the world is told not to refresh resting objects.
            s.object->setWorldTransform(MakeTransform(p, q));
            world.updateSingleAabb(s.object.get());
            if (!s.trigger)
                WakeAround(s.object.get());
        }
        return;
    }
    // Queries use the union of the parts' layers, so it is rebuilt from all of them; the old bit
    // may still be needed by another part.
    if (layerChanged) {
        s.layer = layer;
        b->info.layerBits = 0;
        for (Collider* part : b->shapeParts)
            b->info.layerBits |= 1u << (part->GetEntity().Layer() & 31);
    }
    // A collider on the body's own entity moves with it and keeps its local pose, so a plain move
    // needs no rebuild. On a child entity the move may have shifted it within the body.
    if (s.shapeDirty || paramsChanged || (moved && &c.GetEntity() != &b->self->GetEntity()))
        MarkBodyDirty(*b);
}

void WorldImpl::WriteBack() {
    for (BodyState* b : bodies) {
        if (!b->inWorld)
            continue;
        // A kinematic body follows its transform, so there is something to write back just when a
        // move target was used. A sleeping body has not moved and is skipped too.
        if (b->kinematic) {
            if (!b->kinematicMoved)
                continue;
            b->kinematicMoved = false;
        } else if (!b->rb->isActive()) {
            continue;
        }
        Vector3 pos;
        Quaternion rot;
        EntityPose(*b, pos, rot);
        Transform& t = *b->transform;
        t.SetPositionAndRotation(pos, rot);
        // Taken after the write, together with the versions of the colliders below. Otherwise the
        // next sync would read the simulation's own motion as a game edit, and would rebuild
        // bodies with colliders on child entities each step.
        b->version = t.ChangeVersion();
        // The colliders below moved with it; that is no news to the simulation.
        for (Collider* c : b->parts) {
            ColliderState& s = State(*c);
            s.version = s.transform->ChangeVersion();
        }
        for (Collider* c : b->triggers) {
            ColliderState& s = State(*c);
            s.version = s.transform->ChangeVersion();
        }
        for (WheelCollider* c : b->wheels) {
            ColliderState& s = State(*c);
            s.version = s.transform->ChangeVersion();
        }
        PlaceTriggers(*b);
    }
}

// --- Pair index ---

// --- DynamicsWorld ---

void DynamicsWorld::Indexed(btRigidBody* body, int sizeBefore) {
    // Bullet leaves static bodies out of this list, and kinematic ones are flagged static through
    // their zero mass. The index is stored just when the list grew and the body is its last entry.
    const int size = m_nonStaticRigidBodies.size();
    if (size > sizeBefore && m_nonStaticRigidBodies[size - 1] == body)
        body->setUserIndex3(size - 1);
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body);
    Indexed(body, before);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    Indexed(body, before);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    const int i = body->getUserIndex3();
    const int last = m_nonStaticRigidBodies.size() - 1;
    // The stored index is checked against the list before it is trusted. Removing B from A, B, C,
    // D swaps in D, giving A, D, C, and D's index is corrected. If the body is the last entry
    // itself, the -1 set below overrides that.
    if (i >= 0 && i <= last && m_nonStaticRigidBodies[i] == body) {
        m_nonStaticRigidBodies.swap(i, last);
        m_nonStaticRigidBodies[i]->setUserIndex3(i);
        m_nonStaticRigidBodies.pop_back();
    } else {
        m_nonStaticRigidBodies.remove(body);  // added some other way: search as Bullet does
    }
    body->setUserIndex3(-1);
    // Names the base class on purpose: the dynamics world's own version sends rigid bodies back to
    // removeRigidBody.
    btCollisionWorld::removeCollisionObject(body);
}

// --- PartnerPairCache ---

PartnerPairCache::Partners* PartnerPairCache::Find(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const int slot = object ? object->getUserIndex2() : -1;
    // The slot number lives on the collision object, so it is checked for range and then for
    // ownership. A number that belongs to another proxy gives null instead of that proxy's
    // partners.
    if (slot < 0 || slot >= static_cast<int>(slots_.size()))
        return nullptr;
    Partners& p = slots_[static_cast<std::size_t>(slot)];
    return p.owner == proxy ? &p : nullptr;
}

const PartnerPairCache::Partners* PartnerPairCache::Find(const btBroadphaseProxy* proxy) const {
    return const_cast<PartnerPairCache*>(this)->Find(proxy);
}

PartnerPairCache::Partners& PartnerPairCache::Make(btBroadphaseProxy* proxy) {
    if (Partners* p = Find(proxy))
        return *p;
    int slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<int>(slots_.size());
        // Growing the vector can move every element, so a Partners pointer or reference taken
        // earlier is invalid after this.
        slots_.emplace_back();
    }
    Partners& p = slots_[static_cast<std::size_t>(slot)];
    p.owner = proxy;
    p.list.clear();
    static_cast<btCollisionObject*>(proxy->m_clientObject)->setUserIndex2(slot);
    return p;
}

void PartnerPairCache::Release(btBroadphaseProxy* proxy) {
    Partners* p = Find(proxy);
    if (!p)
        return;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    p->owner = nullptr;
    p->list.clear();  // keeps its capacity for the next proxy
    // The slot number has to be read before it is reset on the next line, or the free list would
    // receive -1.
    free_.push_back(object->getUserIndex2());
    object->setUserIndex2(-1);
}

void PartnerPairCache::Erase(Partners* partners, const btBroadphaseProxy* other) {
    if (!partners)
        return;
    auto& list = partners->list;
    // The last entry fills the gap, so the order of partners is not kept.
    auto it = std::find(list.begin(), list.end(), other);
    if (it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
}

btBroadphasePair* PartnerPairCache::addOverlappingPair(btBroadphaseProxy* proxy0,
                                                       btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    // The base returns an existing pair for a duplicate and refuses filtered ones. Just a grown
    // count means a new pair, and so each partner is listed once.
    if (getNumOverlappingPairs() > before) {
        // Both first: making the second list may move the first.
        Make(proxy0);
        Make(proxy1);
        Find(proxy0)->list.push_back(proxy1);
        Find(proxy1)->list.push_back(proxy0);
    }
    return pair;
}

void* PartnerPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                              btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    // The lists change just when the base removed something, which keeps them equal to the real
    // set of pairs.
    if (getNumOverlappingPairs() < before) {
        Erase(Find(proxy0), proxy1);
        Erase(Find(proxy1), proxy0);
    }
    return info;
}

void PartnerPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (proxy == leaving_)
        return;
    const Partners* p = Find(proxy);
    if (!p)
        return;
    // Cleaning frees a pair's cached algorithm but keeps the pair, so the list is not changed
    // while it is walked.
    for (btBroadphaseProxy* other : p->list) {
        if (btBroadphasePair* pair = findPair(proxy, other))
            cleanOverlappingPair(*pair, dispatcher);
    }
}

void PartnerPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                             btDispatcher* dispatcher) {
    Partners* p = Find(proxy);
    if (p) {
        // The leaving proxy's own list is emptied from the back; only the partners' lists
        // need searching.
        while (!p->list.empty()) {
            // Popped before the removal, and the base version is called, so nothing edits this
            // list from elsewhere during the loop. No slots are created here either, so p stays
            // valid.
            btBroadphaseProxy* other = p->list.back();
            p->list.pop_back();
            btHashedOverlappingPairCache::removeOverlappingPair(proxy, other, dispatcher);
            Erase(Find(other), proxy);
        }
    }
    Release(proxy);
}

std::size_t PartnerPairCache::PartnerCount(const btBroadphaseProxy* proxy) const {
    const Partners* p = Find(proxy);
    return p ? p->list.size() : 0;
}

std::uint32_t* PairIndex::Find(std::uint64_t key) {
    if (keys_.empty())
        return nullptr;
    // Sizes are powers of two, so the mask wraps the probe around the end. Insert keeps at least
    // half of the table empty, so the loop ends at a zero key at the latest; for the same reason
    // zero cannot be used as a key.
    std::size_t mask = keys_.size() - 1;
    for (std::size_t i = Slot(key);; i = (i + 1) & mask) {
        if (keys_[i] == key)
            return &values_[i];
        if (keys_[i] == 0)
            return nullptr;
    }
}

void PairIndex::Grow() {
    std::vector<std::uint64_t> oldKeys = std::move(keys_);
    std::vector<std::uint32_t> oldValues = std::move(values_);
    std::size_t size = oldKeys.empty() ? 64 : oldKeys.size() * 2;
    keys_.assign(size, 0);
    values_.assign(size, 0);
    shift_ = 64;
    // Lowers the shift once per doubling, so that Slot keeps as many top bits as the size needs:
    // 64 slots take six turns and give 58, which yields 0 to 63.
    for (std::size_t s = size; s > 1; s >>= 1)
        --shift_;
    count_ = 0;
    // Every entry is inserted afresh because its slot depends on the shift. Insert counts them
    // again, hence the reset above, and does not grow in turn because the new table is twice the
    // old.
    for (std::size_t i = 0; i < oldKeys.size(); ++i) {
        if (oldKeys[i] != 0)
            Insert(oldKeys[i], oldValues[i]);
    }
}

void PairIndex::Insert(std::uint64_t key, std::uint32_t value) {
    // Grows before the table would be more than half full. With 64 slots, the 32nd entry gives 64
    // and fits, while the 33rd gives 66 and doubles the table. An empty table gets its first 64
    // slots the same way.
    if ((count_ + 1) * 2 > keys_.size())
        Grow();
    std::size_t mask = keys_.size() - 1;
    for (std::size_t i = Slot(key);; i = (i + 1) & mask) {
        // A key already present has its value replaced and the count stays the same.
        if (keys_[i] == 0 || keys_[i] == key) {
            if (keys_[i] == 0)
                ++count_;
            keys_[i] = key;
            values_[i] = value;
            return;
        }
    }
}

void PairIndex::Erase(std::uint64_t key) {
    if (keys_.empty())
        return;
    std::size_t mask = keys_.size() - 1;
    std::size_t i = Slot(key);
    while (keys_[i] != key) {
        if (keys_[i] == 0)
            return;
        i = (i + 1) & mask;
    }
    // Backward-shift deletion keeps every probe chain unbroken.
    std::size_t hole = i;
    for (std::size_t j = (hole + 1) & mask; keys_[j] != 0; j = (j + 1) & mask) {
        std::size_t home = Slot(keys_[j]);
        // An entry may fill the hole unless its home lies after the hole and up to j, going round
        // the end. With the hole at 5 and j at 7, home 4 moves and home 6 stays. With the hole at
        // 63 and j at 1, home 62 moves and home 0 stays.
        bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
        if (movable) {
            keys_[hole] = keys_[j];
            values_[hole] = values_[j];
            hole = j;
        }
    }
    // The hole is now the last gap of the chain, so clearing it does not cut off any later entry.
    keys_[hole] = 0;
    --count_;
}

}  // namespace physics_detail
}  // namespace ck
