#pragma once
// The volume enclosed by a triangle mesh, in the mesh's own (unscaled) units.
#include "engine/math/types.hpp"

namespace ck {
class Mesh;
}

namespace ck::framework {

struct MeshVolumeCalculation {
    // The signed volume of the tetrahedron (o, p1, p2, p3): ((p1-o) x (p2-o)) . (p3-o) / 6.
    static float SignedVolumeOfTriangle(const Vector3& p1, const Vector3& p2, const Vector3& p3,
                                        const Vector3& o);
    // The absolute sum of the triangles' signed volumes about the mean of the corners (each
    // vertex counted once per use). For a closed, consistently wound mesh that is its volume,
    // whichever way it winds; a mesh without triangles gives 0. ArgumentOutOfRangeError when
    // an index names no vertex (vertices replaced by fewer after the triangles were set).
    static float VolumeOfMesh(const Mesh& mesh);
};

}  // namespace ck::framework
