#pragma once
// An offscreen framebuffer: an RGBA8 colour texture (so a later pass can sample it) and a
// 24-bit depth buffer, of a known size.
#include "engine/gpu/gl.hpp"
#include "engine/gpu/image.hpp"

namespace ck::gpu {

class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)allocates at this size; false when the framebuffer is incomplete.
    bool Resize(int width, int height);
    bool Valid() const { return framebuffer_ != 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    GLuint Framebuffer() const { return framebuffer_; }
    GLuint ColorTexture() const { return color_; }
    void Release();

  private:
    GLuint framebuffer_ = 0;
    GLuint color_ = 0;
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

// Reads the bound read framebuffer's pixels (width x height from the origin) into an image
// with rows top first.
Image ReadFramebuffer(int width, int height);

}  // namespace ck::gpu
