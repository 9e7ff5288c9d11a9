#pragma once
// The main directional light's shadow map: a square depth texture the casters are drawn
// into from the light, sampled with depth comparison (bilinear, so even one tap is a 2x2
// filter) by the lit mesh program.
//
// The light's box is fitted to what the camera sees: the camera's frustum out to the
// shadow distance, narrowed to where casters are (nothing outside them can be shadowed),
// and moved in whole texels so shadow edges do not crawl as the camera moves. Of that only
// the part over receivers in view is drawn and read.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/gpu/frame_plan.hpp"
#include "engine/gpu/gl.hpp"
#include "engine/math/types.hpp"
#include "engine/mesh/mesh.hpp"

namespace ck::gpu {

struct ShadowFit {
    bool valid = false;
    Matrix4x4 viewProj{1.0f};  // world to the light's clip space
    float texelWorld = 0.0f;   // world units one shadow texel covers
    // The part of the map (texture coordinates, x0 y0 x1 y1) where the view, the casters and
    // the receivers overlap: the rest is left undrawn and reads as lit.
    Vector4 used{0.0f, 0.0f, 1.0f, 1.0f};
};

// `corners`: the eight world corners of the part of the camera's view that receives
// shadows; `casters`: world bounds of everything that casts; `receivers`: world boxes of
// what receives, each inside the view's box. The view and the casters set the texel size,
// the receivers narrow the part drawn and read (`used`). Invalid when they do not overlap.
ShadowFit FitShadowView(const Vector3& lightForward, const Vector3 (&corners)[8],
                        const Bounds& casters, std::span<const Bounds> receivers, int resolution);

// The eight corners of a camera's view between `nearDistance` and `farDistance` in front
// of it (perspective: `tanHalfFov` of the vertical half angle; orthographic: `halfHeight`).
void ViewSliceCorners(const Matrix4x4& cameraToWorld, bool orthographic, float tanHalfFov,
                      float halfHeight, float aspect, float nearDistance, float farDistance,
                      Vector3 (&corners)[8]);

class ShadowMap {
  public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // (Re)allocates a `size` x `size` map; false when the framebuffer cannot be made.
    bool Resize(int size);
    int Size() const { return size_; }
    GLuint Framebuffer() const { return framebuffer_; }
    GLuint Texture() const { return depth_; }
    void Release();

  private:
    GLuint framebuffer_ = 0;
    GLuint depth_ = 0;
    int size_ = 0;
};

class MeshCache;

// What the shadow map holds: the light's box and the casters it was drawn from. A frame with
// the same box, the same meshes, the same casters in the same places and no mesh uploaded
// since need not draw it again (a still scene under a still camera).
class ShadowCache {
  public:
    bool Matches(const FramePlan& plan, const ShadowMap& map, const MeshCache& meshes) const;
    void Keep(const FramePlan& plan, const ShadowMap& map, const MeshCache& meshes);
    void Forget() { valid_ = false; }

  private:
    struct Batch {
        const GpuMesh* mesh;
        GLuint vao;
        std::uint32_t version;
        std::uint32_t count;
        bool operator==(const Batch&) const = default;
    };
    // The batches and every caster's model rows, in drawing order.
    void Gather(const FramePlan& plan, std::vector<Batch>& batches, std::vector<float>& rows) const;

    bool valid_ = false;
    GLuint texture_ = 0;
    int size_ = 0;
    int uploads_ = 0;
    Matrix4x4 viewProj_{1.0f};
    glm::ivec4 texels_{0};
    std::vector<Batch> batches_;
    std::vector<float> rows_;
    // Scratch for the frame being compared, kept to spare allocations.
    mutable std::vector<Batch> nowBatches_;
    mutable std::vector<float> nowRows_;
};

}  // namespace ck::gpu
