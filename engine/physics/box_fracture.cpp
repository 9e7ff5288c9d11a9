/*
 * Breaks a box into convex pieces and turns a piece into a mesh. FractureBox starts from the six
 * faces of the box and keeps splitting the piece of largest volume with a plane: each face is
 * clipped to both sides, the open cuts are capped, and the halves are measured before they replace
 * their parent. All this happens in the box's frame; corners move to each piece's own centre only
 * at the end. Every step relies on faces being convex and wound clockwise seen from outside, as
 * volumes, caps and normals take their sign from that.
 */
#include "engine/physics/box_fracture.hpp"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/type_registry.hpp"

namespace ck {
namespace {

using Polygon = std::vector<Vector3>;
using Polyhedron = std::vector<Polygon>;

constexpr float kOnPlane = 1e-5f;

Polyhedron BoxFaces(const Vector3& size) {
    // A negative side would mirror the box and turn its winding inside out, hence the absolute
    // value.
    const Vector3 h = glm::abs(size) * 0.5f;
    auto face = [&](Vector3 n, Vector3 u, Vector3 v) {
        // cross(u, v) == -n gives clockwise corners seen from outside.
        const Vector3 c = n * h;
        const Vector3 uu = u * h, vv = v * h;
        return Polygon{c - uu - vv, c - uu + vv, c + uu + vv, c + uu - vv};
    };
    return {face({0, 0, -1}, {1, 0, 0}, {0, 1, 0}), face({0, 0, 1}, {-1, 0, 0}, {0, 1, 0}),
            face({1, 0, 0}, {0, 0, 1}, {0, 1, 0}),  face({-1, 0, 0}, {0, 0, -1}, {0, 1, 0}),
            face({0, 1, 0}, {1, 0, 0}, {0, 0, 1}),  face({0, -1, 0}, {1, 0, 0}, {0, 0, -1})};
}

// Volume and centre of volume, from tetrahedra between a point inside and each face.
void VolumeOf(const Polyhedron& poly, float& volume, Vector3& center) {
    // The average of the corners lies inside the solid because the solid is convex, so the
    // tetrahedra below fill it without overlap.
    Vector3 ref(0.0f);
    int count = 0;
    for (const Polygon& f : poly) {
        for (const Vector3& p : f) {
            ref += p;
            ++count;
        }
    }
    ref /= static_cast<float>(std::max(count, 1));
    double total = 0.0;
    glm::dvec3 moment(0.0);
    for (const Polygon& f : poly) {
        // Each face is a fan of triangles from its first corner. For a unit cube a triangle's
        // cross product has length 1 and its height over the centre is 0.5, so each adds 0.5 / 6 =
        // 1/12, and the 12 of them sum to 1.
        for (std::size_t i = 1; i + 1 < f.size(); ++i) {
            // Clockwise from outside: cross(b - a, c - a) points out.
            const double v = glm::dot(glm::cross(f[i] - f[0], f[i + 1] - f[0]), f[0] - ref) / 6.0;
            total += v;
            moment += v * glm::dvec3((ref + f[0] + f[i] + f[i + 1]) * 0.25f);
        }
    }
    volume = static_cast<float>(total);
    // A solid without volume has no centre of volume and falls back to the average corner.
    center = total > 0.0 ? Vector3(moment / total) : ref;
}

// Keeps the part of `f` where dot(n, p) - d has the sign `side`; points on the plane go to
// `cut` as well.
Polygon Clip(const Polygon& f, const Vector3& n, float d, float side, Polygon& cut) {
    Polygon out;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const Vector3& a = f[i];
        const Vector3& b = f[(i + 1) % f.size()];
        // Multiplying by `side` makes the kept half positive, so one set of tests serves both
        // halves.
        const float da = side * (glm::dot(n, a) - d);
        const float db = side * (glm::dot(n, b) - d);
        if (da >= -kOnPlane)
            out.push_back(a);
        if (std::fabs(da) <= kOnPlane)
            cut.push_back(a);
        if ((da > kOnPlane && db < -kOnPlane) || (da < -kOnPlane && db > kOnPlane)) {
            // The distances at both ends give the crossing: da = 1 and db = -3 put it a quarter of
            // the way from a to b. Flipping `side` leaves the ratio unchanged, so both halves get
            // the same point.
            const Vector3 p = a + (b - a) * (da / (da - db));
            out.push_back(p);
            cut.push_back(p);
        }
    }
    return out.size() >= 3 ? out : Polygon{};
}

// The cap polygon through `points` on the plane, clockwise seen along -outward.
Polygon Cap(Polygon points, const Vector3& outward) {
    // Neighbouring faces share the edges that are cut, so the same point arrives more than once,
    // and repeats would spoil the polygon.
    Polygon unique;
    for (const Vector3& p : points) {
        bool seen = false;
        for (const Vector3& q : unique)
            seen = seen || glm::distance(p, q) < 1e-4f;
        if (!seen)
            unique.push_back(p);
    }
    if (unique.size() < 3)
        return {};
    Vector3 c(0.0f);
    for (const Vector3& p : unique)
        c += p;
    c /= static_cast<float>(unique.size());
    // The helper must not be parallel to `outward`, or the cross product would vanish and could
    // not be normalised.
    const Vector3 helper = std::fabs(outward.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    const Vector3 u = glm::normalize(glm::cross(outward, helper));
    const Vector3 w = glm::cross(outward, u);
    // The section of a convex solid is convex, so sorting by angle around its middle gives the
    // outline in order.
    std::sort(unique.begin(), unique.end(), [&](const Vector3& a, const Vector3& b) {
        return std::atan2(glm::dot(a - c, w), glm::dot(a - c, u)) <
               std::atan2(glm::dot(b - c, w), glm::dot(b - c, u));
    });
    if (glm::dot(glm::cross(unique[1] - unique[0], unique[2] - unique[0]), outward) < 0.0f)
        std::reverse(unique.begin(), unique.end());
    return unique;
}

// The two halves of `poly` on either side of the plane dot(n, p) = d.
void Split(const Polyhedron& poly, const Vector3& n, float d, Polyhedron& below,
           Polyhedron& above) {
    Polygon cutBelow, cutAbove;
    for (const Polygon& f : poly) {
        Polygon lo = Clip(f, n, d, -1.0f, cutBelow);
        Polygon hi = Clip(f, n, d, 1.0f, cutAbove);
        if (!lo.empty())
            below.push_back(std::move(lo));
        if (!hi.empty())
            above.push_back(std::move(hi));
    }
    // The half below the plane ends at it and faces along n there; the half above faces the other
    // way.
    Polygon capBelow = Cap(cutBelow, n);
    Polygon capAbove = Cap(cutAbove, -n);
    if (!capBelow.empty())
        below.push_back(std::move(capBelow));
    if (!capAbove.empty())
        above.push_back(std::move(capAbove));
}

struct Piece {
    Polyhedron faces;
    float volume = 0.0f;
    Vector3 center{0.0f};
    Vector3 lo{0.0f}, hi{0.0f};
};

Piece MakePiece(Polyhedron faces) {
    Piece p;
    p.faces = std::move(faces);
    VolumeOf(p.faces, p.volume, p.center);
    // Starts inverted so that the first corner sets both bounds.
    p.lo = Vector3(1e30f);
    p.hi = Vector3(-1e30f);
    for (const Polygon& f : p.faces) {
        for (const Vector3& v : f) {
            p.lo = glm::min(p.lo, v);
            p.hi = glm::max(p.hi, v);
        }
    }
    return p;
}

}  // namespace

// Each cut turns one piece into two, so 6 pieces take 5 cuts. The result holds fewer than asked
// when the largest piece resists 12 attempts in a row. All randomness comes from one generator in
// sequence, so adding or removing a draw changes every later cut for a given seed.
std::vector<FracturePiece> FractureBox(const Vector3& size, int pieceCount, std::uint32_t seed,
                                       FractureStyle style) {
    pieceCount = std::clamp(pieceCount, 1, 64);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<Piece> pieces{MakePiece(BoxFaces(size))};
    while (static_cast<int>(pieces.size()) < pieceCount) {
        auto largest = std::max_element(pieces.begin(), pieces.end(),
                                        [](auto& a, auto& b) { return a.volume < b.volume; });
        // A copy, since the slot it came from is overwritten once a cut succeeds.
        const Piece parent = *largest;
        const Vector3 extent = parent.hi - parent.lo;
        bool cut = false;
        for (int attempt = 0; attempt < 12 && !cut; ++attempt) {
            const int longest =
                extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
            Vector3 n(0.0f);
            // A draw above 0.6 comes up about one time in five. The other axis then alternates
            // with the attempt: with longest 1, attempt 0 takes axis 2 and attempt 1 takes axis 0.
            if (style == FractureStyle::Bricks) {
                // Across the longest side, now and then across another, so bricks vary.
                const int axis = unit(rng) > 0.6f ? (longest + 1 + (attempt % 2)) % 3 : longest;
                n[axis] = 1.0f;
            } else {
                // Leaning the cut across the longest side keeps shards chunky.
                n = Vector3(unit(rng), unit(rng), unit(rng));
                // Pushes the normal towards the longer sides: an extent of (1, 2, 4) with a draw
                // of 0.5 adds (0.1875, 0.375, 0.75).
                n += extent / std::max({extent.x, extent.y, extent.z}) *
                     Vector3(std::fabs(unit(rng)) * 1.5f);
                n[longest] += unit(rng) < 0.0f ? -1.0f : 1.0f;
            }
            if (glm::length(n) < 1e-3f)
                continue;
            n = glm::normalize(n);
            // The plane passes within 15% of the extent from the centre on each axis, so a brick 2
            // long is cut between 0.7 and 1.3.
            const Vector3 at =
                parent.center + extent * 0.15f * Vector3(unit(rng), unit(rng), unit(rng));
            Polyhedron below, above;
            Split(parent.faces, n, glm::dot(n, at), below, above);
            // A closed solid has at least four faces.
            if (below.size() < 4 || above.size() < 4)
                continue;
            Piece a = MakePiece(std::move(below));
            Piece b = MakePiece(std::move(above));
            if (a.volume < 0.1f * parent.volume || b.volume < 0.1f * parent.volume)
                continue;
            *largest = std::move(a);
            // Comes after the write through `largest`, because growing the vector may invalidate
            // that iterator.
            pieces.push_back(std::move(b));
            cut = true;
        }
        if (!cut)
            break;  // nothing left to cut cleanly (a degenerate box)
    }
    std::vector<FracturePiece> out;
    out.reserve(pieces.size());
    for (Piece& p : pieces) {
        FracturePiece f;
        f.center = p.center;
        f.volume = p.volume;
        // Adding `center` back to a corner gives its place in the box.
        for (Polygon& face : p.faces) {
            for (Vector3& v : face)
                v -= p.center;
            f.faces.push_back(std::move(face));
        }
        out.push_back(std::move(f));
    }
    return out;
}

// Corners are repeated for each face so that each face keeps its own flat normal. At most 0.9 is
// taken off, so a piece never shrinks to a point.
void BuildFracturePieceMesh(const FracturePiece& piece, Mesh& mesh, float shrink) {
    const float keep = 1.0f - std::clamp(shrink, 0.0f, 0.9f);
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> triangles;
    for (const auto& face : piece.faces) {
        if (face.size() < 3)
            continue;
        Vector3 n = glm::cross(face[1] - face[0], face[2] - face[0]);
        n = glm::length(n) > 0.0f ? glm::normalize(n) : Vector3(0, 1, 0);
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (const Vector3& v : face) {
            vertices.push_back(v * keep);
            normals.push_back(n);
            // Uses the corner before shrinking, so the texture coordinates do not depend on
            // `shrink`.
            uvs.emplace_back(v.x + v.z, v.y);
        }
        // A fan is enough for a convex face: five corners give (0, 1, 2), (0, 2, 3) and (0, 3, 4),
        // offset by `first`.
        for (std::uint32_t i = 1; i + 1 < face.size(); ++i)
            triangles.insert(triangles.end(), {first, first + i, first + i + 1});
    }
    mesh.SetVertices(std::move(vertices));
    mesh.SetNormals(std::move(normals));
    mesh.SetUVs(std::move(uvs));
    mesh.SetTriangles(std::move(triangles));
}

CK_REGISTER_ENUM(FractureStyle, "Engine.FractureStyle", {{"Shards", 0}, {"Bricks", 1}});

}  // namespace ck
