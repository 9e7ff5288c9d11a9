/*
 * Builds a gem as a closed shell of flat triangles around the origin. Generate first lays out the
 * rim in the z = 0 plane, then joins each rim edge to the front and to the back point, and finally
 * hands the arrays to the mesh. Builder fixes the facing of each triangle, so callers need not
 * care about corner order.
 */
#include "games/match3/art/gem_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/type_registry.hpp"

namespace ck::match3 {
namespace {

// Vertices, normals and UVs run in parallel, one entry per facet corner. Corners are not shared
// between facets, since a shared vertex would have a single normal and the hard edges would be
// lost.
struct Builder {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> triangles;

    // One flat facet; turned so that it faces away from the gem's centre.
    void Facet(Vector3 a, Vector3 b, Vector3 c) {
        Vector3 n = glm::cross(b - a, c - a);
        // The centroid serves as the outward direction, which works because the gem is built
        // around the origin.
        const Vector3 outward = (a + b + c) / 3.0f;
        if (glm::dot(n, outward) < 0.0f) {
            // Swapping two corners reverses the winding, and the normal is negated to match it.
            std::swap(b, c);
            n = -n;
        }
        const float len = glm::length(n);
        // A facet with no area has a zero cross product; the fixed normal avoids dividing by zero.
        n = len > 0.0f ? n / len : Vector3(0, 0, -1);
        for (const Vector3& p : {a, b, c}) {
            triangles.push_back(static_cast<std::uint32_t>(vertices.size()));
            vertices.push_back(p);
            normals.push_back(n);
            // A flat projection along z: x and y from −0.5 to 0.5 map to 0 to 1, which fits the
            // default radius.
            uvs.emplace_back(p.x + 0.5f, p.y + 0.5f);
        }
    }
};

}  // namespace

void GemMesh::OnLoaded() {
    Generate();
}

void GemMesh::Generate() {
    const int n = std::clamp(sides, 3, 24);
    const bool star = starInner > 0.0f;
    const int corners = star ? n * 2 : n;
    // The added quarter turn puts the first corner at the top when angle is 0.
    const float turn = glm::radians(angle) + glm::half_pi<float>();
    std::vector<Vector3> rim;
    for (int i = 0; i < corners; ++i) {
        // Odd corners of a star are the inner ones. Five sides with radius 0.5 and starInner 0.4
        // give ten corners, alternating between 0.5 and 0.2.
        const float r = (star && i % 2 == 1) ? radius * starInner : radius;
        const float a =
            turn + glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(corners);
        rim.emplace_back(std::cos(a) * r, std::sin(a) * r * stretchY, 0.0f);
    }
    Builder b;
    const Vector3 front(0, 0, -frontDepth);
    const Vector3 back(0, 0, backDepth);
    // The cap at 0.95 keeps the table smaller than the rim, so the crown facets retain some width.
    const float t = std::clamp(table, 0.0f, 0.95f);
    for (int i = 0; i < corners; ++i) {
        const Vector3& p = rim[static_cast<std::size_t>(i)];
        // The modulo joins the last corner back to the first and closes the outline.
        const Vector3& q = rim[static_cast<std::size_t>((i + 1) % corners)];
        if (t > 0.0f) {
            // A crown facet from the rim up to the table's edge, then the table itself.
            const Vector3 tp = front + (p - Vector3(0)) * t;
            const Vector3 tq = front + (q - Vector3(0)) * t;
            // The crown face has four corners, so it is split along p–tq into two triangles. With
            // a table, six sides give 6 × 4 = 24 facets and 72 vertices; without one, 12 facets
            // and 36.
            b.Facet(p, q, tq);
            b.Facet(p, tq, tp);
            b.Facet(front, tp, tq);
        } else {
            b.Facet(front, p, q);
        }
        b.Facet(back, q, p);
    }
    SetVertices(std::move(b.vertices));
    SetNormals(std::move(b.normals));
    SetUVs(std::move(b.uvs));
    SetTriangles(std::move(b.triangles));
    // Must follow SetVertices, as the bounds depend on the new positions.
    RecalculateBounds();
}

CK_REGISTER_TYPE(GemMesh, "Casualkit.Match3.GemMesh") {
    type.Base<Mesh>()
        .Field("sides", &GemMesh::sides)
        .Field("starInner", &GemMesh::starInner)
        .Field("radius", &GemMesh::radius)
        .Field("stretchY", &GemMesh::stretchY)
        .Field("angle", &GemMesh::angle)
        .Field("frontDepth", &GemMesh::frontDepth)
        .Field("backDepth", &GemMesh::backDepth)
        .Field("table", &GemMesh::table);
}

}  // namespace ck::match3
