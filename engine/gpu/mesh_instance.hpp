#pragma once
// One drawn copy of a mesh, as the instanced mesh program reads it.
#include "engine/math/types.hpp"

namespace ck::gpu {

struct MeshInstance {
    float row0[4];  // the model matrix's first three rows (the last is 0 0 0 1)
    float row1[4];
    float row2[4];
    float normal0[3];  // columns of the normal matrix
    float normal1[3];
    float normal2[3];
    float color[4];
    float emission[4];  // rgb added after lighting; a = 1 lit, 0 unlit
};

// Fills the matrix parts from a model matrix; returns the determinant's sign (negative for
// a mirrored transform, which flips the winding).
float SetInstanceMatrix(MeshInstance& instance, const Matrix4x4& model);

}  // namespace ck::gpu
