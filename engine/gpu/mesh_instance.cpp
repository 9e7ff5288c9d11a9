/*
 * Turns a column-major model matrix into the row layout and normal matrix of an instance, and
 * returns the determinant of its linear part.
 */
#include "engine/gpu/mesh_instance.hpp"

#include <glm/gtc/matrix_inverse.hpp>

namespace ck::gpu {

float SetInstanceMatrix(MeshInstance& instance, const Matrix4x4& m) {
    for (int c = 0; c < 4; ++c) {
        // glm indexes column first, so m[c][0] walks along row 0; a translation of x = 5 lands in
        // row0[3].
        instance.row0[c] = m[c][0];
        instance.row1[c] = m[c][1];
        instance.row2[c] = m[c][2];
    }
    const glm::mat3 linear(m);
    const float det = glm::determinant(linear);
    // A degenerate scale has no inverse: keep the rotation part's normals.
    const glm::mat3 normal = std::abs(det) > 1e-12f ? glm::inverseTranspose(linear) : linear;
    for (int r = 0; r < 3; ++r) {
        instance.normal0[r] = normal[0][r];
        instance.normal1[r] = normal[1][r];
        instance.normal2[r] = normal[2][r];
    }
    return det;
}

}  // namespace ck::gpu
