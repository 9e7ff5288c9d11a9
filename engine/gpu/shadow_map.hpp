#pragma once
// The main directional light's shadow map: a square depth texture the casters are drawn
// into from the light, sampled with depth comparison (bilinear, so even one tap is a 2x2
// filter) by the lit mesh program.
//
// The light's box is fitted to what the camera sees: the camera's frustum out to the
// shadow distance, narrowed to where casters are (nothing outside them can be shadowed),
// and moved in whole texels so shadow edges do not crawl as the camera moves.
#include "engine/gpu/gl.hpp"
#include "engine/math/types.hpp"
#include "engine/mesh/mesh.hpp"

namespace ck::gpu {

struct ShadowFit {
    bool valid = false;
    Matrix4x4 viewProj{1.0f};  // world to the light's clip space
    float texelWorld = 0.0f;   // world units one shadow texel covers
};

// `corners`: the eight world corners of the part of the camera's view that receives
// shadows; `casters`: world bounds of everything that casts. Invalid when either is empty.
ShadowFit FitShadowView(const Vector3& lightForward, const Vector3 (&corners)[8],
                        const Bounds& casters, int resolution);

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

}  // namespace ck::gpu
