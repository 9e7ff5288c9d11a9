#pragma once
// MeshCollider: collides with a mesh's triangles. Static ones use the triangles as they are;
// on a rigid body (or with `convex`) the shape is the convex hull of the vertices. The
// collider follows changes of the mesh.
#include "engine/core/object.hpp"
#include "engine/mesh/mesh.hpp"
#include "engine/physics/collider.hpp"

namespace ck {

class MeshCollider final : public Collider {
  public:
    Ref<Mesh> sharedMesh;
    bool convex = false;
    void SetSharedMesh(Mesh* mesh);
    void SetConvex(bool value);

  protected:
    physics_detail::ShapeParams Params() const override;
    bool BuildShape(physics_detail::ShapeBuild& out, const Vector3& scale,
                    bool onBody) const override;
    Vector3 ClosestPointInShape(const Vector3& p, const Vector3& scale) const override;
};

}  // namespace ck
