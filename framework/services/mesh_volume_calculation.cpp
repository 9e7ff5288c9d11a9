#include "framework/services/mesh_volume_calculation.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/mesh/mesh.hpp"

namespace ck::framework {

float MeshVolumeCalculation::SignedVolumeOfTriangle(const Vector3& p1, const Vector3& p2,
                                                    const Vector3& p3, const Vector3& o) {
    const Vector3 a = p1 - o;
    const Vector3 b = p2 - o;
    const Vector3 c = p3 - o;
    return glm::dot(glm::cross(a, b), c) / 6.0f;
}

float MeshVolumeCalculation::VolumeOfMesh(const Mesh& mesh) {
    const std::vector<Vector3>& vertices = mesh.Vertices();
    const std::vector<std::uint32_t>& indices = mesh.Triangles();
    const std::size_t corners = indices.size() - indices.size() % 3;
    if (corners == 0)
        return 0.0f;  // no reference point to take, and nothing enclosed
    // The mesh checks its indices when they are set, but vertices replaced later by fewer
    // leave some dangling; refuse rather than read past the vertex list.
    for (std::size_t i = 0; i < corners; ++i) {
        if (indices[i] >= vertices.size())
            throw ArgumentOutOfRangeError("Mesh triangle index out of range of the vertices");
    }

    glm::dvec3 sum(0.0);
    for (std::size_t i = 0; i < corners; ++i)
        sum += glm::dvec3(vertices[indices[i]]);
    const Vector3 o = Vector3(sum / static_cast<double>(corners));

    double volume = 0.0;
    for (std::size_t i = 0; i < corners; i += 3) {
        volume += SignedVolumeOfTriangle(vertices[indices[i]], vertices[indices[i + 1]],
                                         vertices[indices[i + 2]], o);
    }
    return static_cast<float>(std::fabs(volume));
}

CK_REGISTER_RECORD(MeshVolumeCalculation, "Brovik.Core.Services.MeshVolumeCalculation") {}

}  // namespace ck::framework
