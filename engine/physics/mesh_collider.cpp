/*
 * Builds Bullet shapes from a mesh and finds the nearest point on them. A mesh on a rigid body, or
 * one marked convex, becomes a convex hull with volume and mass centre; otherwise its triangles
 * are used directly. Both kinds have the entity's scale baked into their vertices, so later steps
 * must not scale the built shape again. Nearest-point queries follow the same split: Bullet's
 * distance solver for a hull, a walk over the triangles otherwise.
 */
#include "engine/physics/mesh_collider.hpp"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/type_registry.hpp"
#include "engine/physics/physics_internal.hpp"

namespace ck {

using namespace physics_detail;

namespace {

// Nearest point of triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    // Both projections are zero or negative, so p lies behind corner a and the corner itself is
    // nearest. The tests for b and c work alike.
    if (d1 <= 0 && d2 <= 0)
        return a;
    Vector3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    // vc is the unscaled weight of c; at zero or below, p lies beyond edge ab. With a = (0,0,0), b
    // = (4,0,0), c = (0,4,0) and p = (1,-1,0), d1 = 4 and d3 = -12, so the point is 4 / 16 along
    // ab: (1,0,0).
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Past every corner and edge test, p projects inside the face, and the three weights are
    // divided by their sum.
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Volume and centroid of the convex hull of `points`; false when it is flat.
bool HullVolume(const std::vector<Vector3>& points, float& volume, Vector3& centroid) {
    btConvexHullComputer hull;
    // Reads the first element directly, so points must not be empty. The two zeros ask for no
    // shrinking of the hull.
    hull.compute(&points[0].x, static_cast<int>(sizeof(Vector3)), static_cast<int>(points.size()),
                 0.0f, 0.0f);
    if (hull.vertices.size() < 4 || hull.faces.size() < 4)
        return false;
    // The average of the vertices lies within a convex hull, so the tetrahedra built from it share
    // one sign and do not cancel.
    Vector3 ref(0.0f);
    for (int i = 0; i < hull.vertices.size(); ++i)
        ref += ToGlm(hull.vertices[i]);
    ref /= static_cast<float>(hull.vertices.size());
    double total = 0.0;
    glm::dvec3 moment(0.0);
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        Vector3 a = ToGlm(hull.vertices[first->getSourceVertex()]);
        const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
        Vector3 b = ToGlm(hull.vertices[e->getSourceVertex()]);
        // Splits each face into a fan around its first vertex: a face 0, 1, 2, 3 gives triangles
        // 0, 1, 2 and 0, 2, 3.
        for (e = e->getNextEdgeOfFace(); e != first; e = e->getNextEdgeOfFace()) {
            Vector3 c = ToGlm(hull.vertices[e->getSourceVertex()]);
            // The tetrahedron from the inner reference point to this face triangle.
            double v = glm::dot(a - ref, glm::cross(b - ref, c - ref)) / 6.0;
            total += v;
            // A tetrahedron's centroid is the mean of its four corners, weighted here by its
            // volume. Dividing by total later also cancels a negative sign.
            moment += v * glm::dvec3((ref + a + b + c) * 0.25f);
            b = c;
        }
    }
    if (std::fabs(total) < 1e-12)
        return false;
    volume = static_cast<float>(std::fabs(total));
    centroid = Vector3(moment / total);
    return true;
}

}  // namespace

void MeshCollider::SetSharedMesh(Mesh* mesh) {
    sharedMesh = Ref<Mesh>(mesh);
    ShapeChanged();
}

void MeshCollider::SetConvex(bool value) {
    convex = value;
    ShapeChanged();
}

ShapeParams MeshCollider::Params() const {
    ShapeParams p;
    const Mesh* m = sharedMesh.TryGet();
    p.source = m;
    // The version exposes edits made inside the same mesh, which the pointer alone would not show.
    p.version = m ? m->Version() : 0;
    p.flag = convex;
    return p;
}

bool MeshCollider::BuildShape(ShapeBuild& out, const Vector3& scale, bool onBody) const {
    const Mesh* m = sharedMesh.TryGet();
    if (!m || m->Vertices().empty())
        return false;
    const auto& verts = m->Vertices();
    if (onBody || convex) {
        // Moving meshes collide as their convex hull.
        auto hull = std::make_unique<btConvexHullShape>();
        Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (const Vector3& v : verts) {
            Vector3 s = v * scale;
            // Passing false puts off the bounds update, which recalcLocalAabb then does once for
            // all points.
            hull->addPoint(ToBt(s), false);
            lo = glm::min(lo, s);
            hi = glm::max(hi, s);
        }
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        std::vector<Vector3> scaled;
        scaled.reserve(verts.size());
        for (const Vector3& v : verts)
            scaled.push_back(v * scale);
        if (!HullVolume(scaled, out.volume, out.massCenter)) {
            // Flat: weigh it by its box.
            Vector3 extent = glm::max(hi - lo, Vector3(1e-4f));
            // Each side was raised to at least 0.0001, so the volume never reaches zero: a 2 by 0
            // by 3 sheet gives 0.0006.
            out.volume = extent.x * extent.y * extent.z;
            out.massCenter = (lo + hi) * 0.5f;
        }
        out.shape = std::move(hull);
        return true;
    }
    const auto& tris = m->Triangles();
    if (tris.size() < 3)
        return false;
    out.vertices.reserve(verts.size() * 3);
    for (const Vector3& v : verts) {
        Vector3 s = v * scale;
        out.vertices.push_back(s.x);
        out.vertices.push_back(s.y);
        out.vertices.push_back(s.z);
    }
    out.indices.assign(tris.begin(), tris.end());
    // Bullet keeps pointers into these two arrays and copies nothing, so they must outlive the
    // shape and must not be resized.
    out.mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(out.indices.size() / 3), out.indices.data(),
        static_cast<int>(3 * sizeof(int)), static_cast<int>(verts.size()), out.vertices.data(),
        static_cast<int>(3 * sizeof(btScalar)));
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true, true);
    return true;
}

Vector3 MeshCollider::ClosestPointInShape(const Vector3& p, const Vector3& scale) const {
    const btCollisionShape* built = BuiltShape();
    if (built && built->isConvex()) {
        // A sphere of radius zero stands for the point p, turning the query into a distance
        // between two convex shapes.
        btSphereShape point(0.0f);
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver epa;
        btGjkPairDetector gjk(&point, static_cast<const btConvexShape*>(built), &simplex, &epa);
        btGjkPairDetector::ClosestPointInput in;
        in.m_transformA = btTransform(btQuaternion::getIdentity(), ToBt(p));
        in.m_transformB = btTransform::getIdentity();
        btPointCollector result;
        gjk.getClosestPoints(in, result, nullptr);
        // No result or no positive distance is treated as p being inside or touching, and p is its
        // own answer.
        if (!result.m_hasResult || result.m_distance <= 0.0f)
            return p;
        return ToGlm(result.m_pointInWorld);
    }
    const Mesh* m = sharedMesh.TryGet();
    if (!m || m->Vertices().empty())
        return p;
    const auto& v = m->Vertices();
    const auto& t = m->Triangles();
    // Starting from a real vertex gives an answer even when the mesh has no triangles.
    Vector3 best = v[0] * scale;
    float bestD = glm::distance(best, p);
    // The bound ignores one or two leftover indices that do not make a full triangle.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        Vector3 q = ClosestOnTriangle(p, v[t[i]] * scale, v[t[i + 1]] * scale, v[t[i + 2]] * scale);
        float d = glm::distance(q, p);
        if (d < bestD) {
            bestD = d;
            best = q;
        }
    }
    return best;
}

CK_REGISTER_TYPE(MeshCollider, "Engine.MeshCollider") {
    type.Base<Collider>()
        .Field("sharedMesh", &MeshCollider::sharedMesh)
        .Field("convex", &MeshCollider::convex);
}

}  // namespace ck
