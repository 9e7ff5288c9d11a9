#pragma once
// GPU copies of meshes: one vertex array per mesh (interleaved position, normal, uv plus
// the instance attributes, which point into the shared instance buffer per draw), rebuilt
// when the mesh's version changes, dropped when the mesh is destroyed. Entries are keyed by
// instance id, so a new mesh at a freed address never picks up a stale copy.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/gpu/gl.hpp"

namespace ck {
class Mesh;
}

namespace ck::gpu {

struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
    std::uint32_t version = 0;
    // Small and stable while the entry lives: part of draw sort keys.
    std::uint32_t slot = 0;
    // The instance buffer and offset the vao's instance attributes point at.
    GLuint boundInstances = 0;
    std::size_t boundOffset = ~std::size_t{0};
};

class MeshCache {
  public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The GPU copy of the mesh, uploaded or refreshed as needed; nullptr for an empty mesh.
    GpuMesh* Get(const Mesh& mesh);
    // Points the mesh's instance attributes at `offset` bytes into `buffer`.
    static void BindInstances(GpuMesh& mesh, GLuint buffer, std::size_t offset);
    void Forget(std::uint64_t meshId);
    void Clear();
    std::size_t Size() const { return meshes_.size(); }
    int Uploads() const { return uploads_; }

  private:
    void Upload(const Mesh& mesh, GpuMesh& gpu);

    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::vector<std::uint32_t> freeSlots_;
    std::uint32_t nextSlot_ = 0;
    std::vector<float> scratch_;
    int uploads_ = 0;
};

}  // namespace ck::gpu
