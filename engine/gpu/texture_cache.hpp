#pragma once
// GPU textures for texture assets (image files under the asset root, read with stb_image)
// and the built-in ones: plain white, and the soft dot particles use without a texture.
// A file that cannot be read is reported once and drawn white.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/gpu/gl.hpp"

#include <deque>
#include <utility>

#include "engine/render/sprite_shape.hpp"

namespace ck {
class Sprite;
class Texture;
}  // namespace ck

namespace ck::gpu {

struct GpuTexture {
    GLuint id = 0;
    int width = 1;
    int height = 1;
    std::uint32_t slot = 0;  // small, for sort keys
};

class TextureCache {
  public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    void CreateBuiltIns();
    const GpuTexture& White() const { return white_; }
    const GpuTexture& ParticleDot() const { return dot_; }
    // The asset's texture, loaded on first use; White() when it has no readable image.
    const GpuTexture& Get(const Texture* texture);
    // What a sprite draws with: its texture, the shape it makes in code, or White().
    const GpuTexture& ForSprite(const Sprite* sprite);
    void Forget(std::uint64_t textureId);
    void Clear();

  private:
    GpuTexture Load(const Texture& texture);

    GpuTexture white_;
    GpuTexture dot_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    // Shapes are few and shared by every sprite that asks for the same one.
    std::deque<std::pair<SpriteShapeSpec, GpuTexture>> shapes_;  // references stay valid
    std::uint32_t nextSlot_ = 2;
};

}  // namespace ck::gpu
