// Queries and settings: rays, sphere casts and overlaps against the world's colliders, and
// the sweeps that let fast bodies report what continuous collision skips.
#include "engine/physics/physics.hpp"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/entity.hpp"
#include "engine/core/errors.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_internal.hpp"
#include "engine/physics/rigidbody.hpp"

namespace ck {
namespace physics_detail {
namespace {

// Bullet hands over no shape info for a hit on a shape without parts, and -1 stands for that. For
// a child of a compound it puts the child's number in m_triangleIndex, which is what ColliderOf
// needs to tell apart the colliders of one body.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

// Shared by the ray and sphere casts, so the fields of a RaycastHit are filled alike. The distance
// is in world units: callers that hold a fraction multiply it by the cast length first.
void FillHit(RaycastHit& hit, Collider* c, const btVector3& point, const btVector3& normal,
             float distance) {
    hit.point = ToGlm(point);
    // A zero normal is passed on as it is, because normalizing it would divide by zero and yield
    // NaN.
    hit.normal = ToGlm(normal.length2() > 0 ? normal.normalized() : normal);
    hit.distance = distance;
    hit.collider = Ref<Collider>(c);
    hit.rigidbody = Ref<Rigidbody>(State(*c).body);
    hit.entity = Ref<Entity>(&c->GetEntity());
}

// Takes Bullet's hits for one object at a time in CastRay, which seeds m_closestHitFraction with
// the best hit so far. The value returned from addSingleResult becomes the limit for further hits,
// so a refused hit returns the old limit and hides nothing behind it.
struct ClosestRay final : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        if (r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        // The broadphase filter sees whole objects only. The layer of the particular collider is
        // checked here, before the limit is lowered.
        Collider* c = filter.ColliderOf(r.m_collisionObject, ChildIndex(r.m_localShapeInfo));
        if (!c)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        // A local normal is only rotated into the world, not translated, since it is a direction.
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Objects whose boxes the ray crosses, with the distance at which it enters each box. Only
// the broadphase's own data is read here; filters wait until an object's turn comes.
struct RayCandidates final : btBroadphaseRayCallback {
    btVector3 from{0, 0, 0};
    std::vector<std::pair<float, const btCollisionObject*>>* out = nullptr;

    // Fills the fields that Bullet's tree walk reads from the callback. The direction is
    // normalized first, so the lambda values are world distances and not fractions of the ray. The
    // out list has to be set before the broadphase calls process.
    RayCandidates(const btVector3& start, const btVector3& end) : from(start) {
        btVector3 dir = (end - start).normalized();
        for (int i = 0; i < 3; ++i) {
            // An axis the ray does not move along gets a large finite inverse instead of infinity.
            // With the origin exactly on a box face, process would otherwise multiply zero by
            // infinity and get NaN.
            m_rayDirectionInverse[i] =
                dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = dir.dot(end - start);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // Clips the ray to the box one axis at a time. From the origin along +x, a box spanning 3
        // to 5 in x and -1 to 1 in y and z gives enter 3 and leave 5. Starting enter at 0 makes a
        // box around the ray's origin sort first, with distance 0.
        float enter = 0.0f;
        float leave = m_lambda_max;
        for (int i = 0; i < 3; ++i) {
            float a = (proxy->m_aabbMin[i] - from[i]) * m_rayDirectionInverse[i];
            float b = (proxy->m_aabbMax[i] - from[i]) * m_rayDirectionInverse[i];
            enter = std::max(enter, std::min(a, b));
            leave = std::min(leave, std::max(a, b));
        }
        if (enter <= leave)
            out->emplace_back(enter, static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Exact rays against boxes and spheres; Bullet's general convex cast does the rest. A ray
// that starts inside a shape does not hit it.
struct RayHit {
    float distance;
    btVector3 normal;
};

// Moves the ray into the box's own space and clips it against three pairs of faces. From (-5, 0,
// 0) along +x, a box with half extents of 1 gives 4 and 6 on the x axis, so the hit is at 4 with
// normal (-1, 0, 0). The hit is written only on success.
bool RayBox(const btVector3& from, const btVector3& dir, const btTransform& pose,
            const btVector3& half, float best, RayHit& hit) {
    const btMatrix3x3& basis = pose.getBasis();
    // Multiplying a vector by the basis from the left applies the transpose, which for a rotation
    // is the inverse.
    btVector3 p = (from - pose.getOrigin()) * basis;  // rotated into the box
    btVector3 d = dir * basis;
    // Unlike in RayCandidates, enter starts far below zero, so that a start inside the box leaves
    // it negative and the check after the loop can refuse it.
    float enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    float side = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces misses if it runs outside them. Between them the
        // axis sets no limit, and the division below must be skipped.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(p[i]) > half[i])
                return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float a = (-half[i] - p[i]) * inv;
        float b = (half[i] - p[i]) * inv;
        float near = std::min(a, b), far = std::max(a, b);
        // The face entered last is the one the ray really strikes, so its axis gives the normal.
        // The sign is against the motion: moving towards +x strikes the -x face.
        if (near > enter) {
            enter = near;
            axis = i;
            side = d[i] > 0 ? -1.0f : 1.0f;
        }
        leave = std::min(leave, far);
    }
    // No axis means that every component of the direction was too small to use. A hit exactly at
    // best still counts, only a farther one is refused.
    if (axis < 0 || enter > leave || enter < 0.0f || enter > best)
        return false;
    btVector3 n(0, 0, 0);
    n[axis] = side;
    hit.distance = enter;
    hit.normal = basis * n;
    return true;
}

// Solves t² + 2bt + c = 0 for the nearer root, which holds only when dir has unit length. With
// radius 1, from (-5, 0, 0) along +x to a sphere at the origin, b is -5, c is 24 and disc is 1, so
// t is 5 - 1 = 4.
bool RaySphere(const btVector3& from, const btVector3& dir, const btVector3& centre, float radius,
               float best, RayHit& hit) {
    btVector3 m = from - centre;
    float b = m.dot(dir);
    float c = m.length2() - radius * radius;
    // The start lies outside and the sphere's centre is behind it, so no root can be ahead.
    if (c > 0.0f && b > 0.0f)
        return false;
    float disc = b * b - c;
    if (disc < 0.0f || c <= 0.0f)  // a miss, or starting inside
        return false;
    float t = -b - std::sqrt(disc);
    if (t < 0.0f || t > best)
        return false;
    hit.distance = t;
    // The offset from the centre to the hit point is one radius long, so this division already
    // makes a unit normal.
    hit.normal = (m + dir * t) / radius;
    return true;
}

// A primitive shape the exact tests know; false for anything else.
bool RayPrimitive(const btCollisionShape* shape, const btTransform& pose, const btVector3& from,
                  const btVector3& dir, float best, bool& known, RayHit& hit) {
    // The known flag separates a certain miss from a shape not handled here. CastRay skips
    // Bullet's own test after a miss with known set, and falls back to it when known is false.
    known = true;
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            // Bullet stores a box shrunk by its collision margin. The extents with margin give the
            // box's full size.
            return RayBox(from, dir, pose,
                          static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), best,
                          hit);
        case SPHERE_SHAPE_PROXYTYPE:
            return RaySphere(from, dir, pose.getOrigin(),
                             static_cast<const btSphereShape*>(shape)->getRadius(), best, hit);
        default:
            known = false;
            return false;
    }
}

// Collects hits along the entire ray for RaycastAll. The closest fraction is returned unchanged
// each time, since lowering it would make Bullet drop whatever lies beyond the first hit. The hits
// stay in the order of discovery and the caller sorts them.
struct AllRays final : btCollisionWorld::RayResultCallback {
    struct Hit {
        Collider* collider;
        float fraction;
        btVector3 normal;
    };
    QueryFilter filter;
    std::vector<Hit> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        Collider* c = filter.ColliderOf(r.m_collisionObject, ChildIndex(r.m_localShapeInfo));
        if (!c)
            return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        // One hit per collider: the nearest (a mesh reports every triangle it crosses).
        for (Hit& h : hits) {
            if (h.collider == c) {
                if (r.m_hitFraction < h.fraction) {
                    h.fraction = r.m_hitFraction;
                    h.normal = n;
                }
                return m_closestHitFraction;
            }
        }
        hits.push_back(Hit{c, r.m_hitFraction, n});
        return m_closestHitFraction;
    }
};

// With all unset it keeps just the nearest accepted hit and shortens the sweep as it goes. With
// all set it keeps the nearest hit of each collider and leaves the sweep at full length. Callers
// use the hit point as a world position without transforming it.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    struct Hit {
        Collider* collider;
        float fraction;
        btVector3 point;
        btVector3 normal;
    };
    QueryFilter filter;
    bool all = false;  // every hit, not only the nearest
    // A shape the sphere already touches at the start is reported at fraction 0. SphereCast leaves
    // such shapes out, while the sweeps for fast bodies turn this off because a touch at the start
    // of the step counts for them.
    bool skipStartOverlaps = true;
    std::vector<Hit> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        if (skipStartOverlaps && r.m_hitFraction <= 0.0f)
            return m_closestHitFraction;
        if (!all && r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        Collider* c = filter.ColliderOf(r.m_hitCollisionObject, ChildIndex(r.m_localShapeInfo));
        if (!c)
            return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        // This branch must not touch m_closestHitFraction, or colliders farther along the sweep
        // would be lost.
        if (all) {
            for (Hit& h : hits) {
                if (h.collider == c) {
                    if (r.m_hitFraction < h.fraction)
                        h = Hit{c, r.m_hitFraction, r.m_hitPointLocal, n};
                    return m_closestHitFraction;
                }
            }
            hits.push_back(Hit{c, r.m_hitFraction, r.m_hitPointLocal, n});
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        // Replacing the content keeps the list at one entry, so hits[0] is the nearest hit.
        hits.assign(1, Hit{c, r.m_hitFraction, r.m_hitPointLocal, n});
        return r.m_hitFraction;
    }
};

// Lends a sweep the hit list of the one before, so fast bodies sweeping every step
// allocate nothing once the list has grown.
class ReusedHits {
  public:
    // Declare this after the sweep it serves: it is then destroyed first, while the sweep's list
    // still exists to be handed back. The spare list is shared by all uses without a lock, so the
    // sweeps have to stay on one thread.
    explicit ReusedHits(SweepCallback& sweep) : sweep_(sweep) { sweep_.hits.swap(Spare()); }
    ~ReusedHits() {
        // Clearing keeps the capacity, so the next sweep begins with an empty list that already
        // has room.
        sweep_.hits.clear();
        sweep_.hits.swap(Spare());
    }
    ReusedHits(const ReusedHits&) = delete;
    ReusedHits& operator=(const ReusedHits&) = delete;

  private:
    static std::vector<SweepCallback::Hit>& Spare() {
        static std::vector<SweepCallback::Hit> spare;
        return spare;
    }
    SweepCallback& sweep_;
};

// Writes each overlapping collider once, either into a growing list or into a caller's array of
// fixed capacity. Setting grow selects the list, and capacity is then ignored.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* query = nullptr;
    Collider** out = nullptr;
    int capacity = 0;
    std::vector<Collider*>* grow = nullptr;
    int count = 0;
    std::uint32_t stamp = 0;

    // Once the array is full, needsCollision turns down the remaining objects, so no more shape
    // tests are made for them.
    bool Full() const { return !grow && count >= capacity; }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return !Full() && filter.Accepts(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        // Bullet can also report points where the shapes are near but still apart. Those have a
        // positive distance and are no overlap; an exact touch at distance 0 is.
        if (Full() || cp.getDistance() > 0.0f)
            return 0;
        // The query object may come as either side of the pair. The collider and its child index
        // must both be taken from the other side.
        bool queryFirst = w0->getCollisionObject() == query;
        const btCollisionObject* o =
            queryFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = filter.ColliderOf(o, queryFirst ? index1 : index0);
        if (!c)
            return 0;
        // One collider can give several contact points. The stamp marks it as counted for this
        // query, which avoids a search through the results. It works because Overlap raises the
        // world's stamp before each query, so old marks need no clearing.
        ColliderState& s = State(*c);
        if (s.queryStamp == stamp)
            return 0;
        s.queryStamp = stamp;
        if (grow)
            grow->push_back(c);
        else
            out[count] = c;
        ++count;
        return 0;
    }
};

// An infinite maxDistance passes, as RayLength later cuts it down. Adding up the origin's
// components tests all three at once, since a NaN or infinity in one of them leaves the sum not
// finite.
bool ValidRay(const Ray& ray, float maxDistance) {
    float len2 = glm::dot(ray.direction, ray.direction);
    return len2 > 0.0f && std::isfinite(len2) && maxDistance > 0.0f && !std::isnan(maxDistance) &&
           std::isfinite(ray.origin.x + ray.origin.y + ray.origin.z);
}

QueryFilter MakeFilter(const WorldImpl& w, std::uint32_t mask, QueryTriggerInteraction q) {
    QueryFilter f;
    f.mask = mask;
    f.triggers = w.HitsTriggers(q);
    return f;
}

// Common path of the overlap queries. It reuses one sphere and one query object held by the world,
// so a second overlap must not begin while one is running. Returns how many colliders were
// written, at most capacity when a fixed array is given.
int Overlap(WorldImpl& w, const Vector3& center, float radius, Collider** out, int capacity,
            std::vector<Collider*>* grow, std::uint32_t mask, QueryTriggerInteraction q) {
    // Written as a negation so that a NaN radius is refused along with negative ones.
    if (!(radius >= 0.0f) || (!grow && capacity <= 0))
        return 0;
    w.Flush();
    // A radius of 0 is allowed and acts as a tiny sphere, which makes the query a point test.
    w.querySphere.setUnscaledRadius(std::max(radius, 1e-4f));
    w.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector cb;
    cb.filter = MakeFilter(w, mask, q);
    cb.query = &w.queryObject;
    cb.out = out;
    cb.capacity = capacity;
    cb.grow = grow;
    cb.stamp = ++w.queryStamp;
    w.world.contactTest(&w.queryObject, cb);
    return cb.count;
}

}  // namespace

float WorldImpl::RayLength(const btVector3& from, float maxDistance) const {
    // Rays are clipped to the world's extent: beyond it there is nothing to hit, and a
    // shorter ray keeps the hit distance precise.
    btVector3 mn, mx;
    broadphase.getBroadphaseAabb(mn, mx);
    // Takes the distance to the farther world face on each axis; the length of that vector reaches
    // the farthest corner. In a world from -10 to 10 on each axis, a ray from the centre gets √300
    // + 1, about 18.3. An infinite maxDistance becomes 18.3, while 5 stays 5.
    btVector3 far((std::max)(std::fabs(from.x() - mn.x()), std::fabs(mx.x() - from.x())),
                  (std::max)(std::fabs(from.y() - mn.y()), std::fabs(mx.y() - from.y())),
                  (std::max)(std::fabs(from.z() - mn.z()), std::fabs(mx.z() - from.z())));
    float reach = far.length() + 1.0f;
    return std::isfinite(maxDistance) ? std::min(maxDistance, reach) : reach;
}

// Finds the collider behind a hit through the object's user pointer and applies the layer mask to
// that collider's own entity. Null means the hit must be ignored, either because no collider is
// registered for it or because its layer is masked out.
Collider* QueryFilter::ColliderOf(const btCollisionObject* o, int childIndex) const {
    auto* info = static_cast<const PhysObject*>(o->getUserPointer());
    Collider* c = info ? info->At(childIndex) : nullptr;
    if (!c || !((1u << (c->GetEntity().Layer() & 31)) & mask))
        return nullptr;
    return c;
}

// Finds the nearest hit using exact tests where possible and Bullet's ray test otherwise. The
// direction must have unit length and length must be above 0, as fractions are made by dividing by
// it. It does not call Flush, so the caller does that first. On a miss only out.collider is set,
// to null.
bool WorldImpl::CastRay(const btVector3& from, const btVector3& dir, float length,
                        const QueryFilter& filter, bool oneSided, RayResult& out) {
    btVector3 to = from + dir * length;
    // Shapes are tested nearest box first, and the search ends at the first box that
    // starts beyond the best hit: in a crowd only one or two shapes are tested.
    auto& candidates = rayCandidates;
    // The list belongs to the world and keeps its capacity between rays.
    candidates.clear();
    RayCandidates collect(from, to);
    collect.out = &candidates;
    broadphase.rayTest(from, to, collect);
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    ClosestRay cb;
    cb.filter = filter;
    if (oneSided)
        cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    btTransform fromT(btQuaternion::getIdentity(), from);
    btTransform toT(btQuaternion::getIdentity(), to);
    float best = length;
    out.collider = nullptr;
    // Only an accepted collider lowers best. A hit on a masked layer therefore leaves the shapes
    // behind it in play.
    auto offer = [&](const btCollisionObject* o, int child, const RayHit& h) {
        if (Collider* c = filter.ColliderOf(o, child)) {
            best = h.distance;
            out.collider = c;
            out.normal = h.normal;
        }
    };
    for (const auto& [enter, object] : candidates) {
        // The list is sorted by entry distance, so nothing later can be nearer. With boxes entered
        // at 2, 3 and 9 and a hit at 4 in the first, the second is still tested and the third ends
        // the loop.
        if (enter > best)
            break;
        if (!filter.Accepts(object))
            continue;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        RayHit h;
        bool known = false;
        if (RayPrimitive(shape, pose, from, dir, best, known, h)) {
            offer(object, -1, h);
            continue;
        }
        // The exact test has ruled this shape out, so Bullet need not look at it.
        if (known)
            continue;
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            // A compound takes the exact path only if all its children are boxes or spheres. With
            // a single child of another type the whole compound goes to Bullet, which keeps the
            // result to one test per object.
            bool allKnown = true;
            for (int i = 0; i < compound->getNumChildShapes() && allKnown; ++i) {
                int type = compound->getChildShape(i)->getShapeType();
                allKnown = type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
            }
            if (allKnown) {
                for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                    btTransform childPose = pose * compound->getChildTransform(i);
                    if (RayPrimitive(compound->getChildShape(i), childPose, from, dir, best, known,
                                     h)) {
                        // The child's number goes along so that ColliderOf finds the collider this
                        // part came from.
                        offer(object, i, h);
                    }
                }
                continue;
            }
        }
        // The callback is reused across objects. Without this reset, a hit from an earlier object
        // would look like a hit on this one.
        cb.collider = nullptr;
        // Starts Bullet at the best hit so far, so farther ones are dropped early. With best 4 on
        // a ray of length 20, the limit is 0.2.
        cb.m_closestHitFraction = best / length;
        btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(object), shape,
                                        pose, cb);
        if (cb.collider && cb.m_closestHitFraction * length < best) {
            best = cb.m_closestHitFraction * length;
            out.collider = cb.collider;
            out.normal = cb.normal;
        }
    }
    if (!out.collider)
        return false;
    out.distance = best;
    out.point = from + dir * best;
    if (out.normal.length2() > 0)
        out.normal.normalize();
    return true;
}

// Reports touches for bodies marked fast, using up to two sweeps for the solid shape and one for
// each trigger the body carries. Solids are sought along the path the step's velocity asked for,
// triggers along the path really taken. If a body aimed from 0 to 10 stops at 4, the wall at 4 is
// reported but a trigger at 7 is not.
void WorldImpl::SweepFastBodies() {
    for (BodyState* b : bodies) {
        if (!b->fast || !b->inWorld)
            continue;
        // The mark is cleared only for bodies in the world; one that is outside keeps it until a
        // later call finds it back in.
        b->fast = false;
        btVector3 from = b->stepStart;
        btVector3 attempted = from + b->stepVelocity * lastStep;
        btVector3 actual = b->rb->getCenterOfMassPosition();
        btVector3 moved = actual - from;
        // Its triggers went the same way: everything they passed over is an overlap.
        for (Collider* c : b->triggers) {
            ColliderState& s = State(*c);
            if (!s.object || moved.length2() <= 1e-8f)
                continue;
            btVector3 mn, mx;
            // The box at the identity pose gives the trigger's own size. The probe takes 90% of
            // the smallest half extent, so half extents of 0.5, 1 and 0.2 give a radius of 0.18,
            // which keeps the probe inside the narrowest side of that box.
            s.object->getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
            btVector3 half = (mx - mn) * 0.5f;
            float radius = std::max(std::min({half.x(), half.y(), half.z()}) * 0.9f, 1e-3f);
            if (moved.length() <= radius)
                continue;
            // The sweep is rebuilt backwards from where the trigger is now, by the distance the
            // body moved. Turning during the step is not taken into account.
            btVector3 end = s.object->getWorldTransform().getOrigin();
            btSphereShape probe(radius);
            SweepCallback passed;
            ReusedHits passedHits(passed);
            passed.filter.mask = MaskFor(s.layer);
            // Keeps the trigger from reporting the body that carries it.
            passed.filter.ignoreBody = b->self;
            passed.all = true;
            passed.skipStartOverlaps = false;
            world.convexSweepTest(&probe, btTransform(btQuaternion::getIdentity(), end - moved),
                                  btTransform(btQuaternion::getIdentity(), end), passed);
            for (const SweepCallback::Hit& h : passed.hits) {
                SyntheticContact sc;
                sc.point = ToGlm(h.point);
                sc.normalTowardA = ToGlm(h.normal);
                Touch(c, h.collider, nullptr, &sc);
            }
        }
        // Fast for its triggers is not yet fast for its solid shape.
        if (b->shapeParts.empty() ||
            (b->stepVelocity * lastStep).length2() <= b->ccdThreshold * b->ccdThreshold) {
            continue;
        }
        // The body's first shape stands for the whole body in these reports, even when it has
        // several parts.
        Collider* self = b->shapeParts[0];
        btSphereShape sphere(std::max(b->ccdRadius, 1e-3f));
        QueryFilter filter;
        filter.mask = MaskFor(b->layer);
        filter.ignoreBody = b->self;
        // What it would have gone through: the solver stopped it there, or should have.
        {
            SweepCallback solids;
            ReusedHits solidsHits(solids);
            // This filter is a copy, so excluding triggers here does not affect the trigger sweep
            // below. The all flag stays off, since just the first solid on the way matters.
            solids.filter = filter;
            solids.filter.triggers = false;
            solids.skipStartOverlaps = false;
            world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), attempted), solids);
            for (const SweepCallback::Hit& h : solids.hits) {
                SyntheticContact sc;
                sc.point = ToGlm(h.point);
                // Some hits, such as overlaps at the start, may lack a usable normal, and the
                // direction against the motion is used then. The velocity cannot be zero here,
                // because slower bodies were skipped by the threshold check above.
                sc.normalTowardA = ToGlm(h.normal.length2() > 0 ? h.normal.normalized()
                                                                : -b->stepVelocity.normalized());
                Touch(self, h.collider, nullptr, &sc);
            }
        }
        // The triggers it passed through on the way it actually went.
        if ((actual - from).length2() > 1e-8f) {
            SweepCallback triggers;
            ReusedHits triggersHits(triggers);
            triggers.filter = filter;
            triggers.filter.onlyTriggers = true;
            triggers.all = true;
            triggers.skipStartOverlaps = false;
            world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), actual), triggers);
            for (const SweepCallback::Hit& h : triggers.hits) {
                SyntheticContact sc;
                sc.point = ToGlm(h.point);
                sc.normalTowardA = ToGlm(h.normal);
                Touch(self, h.collider, nullptr, &sc);
            }
        }
    }
}

}  // namespace physics_detail

using namespace physics_detail;

// Returns false for an unusable ray as well as for a miss, and hit keeps its old content in both
// cases.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    if (!ValidRay(ray, maxDistance))
        return false;
    WorldImpl& w = World();
    w.Flush();
    btVector3 from = ToBt(ray.origin);
    RayResult r;
    // Like mesh faces drawn one-sided, rays pass through triangles from behind.
    if (!w.CastRay(from, ToBt(ray.direction), w.RayLength(from, maxDistance),
                   MakeFilter(w, layerMask, triggers), true, r)) {
        return false;
    }
    FillHit(hit, r.collider, r.point, r.normal, r.distance);
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

// Hits come back nearest first, one per collider. This goes through Bullet's world ray test and
// not CastRay, whose search stops at the nearest hit.
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance,
                                            std::uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    if (!ValidRay(ray, maxDistance))
        return out;
    WorldImpl& w = World();
    w.Flush();
    btVector3 from = ToBt(ray.origin);
    float length = w.RayLength(from, maxDistance);
    btVector3 to = from + ToBt(ray.direction) * length;
    AllRays cb;
    cb.filter = MakeFilter(w, layerMask, triggers);
    cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    w.world.rayTest(from, to, cb);
    // Bullet reports objects in the order its tree is walked, which says nothing about distance.
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const AllRays::Hit& a, const AllRays::Hit& b) { return a.fraction < b.fraction; });
    out.resize(cb.hits.size());
    for (std::size_t i = 0; i < cb.hits.size(); ++i) {
        const AllRays::Hit& h = cb.hits[i];
        FillHit(out[i], h.collider, from.lerp(to, h.fraction), h.normal, h.fraction * length);
    }
    return out;
}

// The distance is how far the sphere's centre travels before contact, while the point is where the
// surfaces meet. Colliders the sphere already touches at the start are left out by the callback's
// default.
bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                         std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (!ValidRay(ray, maxDistance) || !(radius > 0.0f))
        return false;
    WorldImpl& w = World();
    w.Flush();
    btVector3 from = ToBt(ray.origin);
    float length = w.RayLength(from, maxDistance);
    btVector3 to = from + ToBt(ray.direction) * length;
    btSphereShape sphere(radius);
    SweepCallback cb;
    cb.filter = MakeFilter(w, layerMask, triggers);
    w.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), to), cb);
    if (cb.hits.empty())
        return false;
    const SweepCallback::Hit& h = cb.hits[0];
    FillHit(hit, h.collider, h.point, h.normal, h.fraction * length);
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius,
                                              std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    Overlap(World(), center, radius, nullptr, 0, &out, layerMask, triggers);
    return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius,
                                   std::span<Collider*> results, std::uint32_t layerMask,
                                   QueryTriggerInteraction triggers) {
    return Overlap(World(), center, radius, results.data(), static_cast<int>(results.size()),
                   nullptr, layerMask, triggers);
}

// The null check is needed because a null array with a positive capacity would be written to.
int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, Collider** results,
                                   int capacity, std::uint32_t layerMask,
                                   QueryTriggerInteraction triggers) {
    if (!results)
        return 0;
    return Overlap(World(), center, radius, results, capacity, nullptr, layerMask, triggers);
}

// A capacity of one makes the collector full at its first find, so the rest of the objects are
// turned down.
bool Physics::CheckSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                          QueryTriggerInteraction triggers) {
    Collider* one = nullptr;
    return Overlap(World(), center, radius, &one, 1, nullptr, layerMask, triggers) > 0;
}

Vector3 Physics::Gravity() {
    return World().gravity;
}

void Physics::SetGravity(const Vector3& gravity) {
    WorldImpl& w = World();
    w.gravity = gravity;
    w.world.setGravity(ToBt(gravity));
    // The world only tells awake bodies; sleeping ones must feel it too.
    for (BodyState* b : w.bodies) {
        w.ApplyGravity(*b);
        // Only bodies that gravity moves are woken; kinematic ones and those with useGravity off
        // would gain nothing from it.
        if (!b->kinematic && b->self->useGravity)
            b->rb->activate(true);
    }
}

float Physics::SleepThreshold() {
    return World().sleepThreshold;
}

void Physics::SetSleepThreshold(float speed) {
    WorldImpl& w = World();
    // Negative speeds become 0. The one value serves as both the linear and the angular threshold.
    w.sleepThreshold = std::max(speed, 0.0f);
    for (BodyState* b : w.bodies)
        b->rb->setSleepingThresholds(w.sleepThreshold, w.sleepThreshold);
}

bool Physics::QueriesHitTriggers() {
    return World().queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool value) {
    World().queriesHitTriggers = value;
}

// Changes both layers' masks, so the rule reads the same from either side: ignoring layers 3 and 5
// clears bit 5 in mask 3 and bit 3 in mask 5. Throws before anything is changed if a layer is out
// of range.
void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        throw ArgumentOutOfRangeError(
            "IgnoreLayerCollision: layer numbers must be in the range 0 to 31");
    }
    WorldImpl& w = World();
    auto set = [&](int a, int b) {
        if (ignore)
            w.layerMasks[a] &= ~(1u << b);
        else
            w.layerMasks[a] |= 1u << b;
    };
    set(layerA, layerB);
    set(layerB, layerA);
    // Pairs are admitted when they are found, so everything enters the world again under
    // the new rule.
    for (BodyState* b : w.bodies) {
        if (b->inWorld) {
            w.ReAddBody(*b);
            // A resting body may lose its support or gain a new contact under the new rule, so it
            // has to be awake to react.
            if (!b->kinematic)
                b->rb->activate(true);
        }
    }
    for (ColliderState* s : w.colliders) {
        // An object without a broadphase handle is not in the world. Adding it here would bring it
        // in wrongly.
        if (s->object && s->object->getBroadphaseHandle()) {
            w.RemoveObject(s->object.get());
            w.AddObject(s->object.get(), s->layer);
        }
    }
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        throw ArgumentOutOfRangeError(
            "GetIgnoreLayerCollision: layer numbers must be in the range 0 to 31");
    }
    // One mask is enough to look at, since IgnoreLayerCollision writes both sides together.
    return (World().layerMasks[layerA] & (1u << layerB)) == 0;
}

void Physics::SyncTransforms() {
    WorldImpl& w = World();
    w.Sync(w.lastStep, false);
}

}  // namespace ck
