#pragma once
// Bullet glue shared by the physics sources. Game code never includes this header.
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/layers.hpp"
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics_types.hpp"

namespace ck {

class Collider;
class Component;
class ContactListener;
class PhysicsWorld;
class Rigidbody;
class Transform;
class WheelCollider;

namespace physics_detail {

// Contacts closer than this count as touching (resting bodies hover around zero).
inline constexpr float kTouchTolerance = 0.01f;
// Bullet multiplies the frictions of a pair; this gives 0.6 between any two colliders.
inline constexpr float kObjectFriction = 0.7745967f;

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 ToGlm(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion ToGlm(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline btTransform MakeTransform(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}

// The authored values a shape is built from; compared every step to notice edits.
struct ShapeParams {
    float v[6] = {0, 0, 0, 0, 0, 0};
    const void* source = nullptr;
    std::uint32_t version = 0;
    bool flag = false;
    bool operator==(const ShapeParams&) const = default;
};

// A built shape and what it needs to stay valid.
struct ShapeBuild {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;  // read by triangle-mesh shapes
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    float volume = 0.0f;
    Vector3 massCenter{0.0f};  // centre of the volume in the shape's frame
};

enum class ObjectKind : std::uint8_t { Static, Body, Trigger, Query };

// The user pointer of every collision object the world owns.
struct PhysObject {
    ObjectKind kind = ObjectKind::Static;
    Rigidbody* body = nullptr;                      // the body it moves with
    Collider* single = nullptr;                     // its only collider
    const std::vector<Collider*>* parts = nullptr;  // compound children, in child order
    std::uint32_t layerBits = 0;                    // layers of its colliders, for queries
    bool solid = true;                              // false for a body without colliders

    Collider* At(int childIndex) const {
        if (parts) {
            return (childIndex >= 0 && childIndex < static_cast<int>(parts->size()))
                       ? (*parts)[static_cast<std::size_t>(childIndex)]
                       : nullptr;
        }
        return single;
    }
};

// What a query may report.
struct QueryFilter {
    std::uint32_t mask = kAllLayers;
    bool triggers = true;
    bool onlyTriggers = false;
    const Rigidbody* ignoreBody = nullptr;

    bool Accepts(const btCollisionObject* o) const {
        auto* info = static_cast<const PhysObject*>(o->getUserPointer());
        if (!info || info->kind == ObjectKind::Query || !info->solid)
            return false;
        if (!(info->layerBits & mask))
            return false;
        bool isTrigger = !o->hasContactResponse();
        if ((isTrigger && !triggers) || (onlyTriggers && !isTrigger))
            return false;
        return !(ignoreBody && info->body == ignoreBody);
    }
    bool Accepts(const btBroadphaseProxy* proxy) const {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    // The collider a hit names, when its own layer is wanted too.
    Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;
};

struct RayResult {
    Collider* collider = nullptr;
    float distance = 0.0f;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
};

struct ListenerRef {
    Component* component;
    ContactListener* listener;
};

struct ColliderState {
    Collider* self = nullptr;
    Transform* transform = nullptr;
    std::uint32_t id = 0;     // never reused: contact pairs are keyed by it
    bool registered = false;  // between OnEnable and OnDisable in a running scene
    bool pending = false;     // waiting to be placed
    bool placed = false;      // in the simulation
    bool wheel = false;
    int worldIndex = -1;
    Rigidbody* body = nullptr;  // owner while placed on a body
    // The hierarchy and body registrations the owner was found under: while both stay, a
    // move cannot have changed it.
    std::uint64_t ownerHierarchy = 0;
    std::uint64_t ownerBodies = 0;
    bool onBodyShape = false;  // the shape was built for a body (meshes become hulls)
    bool shapeDirty = true;
    bool hasShape = false;
    ShapeBuild build;
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
    const btCollisionObject* host = nullptr;    // the object that carries the shape
    PhysObject info;
    // Pose of the shape relative to the owner body's entity (position, rotation, no scale).
    Vector3 localPosition{0.0f};
    Quaternion localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // What the simulation last applied.
    ShapeParams params;
    Vector3 center{0.0f};
    Vector3 scale{1.0f};
    bool trigger = false;
    int layer = 0;
    std::uint32_t version = 0;
    // Contacts.
    std::vector<std::uint32_t> pairs;
    std::vector<ListenerRef> listeners;
    std::uint64_t listenerGeneration = ~std::uint64_t{0};
    Rigidbody* listenerBody = nullptr;
    bool listenersKnown = false;
    std::uint32_t queryStamp = 0;
};

struct BodyState {
    Rigidbody* self = nullptr;
    Transform* transform = nullptr;
    bool registered = false;
    bool pending = false;
    bool created = false;
    bool inWorld = false;
    int worldIndex = -1;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    PhysObject info;
    std::vector<Collider*> parts;       // solid colliders, in the order they joined
    std::vector<Collider*> shapeParts;  // those in the simulated shape, in child order
    std::vector<Collider*> triggers;
    std::vector<WheelCollider*> wheels;
    bool shapeDirty = true;
    Vector3 com{0.0f};
    Vector3 autoCom{0.0f};  // computed from the colliders
    bool customCom = false;
    Vector3 inertia{1.0f};  // for mass 1; scaled by the mass when applied
    // What the simulation last applied.
    float mass = -1.0f;
    float drag = -1.0f;
    float angularDrag = -1.0f;
    float dampingStep = -1.0f;
    bool gravity = true;
    bool kinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    int layer = -1;
    std::uint32_t version = 0;
    // MovePosition / MoveRotation targets for the next step.
    bool movePosition = false;
    bool moveRotation = false;
    Vector3 targetPosition{0.0f};
    Quaternion targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool kinematicMoved = false;
    // Velocities at the start of the step: contact reports give the approach speed, not
    // what is left after the solver stopped the bodies.
    btVector3 preLinear{0, 0, 0};
    btVector3 preAngular{0, 0, 0};
    // Fast bodies sweep their step for the hits continuous collision skips.
    float ccdThreshold = 0.0f;
    float ccdRadius = 0.0f;
    // The same for its trigger colliders, which continuous collision does not move with.
    float triggerSweep = 0.0f;
    bool fast = false;
    btVector3 stepStart{0, 0, 0};
    btVector3 stepVelocity{0, 0, 0};
};

// Open-addressing map from a contact pair's key to its slot.
class PairIndex {
  public:
    std::uint32_t* Find(std::uint64_t key);
    void Insert(std::uint64_t key, std::uint32_t value);
    void Erase(std::uint64_t key);
    std::size_t Size() const { return count_; }

  private:
    std::size_t Slot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void Grow();
    std::vector<std::uint64_t> keys_;  // 0 = empty
    std::vector<std::uint32_t> values_;
    std::size_t count_ = 0;
    int shift_ = 64;
};

struct PairRecord {
    std::uint64_t key = 0;
    Collider* a = nullptr;  // the lower id
    Collider* b = nullptr;
    std::uint32_t stamp = 0;
    std::uint32_t serial = 0;
    bool interestDirty = true;
    int interested = 0;  // objects with listeners
    std::uint64_t interestGeneration = ~std::uint64_t{0};
    std::int32_t event = -1;  // this step's event, while gathering
    bool trigger = false;
    bool used = false;
};

enum class ContactPhase : std::uint8_t { Enter, Stay, Exit };

struct SyntheticContact {
    Vector3 point{0.0f};
    Vector3 normalTowardA{0.0f, 1.0f, 0.0f};
};

struct ContactEvent {
    ContactPhase phase = ContactPhase::Enter;
    bool trigger = false;
    std::uint32_t slot = 0;
    std::uint32_t serial = 0;
    Ref<Collider> a;
    Ref<Collider> b;
    const btPersistentManifold* manifolds[4] = {nullptr, nullptr, nullptr, nullptr};
    int manifoldCount = 0;
    bool hasSynthetic = false;
    SyntheticContact synthetic;
    bool haveA = false;
    bool haveB = false;
    Collision forA;  // what a's listeners get
    Collision forB;
};

// The broadphase's pair cache, knowing each proxy's partners. Bullet's own finds the pairs
// of a leaving object by walking every pair in the world (twice), so removing one object cost
// as much as all the world's pairs; this walks only the object's own.
class PartnerPairCache final : public btHashedOverlappingPairCache {
  public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                               btDispatcher* dispatcher) override;

    // Names the proxy the collision world is about to destroy (nullptr afterwards). Its
    // removal cleans each of its pairs as it removes them, so the clean pass the world makes
    // first would only find every pair a second time.
    void SetLeaving(const btBroadphaseProxy* proxy) { leaving_ = proxy; }

    // How many proxies are paired with `proxy`.
    std::size_t PartnerCount(const btBroadphaseProxy* proxy) const;
    template <class Fn>
    void ForEachPartner(const btBroadphaseProxy* proxy, Fn&& fn) const {
        if (const Partners* p = Find(proxy)) {
            for (const btBroadphaseProxy* other : p->list)
                fn(other);
        }
    }

  private:
    struct Partners {
        const btBroadphaseProxy* owner = nullptr;
        std::vector<btBroadphaseProxy*> list;
    };
    // The list of `proxy`, found through its collision object's second user index.
    Partners* Find(const btBroadphaseProxy* proxy);
    const Partners* Find(const btBroadphaseProxy* proxy) const;
    Partners& Make(btBroadphaseProxy* proxy);
    void Release(btBroadphaseProxy* proxy);
    static void Erase(Partners* partners, const btBroadphaseProxy* other);

    std::vector<Partners> slots_;
    std::vector<int> free_;
    const btBroadphaseProxy* leaving_ = nullptr;
};

// Bullet's dynamics world, where each moving body knows its place in the world's list of
// them (its third user index): Bullet searched that list from the start to take a body out,
// so removing a hundred bodies at once cost a hundred walks of it. The list's order stays
// exactly Bullet's own (the last one fills the hole).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

  private:
    void Indexed(btRigidBody* body, int sizeBefore);
};

// Everything the world owns. Also the broadphase filter: layers, no static pairs, no pairs
// within one body.
struct WorldImpl final : public btOverlapFilterCallback {
    WorldImpl();
    ~WorldImpl() override;
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

    // --- Registration (components call these). ---
    void Register(Collider& c);
    void Resync(Collider& c);  // a setter changed an authored value
    void Unregister(Collider& c);
    void Register(Rigidbody& r);
    void Unregister(Rigidbody& r);
    void Flush();
    void MarkPending(Collider& c);
    void MarkBodyDirty(BodyState& b);

    // --- Placement. ---
    Rigidbody* FindOwner(const Collider& c) const;
    // FindOwner, remembering under which hierarchy it was asked.
    Rigidbody* FindOwnerFor(ColliderState& s);
    // False while neither the hierarchy nor the set of bodies changed since FindOwnerFor.
    bool OwnerMayHaveChanged(const ColliderState& s) const;
    std::uint64_t bodyRegistrations = 1;  // bumped when a body comes or goes
    void Place(Collider& c);
    void ComputeLocalPose(ColliderState& s, const BodyState& b) const;
    void Unplace(Collider& c, bool keepPairs);
    void CreateBody(Rigidbody& r);
    void RebuildBody(BodyState& b);
    bool EnsureShape(ColliderState& s, bool onBody, std::vector<ShapeBuild>& retired);
    void AddObject(btCollisionObject* object, int layer);
    void RemoveObject(btCollisionObject* object);
    void RemoveBody(btRigidBody* rb);
    void ReAddBody(BodyState& b);
    // Takes the constraints on a body out of the world before the body goes.
    void DetachJoints(btRigidBody& rb);
    void ApplyMassProperties(BodyState& b);
    void ApplyDamping(BodyState& b, float step);
    void ApplyGravity(BodyState& b);
    void ComputeMass(BodyState& b);
    void MoveCenterOfMass(BodyState& b, const Vector3& com);
    void PlaceTriggers(BodyState& b);
    void UpdateTriggerSweep(BodyState& b);
    // Wakes the bodies whose boxes meet the object's: Bullet leaves a sleeping body resting
    // on whatever was under it even after that is gone or has moved.
    void WakeAround(const btCollisionObject* object);
    // The same for an object leaving or moving away from where it lay: wakes the bodies it
    // shares a broadphase pair with.
    void WakePartners(const btCollisionObject* object);
    btTransform BodyTransform(const BodyState& b, const Vector3& position,
                              const Quaternion& rotation) const;
    // The entity pose a body's simulated transform stands for.
    void EntityPose(const BodyState& b, Vector3& position, Quaternion& rotation) const;
    // World pose of a collider's shape from its entity's transform.
    static void ShapePose(const Collider& c, Vector3& position, Quaternion& rotation);
    std::uint32_t MaskFor(int layer) const { return layerMasks[layer & 31]; }

    // --- The step. ---
    void Step(float step);
    void Sync(float step, bool fullStep);
    void SyncBody(BodyState& b, float step, bool fullStep);
    void SyncCollider(ColliderState& s);
    void WriteBack();
    void SimulateWheels(float step);
    void SimulateWheelsOf(BodyState& b, float step);

    // --- Contacts. ---
    const std::vector<ListenerRef>& ListenersOf(ColliderState& s);
    void Touch(Collider* c0, Collider* c1, const btPersistentManifold* manifold,
               const SyntheticContact* synthetic);
    void GatherContacts();
    // Marks each collision object whose colliders have listeners (its user index), so
    // contact gathering passes the others by without looking further.
    void RefreshInterest();
    void SweepFastBodies();
    void BuildRecords(ContactEvent& e);
    void BuildRecord(const ContactEvent& e, bool sideA, Collision& out);
    // `leaving`, when set, hears through `leavingListeners`: a collider that has left its
    // body since its exits were taken still reports to that body's entity.
    void Deliver(ContactEvent& e, const Collider* leaving = nullptr,
                 const std::vector<ListenerRef>* leavingListeners = nullptr);
    void DeliverAll();
    void RemovePair(std::uint32_t slot);
    // Ends every pair of a collider and returns their exits, for sending once the caller
    // is done changing the world.
    std::vector<ContactEvent> TakeExits(ColliderState& s);

    // --- Queries. ---
    bool HitsTriggers(QueryTriggerInteraction q) const {
        return q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    }
    float RayLength(const btVector3& from, float maxDistance) const;
    // The nearest hit along a unit direction within length; `oneSided` lets rays through
    // mesh triangles seen from behind.
    bool CastRay(const btVector3& from, const btVector3& dir, float length,
                 const QueryFilter& filter, bool oneSided, RayResult& out);

    // Bullet, in the order it must be torn down (reverse).
    btDefaultCollisionConfiguration configuration;
    // A sphere against a box has a closed form; the default pairs them through the general
    // convex test, about ten times the work, for the most common pair of a casual game (a
    // ball on the ground).
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
    btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
    btCollisionDispatcher dispatcher{&configuration};
    PartnerPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btEmptyShape emptyShape;
    btSphereShape querySphere{1.0f};
    btCollisionObject queryObject;
    PhysObject queryInfo;

    // Settings.
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    float sleepThreshold = 0.4f;
    std::uint32_t layerMasks[32];

    std::vector<BodyState*> bodies;
    std::vector<ColliderState*> colliders;
    std::vector<RefBase> pendingBodies;
    std::vector<RefBase> pendingColliders;
    std::vector<BodyState*> dirtyBodies;
    // What a flush works through while the lists above fill again; swapped, so neither
    // loses its storage.
    std::vector<RefBase> flushBodies;
    std::vector<RefBase> flushColliders;
    std::vector<BodyState*> flushDirty;
    bool anyPending = false;
    bool flushing = false;
    std::uint32_t nextColliderId = 1;
    long long steps = 0;
    float lastStep = 0.02f;

    // Contact pairs.
    std::vector<PairRecord> pairs;
    std::vector<std::uint32_t> freePairs;
    PairIndex pairIndex;
    std::uint32_t stamp = 0;
    std::uint32_t serial = 0;
    bool interestDirty = true;
    int interested = 0;  // objects with listeners
    std::uint64_t interestGeneration = ~std::uint64_t{0};
    std::vector<ContactEvent> events;
    std::uint32_t queryStamp = 0;
    std::vector<std::pair<float, const btCollisionObject*>> rayCandidates;
};

// The world of the running engine, made on first use.
WorldImpl& World();
// The world when one exists, else nullptr (does not make one).
WorldImpl* FindWorld();

}  // namespace physics_detail
}  // namespace ck
