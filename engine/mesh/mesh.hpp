#pragma once
// Mesh geometry: vertices, normals, texture coordinates and triangle indices. A mesh is
// an asset so renderers and colliders can share one; physics reads the same data.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/math/types.hpp"

namespace ck {

struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};  // half the size
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    bool Contains(const Vector3& p) const;
    void Encapsulate(const Vector3& p);
};

class Mesh : public Asset {
  public:
    // Authored in a data asset: the name of a built-in shape ("Cube", "Sphere", "Capsule",
    // "Cylinder", "Plane", "Quad") whose geometry the mesh takes when it loads.
    std::string primitive;

    // Fills the geometry from `primitive`; ArgumentError naming the shapes when unknown.
    void OnLoaded() override;
    // Refuses an unknown primitive while the asset file loads.
    void Validate(ReadContext& ctx) override;

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    const std::vector<Vector2>& UVs() const { return uvs_; }
    // Three indices per triangle, clockwise seen from the front (left-handed space).
    const std::vector<std::uint32_t>& Triangles() const { return triangles_; }

    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n) {
        normals_ = std::move(n);
        ++version_;
    }
    void SetUVs(std::vector<Vector2> uv) {
        uvs_ = std::move(uv);
        ++version_;
    }
    // ArgumentError when an index is out of range or the count is not a multiple of 3.
    void SetTriangles(std::vector<std::uint32_t> t);
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& GetBounds() const { return bounds_; }
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    // Bumped on every change, so GPU buffers and collision shapes know to rebuild.
    std::uint32_t Version() const { return version_; }
    // The built-in shape (a PrimitiveType) this mesh took from `primitive` and still is,
    // unchanged since; -1 otherwise. Far away it may be drawn with the shape's coarser
    // versions, as the built-in meshes are.
    int BuiltInShape() const { return shapeVersion_ == version_ ? shape_ : -1; }

  private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uvs_;
    std::vector<std::uint32_t> triangles_;
    Bounds bounds_;
    std::uint32_t version_ = 0;
    int shape_ = -1;
    std::uint32_t shapeVersion_ = 0;
};

}  // namespace ck
