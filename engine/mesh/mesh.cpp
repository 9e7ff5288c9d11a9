/*
 * Keeps a mesh's vertex, normal and triangle arrays, its bounding box and a version counter in
 * step, and fills the mesh from a built-in shape when a primitive name is set. Vertices have to be
 * set before triangles, since each index is checked against the vertices held at that moment. New
 * vertices refresh the bounds but not the normals, which need their own call once both arrays are
 * in place. An unknown primitive name is reported through the read context by Validate, but makes
 * OnLoaded throw.
 */
#include "engine/mesh/mesh.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/errors.hpp"
#include "engine/core/field_context.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/mesh/primitive_mesh.hpp"

namespace ck {

// Points exactly on a face count as inside; a NaN coordinate fails its comparison and gives false.
bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// Goes through corners because growing one side also moves the centre: 0 to 2 on an axis, taking
// in 5, becomes centre 2.5, extent 2.5.
void Bounds::Encapsulate(const Vector3& p) {
    Vector3 lo = glm::min(Min(), p), hi = glm::max(Max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
    ++version_;
}

void Mesh::SetTriangles(std::vector<std::uint32_t> t) {
    if (t.size() % 3 != 0)
        throw ArgumentError("Mesh triangles must come in threes");
    // The whole list is checked before the move, so a throw leaves the old triangles and version
    // untouched.
    for (std::uint32_t i : t) {
        if (i >= vertices_.size()) {
            throw ArgumentOutOfRangeError("Mesh triangle index out of range of the vertices");
        }
    }
    triangles_ = std::move(t);
    ++version_;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size(), Vector3(0.0f));
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const Vector3& a = vertices_[triangles_[i]];
        const Vector3& b = vertices_[triangles_[i + 1]];
        const Vector3& c = vertices_[triangles_[i + 2]];
        // Clockwise winding in a left-handed frame: (b-a) x (c-a) points to the front.
        Vector3 face = glm::cross(b - a, c - a);
        // The cross product stays unnormalised, so larger triangles weigh more: legs of 2 and 3 at
        // a right angle add a vector of length 6.
        n[triangles_[i]] += face;
        n[triangles_[i + 1]] += face;
        n[triangles_[i + 2]] += face;
    }
    for (Vector3& v : n) {
        float len = glm::length(v);
        // Vertices used by no triangle, or whose faces cancel out, get straight up instead of a
        // division by zero.
        v = len > 0 ? v / len : Vector3(0, 1, 0);
    }
    normals_ = std::move(n);
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds{};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box unless the mesh reaches it.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

namespace {

std::string PrimitiveNames() {
    std::string known;
    for (int i = 0; i < kPrimitiveTypeCount; ++i)
        known += (i ? ", " : "") + std::string(PrimitiveName(static_cast<PrimitiveType>(i)));
    return known;
}

}  // namespace

void Mesh::Validate(ReadContext& ctx) {
    if (primitive.empty())
        return;
    for (int i = 0; i < kPrimitiveTypeCount; ++i) {
        if (primitive == PrimitiveName(static_cast<PrimitiveType>(i)))
            return;
    }
    PathScope scope(ctx, "primitive");
    ctx.Error("unknown primitive \"" + primitive + "\" (one of " + PrimitiveNames() + ")");
}

void Mesh::OnLoaded() {
    if (primitive.empty())
        return;
    for (int i = 0; i < kPrimitiveTypeCount; ++i) {
        const auto type = static_cast<PrimitiveType>(i);
        if (primitive == PrimitiveName(type)) {
            std::unique_ptr<Mesh> shape = BuildPrimitiveMesh(type);
            vertices_ = shape->vertices_;
            normals_ = shape->normals_;
            uvs_ = shape->uvs_;
            triangles_ = shape->triangles_;
            bounds_ = shape->bounds_;
            ++version_;
            // Recorded after the increment, so shapeVersion_ equals version_ until a later change,
            // such as SetVertices, raises version_ again.
            shape_ = i;
            shapeVersion_ = version_;
            return;
        }
    }
    throw ArgumentError("Mesh '" + GetName() + "': unknown primitive \"" + primitive +
                        "\" (one of " + PrimitiveNames() + ")");
}

CK_REGISTER_TYPE(Mesh, "Engine.Mesh") {
    type.Base<Asset>().Field("primitive", &Mesh::primitive);
}

}  // namespace ck
