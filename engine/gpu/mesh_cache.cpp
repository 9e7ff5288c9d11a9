/*
 * Keeps one vertex array, vertex buffer and index buffer per mesh and refreshes them when the
 * mesh's version differs from the uploaded one. Get finds or creates the entry and calls Upload
 * when it is new or stale; BindInstances then aims the per-instance attributes at a range of an
 * instance buffer. Upload and BindInstances share the bound buffer and offset kept in the entry,
 * which lets repeated binds be skipped. Calls that create, fill or delete GL objects need the
 * owning context to be current.
 */
#include "engine/gpu/mesh_cache.hpp"

#include "engine/gpu/mesh_instance.hpp"
#include "engine/mesh/mesh.hpp"

namespace ck::gpu {

MeshCache::~MeshCache() {
    Clear();
}

void MeshCache::Clear() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    // Slots restart from 0 here, so sort keys built from earlier slots no longer identify the same
    // meshes. The upload count carries on.
    meshes_.clear();
    freeSlots_.clear();
    nextSlot_ = 0;
}

void MeshCache::Forget(std::uint64_t meshId) {
    auto it = meshes_.find(meshId);
    if (it == meshes_.end())
        return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vertices);
    glDeleteBuffers(1, &it->second.indices);
    // The slot goes back for reuse before the entry is erased, because the iterator is invalid
    // afterwards. Reuse keeps slot numbers small however many meshes come and go.
    freeSlots_.push_back(it->second.slot);
    meshes_.erase(it);
}

// The returned pointer stays valid while other meshes are added, since an unordered_map does not
// move its elements on rehash; Forget for this mesh, or Clear, ends it. A mesh without triangles
// or vertices returns before the lookup, so it takes no slot.
GpuMesh* MeshCache::Get(const Mesh& mesh) {
    if (mesh.Triangles().empty() || mesh.Vertices().empty())
        return nullptr;
    auto [it, fresh] = meshes_.try_emplace(mesh.InstanceId());
    GpuMesh& gpu = it->second;
    if (fresh) {
        if (!freeSlots_.empty()) {
            gpu.slot = freeSlots_.back();
            freeSlots_.pop_back();
        } else {
            gpu.slot = nextSlot_++;
        }
        // A new entry is uploaded without comparing versions, as its default version 0 could equal
        // the mesh's own.
        Upload(mesh, gpu);
    } else if (gpu.version != mesh.Version()) {
        Upload(mesh, gpu);
    }
    return &gpu;
}

void MeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
    ++uploads_;
    // GL names are made once per entry; a refresh refills the same buffers, so the vao stays the
    // same.
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertices);
        glGenBuffers(1, &gpu.indices);
    }
    const auto& positions = mesh.Vertices();
    const auto& normals = mesh.Normals();
    const auto& uvs = mesh.UVs();
    // Eight floats per vertex: position at 0, normal at 3, uv at 6. The scratch vector is shared
    // by all uploads to reuse its memory.
    scratch_.resize(positions.size() * 8);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        float* v = &scratch_[i * 8];
        v[0] = positions[i].x;
        v[1] = positions[i].y;
        v[2] = positions[i].z;
        // Normals and uvs may be shorter than the positions; the missing ones become straight up
        // and (0, 0), so the index stays in range.
        const Vector3 n = i < normals.size() ? normals[i] : Vector3(0.0f, 1.0f, 0.0f);
        v[3] = n.x;
        v[4] = n.y;
        v[5] = n.z;
        const Vector2 uv = i < uvs.size() ? uvs[i] : Vector2(0.0f);
        v[6] = uv.x;
        v[7] = uv.y;
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                 scratch_.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    const auto& triangles = mesh.Triangles();
    // The element buffer binding is stored in the vertex array, so this must happen while gpu.vao
    // is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(triangles.size() * sizeof(std::uint32_t)),
                 triangles.data(), GL_STATIC_DRAW);
    // Attributes 3 to 10 advance once per instance, not per vertex. Their pointers are set later
    // by BindInstances.
    for (GLuint a = 3; a <= 10; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(triangles.size());
    gpu.version = mesh.Version();
    gpu.boundInstances = 0;
    // No real offset equals this value, so the next BindInstances cannot take its early return and
    // sets the pointers again.
    gpu.boundOffset = ~std::size_t{0};
}

// Attribute pointers are written into whichever vertex array is bound, so the caller must have
// bound mesh.vao first.
void MeshCache::BindInstances(GpuMesh& mesh, GLuint buffer, std::size_t offset) {
    if (mesh.boundInstances == buffer && mesh.boundOffset == offset)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = sizeof(MeshInstance);
    // With a buffer bound, GL reads the pointer argument as a byte offset: the start of the range
    // plus the field's place in MeshInstance.
    auto at = [&](std::size_t field) { return reinterpret_cast<const void*>(offset + field); };
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, row0)));
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, row1)));
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, row2)));
    glVertexAttribPointer(6, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, normal0)));
    glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, normal1)));
    glVertexAttribPointer(8, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, normal2)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, emission)));
    mesh.boundInstances = buffer;
    mesh.boundOffset = offset;
}

}  // namespace ck::gpu
