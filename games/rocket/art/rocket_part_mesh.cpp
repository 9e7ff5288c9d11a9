/*
 * Turns a part value into triangles by adding simple solids to one Geometry and then moving its
 * arrays into the mesh. Lathe makes the round bodies and calls Disc for their caps, Box makes the
 * fins, and Star makes the collectible. Separate surfaces get separate vertices even where they
 * touch, since their normals differ. Angles in Lathe, Disc and Fins start at -z and turn towards
 * +x, so a cap's rim meets the wall it closes.
 */
#include "games/rocket/art/rocket_part_mesh.hpp"

#include <cmath>
#include <vector>

#include "engine/core/type_registry.hpp"

namespace ck::rocket::art {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSlices = 28;

// Triangles wind clockwise seen from the front, as the renderer expects.
struct Geometry {
    // The first three arrays run in parallel, one entry per vertex; triangles holds indices into
    // them, three to a triangle.
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> triangles;

    std::uint32_t Add(const Vector3& p, const Vector3& n, const Vector2& uv = {0, 0}) {
        vertices.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        triangles.insert(triangles.end(), {a, b, c});
    }
    // Corners clockwise from the front: bottom-left, top-left, top-right, bottom-right.
    void Quad(std::uint32_t bl, std::uint32_t tl, std::uint32_t tr, std::uint32_t br) {
        Triangle(bl, tl, tr);
        Triangle(bl, tr, br);
    }

    // A surface of revolution about y through the profile points (radius, y), bottom up.
    // Each band gets its own normals, so the profile's corners stay crisp; a closing disc
    // goes on each open end.
    void Lathe(const std::vector<Vector2>& profile, bool capBottom, bool capTop) {
        // Written as j + 1 < size because size is unsigned: for an empty profile, size - 1 would
        // wrap to a huge count.
        for (std::size_t j = 0; j + 1 < profile.size(); ++j) {
            const Vector2 a = profile[j], b = profile[j + 1];
            // Turning the band's direction (dx, dy) into (dy, -dx) points away from the axis when
            // the profile runs upwards. From (0.5, 0.05) to (0.3, 0.5) it gives (0.45, 0.2), about
            // (0.91, 0.41) at unit length: outwards and a little up.
            Vector2 n2{b.y - a.y, -(b.x - a.x)};  // outward in the profile plane
            const float len = glm::length(n2);
            // Two equal profile points have no direction; a plain outward normal avoids dividing
            // by zero.
            n2 = len > 0 ? n2 / len : Vector2(1, 0);
            const auto base = static_cast<std::uint32_t>(vertices.size());
            for (int ring = 0; ring < 2; ++ring) {
                const Vector2 p = ring == 0 ? a : b;
                // One vertex more than there are slices: the last sits on the first but carries u
                // = 1 instead of 0, so a texture doesn't run backwards across the final slice.
                for (int i = 0; i <= kSlices; ++i) {
                    const float phi = 2.0f * kPi * static_cast<float>(i) / kSlices;
                    const float s = std::sin(phi), c = std::cos(phi);
                    Add({p.x * s, p.y, -p.x * c}, {n2.x * s, n2.y, -n2.x * c},
                        {static_cast<float>(i) / kSlices, p.y});
                }
            }
            // The upper ring starts 29 vertices after the lower one: with base 0, slice 0 joins
            // vertices 0 and 1 to 29 and 30.
            const auto stride = static_cast<std::uint32_t>(kSlices + 1);
            for (int i = 0; i < kSlices; ++i) {
                const std::uint32_t bl = base + static_cast<std::uint32_t>(i);
                const std::uint32_t br = bl + 1, tl = bl + stride, tr = tl + 1;
                // Where a ring has radius 0 its two corners coincide, so the triangle with its
                // edge there is left out. The nose cone's tip band keeps just the lower triangle
                // of each slice.
                if (b.x > 0)
                    Triangle(bl, tl, tr);
                if (a.x > 0)
                    Triangle(bl, tr, br);
            }
        }
        if (capBottom && profile.front().x > 0)
            Disc(profile.front().x, profile.front().y, -1.0f);
        if (capTop && profile.back().x > 0)
            Disc(profile.back().x, profile.back().y, 1.0f);
    }

    // A flat cap with its own vertices, because its normal is vertical and the wall's is not. The
    // sign of facing (1 up, -1 down) also picks the winding, so the disc shows from that side.
    void Disc(float radius, float y, float facing) {
        const Vector3 n{0, facing, 0};
        const std::uint32_t center = Add({0, y, 0}, n);
        std::vector<std::uint32_t> rim;
        for (int i = 0; i <= kSlices; ++i) {
            const float phi = 2.0f * kPi * static_cast<float>(i) / kSlices;
            rim.push_back(Add({radius * std::sin(phi), y, -radius * std::cos(phi)}, n));
        }
        for (int i = 0; i < kSlices; ++i) {
            if (facing > 0)
                Triangle(center, rim[static_cast<std::size_t>(i) + 1],
                         rim[static_cast<std::size_t>(i)]);
            else
                Triangle(center, rim[static_cast<std::size_t>(i)],
                         rim[static_cast<std::size_t>(i) + 1]);
        }
    }

    // A box with its own axes (`right`, `up`, and their cross as depth), for fins.
    void Box(const Vector3& center, const Vector3& halfSize, const Vector3& right,
             const Vector3& up) {
        // right and up must be perpendicular unit vectors, or the faces would skew and the normals
        // lose their length. halfSize follows the same order: along right, along up, then depth.
        const Vector3 forward = glm::cross(right, up);
        const Vector3 axes[3] = {right, up, forward};
        for (int axis = 0; axis < 3; ++axis) {
            for (float sign : {1.0f, -1.0f}) {
                const Vector3 n = axes[axis] * sign;
                const Vector3 v = axes[(axis + 1) % 3];
                // Taking u from n makes it flip with the sign, which keeps the corners clockwise
                // on both opposite faces. Up to sign it is the third axis, hence the (axis + 2) %
                // 3 for its half size.
                const Vector3 u = glm::cross(n, v);
                const float hn = halfSize[axis];
                const float hv = halfSize[(axis + 1) % 3];
                const float hu = halfSize[(axis + 2) % 3];
                const Vector3 c = center + n * hn;
                Quad(Add(c - u * hu - v * hv, n), Add(c - u * hu + v * hv, n),
                     Add(c + u * hu + v * hv, n), Add(c + u * hu - v * hv, n));
            }
        }
    }

    // A flat five-pointed star in the xy plane, `depth` thick.
    void Star(float outer, float inner, float depth) {
        std::vector<Vector2> rim;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart, starting straight up; the even ones lie on the outer
            // radius, so one tip points along +y.
            const float angle = kPi / 2 + static_cast<float>(i) * kPi / 5;
            const float r = i % 2 == 0 ? outer : inner;
            rim.push_back({r * std::cos(angle), r * std::sin(angle)});
        }
        const float hz = depth / 2;
        for (float facing : {-1.0f, 1.0f}) {
            const Vector3 n{0, 0, facing};
            // The middle stands out further than the rim: a depth of 0.18 puts the rim at 0.09 and
            // the centre at 0.144. The normals stay along z all the same.
            const std::uint32_t center = Add({0, 0, facing * hz * 1.6f}, n);
            std::vector<std::uint32_t> ids;
            for (const Vector2& p : rim)
                ids.push_back(Add({p.x, p.y, facing * hz}, n));
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const std::uint32_t a = ids[i], b = ids[(i + 1) % ids.size()];
                // The rim runs anticlockwise seen from -z.
                if (facing < 0)
                    Triangle(center, b, a);
                else
                    Triangle(center, a, b);
            }
        }
        for (std::size_t i = 0; i < rim.size(); ++i) {
            const Vector2 a = rim[i], b = rim[(i + 1) % rim.size()];
            const Vector2 edge = b - a;
            // The rim turns from +x towards +y, and for that direction (dy, -dx) is the outward
            // side.
            const Vector3 n = glm::normalize(Vector3(edge.y, -edge.x, 0));
            Quad(Add({a.x, a.y, hz}, n), Add({a.x, a.y, -hz}, n), Add({b.x, b.y, -hz}, n),
                 Add({b.x, b.y, hz}, n));
        }
    }
};

void Fins(Geometry& g, float fromRadius, float toRadius, float bottom, float top) {
    for (int i = 0; i < 4; ++i) {
        const float phi = kPi / 4 + static_cast<float>(i) * kPi / 2;
        const Vector3 out{std::sin(phi), 0, -std::cos(phi)};
        const float mid = (fromRadius + toRadius) / 2;
        const Vector3 center = out * mid + Vector3(0, (bottom + top) / 2, 0);
        // For the tail's radii 0.45 to 0.9 and heights -0.05 to 0.55 the box is centred at radius
        // 0.675 and height 0.25. Its inner edge lies inside the 0.5 tank, so no gap shows along
        // the wall.
        g.Box(center, {(toRadius - fromRadius) / 2, (top - bottom) / 2, 0.035f}, out, {0, 1, 0});
        // A swept tip under the fin.
        g.Box(out * (toRadius - 0.06f) + Vector3(0, bottom - 0.12f, 0), {0.06f, 0.14f, 0.035f}, out,
              {0, 1, 0});
    }
}

}  // namespace

// The segment heights equal the top y of their profiles in BuildRocketPart, so the two must change
// together. The tail's bell and fin tips hang below the origin and aren't counted. Flame,
// BurntHusk and Star take the default.
float RocketPartHeight(RocketPart part) {
    switch (part) {
        case RocketPart::Tail:
            return 1.0f;
        case RocketPart::WideTank:
            return 1.0f;
        case RocketPart::TransitionCone:
            return 0.5f;
        case RocketPart::ThinBody:
            return 0.8f;
        case RocketPart::NoseCone:
            return 1.0f;
        default:
            return 1.0f;
    }
}

void BuildRocketPart(RocketPart part, Mesh& mesh) {
    Geometry g;
    // A value outside the enum adds nothing, and the mesh is then given empty arrays.
    switch (part) {
        case RocketPart::Tail:
            // The engine bell under a short tank, four fins around it.
            g.Lathe({{0.2f, -0.28f}, {0.34f, -0.28f}, {0.26f, -0.12f}, {0.22f, 0.0f}}, false,
                    false);
            g.Lathe({{0.5f, 0.0f}, {0.5f, 0.06f}, {0.52f, 0.1f}, {0.5f, 0.14f}, {0.5f, 1.0f}}, true,
                    true);
            Fins(g, 0.45f, 0.9f, -0.05f, 0.55f);
            break;
        case RocketPart::WideTank:
            g.Lathe({{0.5f, 0.0f},
                     {0.53f, 0.04f},
                     {0.5f, 0.08f},
                     {0.5f, 0.92f},
                     {0.53f, 0.96f},
                     {0.5f, 1.0f}},
                    true, true);
            break;
        case RocketPart::TransitionCone:
            // The radii match the neighbours: 0.5 at the foot for the tank, 0.3 at the top for
            // ThinBody.
            g.Lathe({{0.5f, 0.0f}, {0.5f, 0.05f}, {0.3f, 0.5f}}, true, true);
            break;
        case RocketPart::ThinBody:
            g.Lathe({{0.3f, 0.0f}, {0.3f, 0.36f}, {0.33f, 0.4f}, {0.3f, 0.44f}, {0.3f, 0.8f}}, true,
                    true);
            break;
        case RocketPart::NoseCone: {
            std::vector<Vector2> ogive;
            constexpr int kSteps = 10;
            for (int i = 0; i <= kSteps; ++i) {
                const float t = static_cast<float>(i) / kSteps;
                // A quarter ellipse: radius 0.3 at t = 0 to fit ThinBody, 0.24 at t = 0.6, and 0
                // at t = 1, where the tip closes without a cap.
                ogive.push_back({0.3f * std::sqrt(1.0f - t * t), 1.0f * t});
            }
            g.Lathe(ogive, true, false);
            break;
        }
        case RocketPart::Flame:
            // Points down from the engine bell.
            g.Lathe({{0.0f, -1.1f}, {0.2f, -0.55f}, {0.28f, -0.2f}, {0.18f, 0.0f}}, false, true);
            break;
        case RocketPart::BurntHusk:
            g.Lathe({{0.42f, 0.0f}, {0.5f, 0.1f}, {0.47f, 0.6f}, {0.38f, 0.75f}}, true, true);
            break;
        case RocketPart::Star:
            g.Star(0.5f, 0.22f, 0.18f);
            break;
    }
    mesh.SetVertices(std::move(g.vertices));
    mesh.SetNormals(std::move(g.normals));
    mesh.SetUVs(std::move(g.uvs));
    mesh.SetTriangles(std::move(g.triangles));
    mesh.RecalculateBounds();
}

// An asset file gives its part by these names; the numbers have to match the enum in the header.
CK_REGISTER_ENUM(RocketPart, "Casualkit.Rocket.RocketPart",
                 {{"Tail", 0},
                  {"WideTank", 1},
                  {"TransitionCone", 2},
                  {"ThinBody", 3},
                  {"NoseCone", 4},
                  {"Flame", 5},
                  {"BurntHusk", 6},
                  {"Star", 7}});

CK_REGISTER_TYPE(RocketPartMesh, "Casualkit.Rocket.RocketPartMesh") {
    type.Base<Mesh>().Field("part", &RocketPartMesh::part);
}

}  // namespace ck::rocket::art
