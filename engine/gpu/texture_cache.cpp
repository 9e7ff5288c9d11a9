/*
 * Uploads images to GL textures and hands out references to cached entries. File textures are
 * keyed by instance id and code-drawn shapes by their spec, next to the two built-ins.
 * CreateBuiltIns has to run first, because an unreadable texture is cached as a copy of white_
 * that shares its GL name; Clear and Forget therefore compare names before deleting. A returned
 * reference lasts until its entry is removed. Creating and deleting both need a current GL
 * context.
 */
#include "engine/gpu/texture_cache.hpp"

#include <fmt/format.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/asset_root.hpp"
#include "engine/core/log.hpp"
#include "engine/render/texture.hpp"

namespace ck::gpu {
namespace {

// Leaves the new texture bound to the active unit and the unpack alignment at 1, so callers cannot
// count on their earlier binding.
GLuint MakeTexture(int width, int height, const std::uint8_t* rgba, GLint filter, GLint wrap,
                   bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (mipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
    // Only minification may use a mipmap filter. Without mipmaps it must be a plain one, since
    // GL's default expects a full chain and would treat the texture as incomplete.
    GLint minFilter = filter;
    if (mipmaps)
        minFilter = filter == GL_NEAREST ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return id;
}

bool IsPowerOfTwo(int v) {
    // v & (v - 1) clears the lowest set bit: 64 & 63 is 0, while 96 & 95 leaves 64.
    return v > 0 && (v & (v - 1)) == 0;
}

}  // namespace

TextureCache::~TextureCache() {
    Clear();
    if (white_.id)
        glDeleteTextures(1, &white_.id);
    if (dot_.id)
        glDeleteTextures(1, &dot_.id);
}

void TextureCache::CreateBuiltIns() {
    if (white_.id)
        return;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_.id = MakeTexture(1, 1, white, GL_NEAREST, GL_CLAMP_TO_EDGE, false);
    white_.slot = 0;
    // A round, soft-edged dot: particles without a texture of their own look like sparks
    // rather than squares.
    constexpr int kSize = 64;
    std::vector<std::uint8_t> dot(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Alpha falls from the centre to 0 at the inscribed circle, and the 0.7 power lifts
            // the middle: half-way out, 0.5 becomes about 0.616, stored as 157.
            const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            std::uint8_t* p = &dot[static_cast<std::size_t>((y * kSize + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(std::pow(a, 0.7f) * 255.0f));
        }
    }
    dot_.id = MakeTexture(kSize, kSize, dot.data(), GL_LINEAR, GL_CLAMP_TO_EDGE, false);
    dot_.width = dot_.height = kSize;
    dot_.slot = 1;
}

// The built-ins survive. nextSlot_ is not reset, so later textures do not reuse the slots of
// cleared ones.
void TextureCache::Clear() {
    for (auto& [id, t] : textures_) {
        if (t.id != white_.id)
            glDeleteTextures(1, &t.id);
    }
    textures_.clear();
    for (auto& [spec, t] : shapes_)
        glDeleteTextures(1, &t.id);
    shapes_.clear();
}

const GpuTexture& TextureCache::ForSprite(const Sprite* sprite) {
    if (!sprite)
        return white_;
    // A texture asset takes precedence over a shape, even one whose file cannot be read and which
    // therefore draws white.
    if (const Texture* texture = sprite->texture.TryGet())
        return Get(texture);
    const SpriteShapeSpec spec = sprite->ShapeSpec();
    if (spec.shape == SpriteShape::None)
        return white_;
    for (const auto& [s, t] : shapes_) {
        if (s == spec)
            return t;
    }
    int size = 0;
    const std::vector<std::uint8_t> pixels = RasterizeSpriteShape(spec, size);
    GpuTexture out;
    out.id = MakeTexture(size, size, pixels.data(), GL_LINEAR, GL_CLAMP_TO_EDGE, false);
    out.width = out.height = size;
    out.slot = nextSlot_++;
    shapes_.emplace_back(spec, out);
    return shapes_.back().second;
}

void TextureCache::Forget(std::uint64_t textureId) {
    auto it = textures_.find(textureId);
    if (it == textures_.end())
        return;
    if (it->second.id != white_.id)
        glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
}

// A failed load is stored too, so the file is not tried again, nor the warning repeated, until
// Forget or Clear removes the entry.
const GpuTexture& TextureCache::Get(const Texture* texture) {
    if (!texture)
        return white_;
    auto it = textures_.find(texture->InstanceId());
    if (it != textures_.end())
        return it->second;
    return textures_.emplace(texture->InstanceId(), Load(*texture)).first->second;
}

GpuTexture TextureCache::Load(const Texture& texture) {
    GpuTexture out = white_;
    if (texture.path.empty())
        return out;
    const std::filesystem::path file = AssetRoot::Path() / texture.path;
    int w = 0, h = 0, channels = 0;
    // Flipped on load so that v = 0 is the image's bottom row: sprite rectangles count
    // from the bottom.
    stbi_set_flip_vertically_on_load_thread(1);
    // The final 4 forces RGBA whatever the file holds, matching the upload format in MakeTexture.
    std::uint8_t* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        Log::Warning(fmt::format("Cannot read the image \"{}\" of texture {}: {}", file.string(),
                                 texture.Name(), stbi_failure_reason()));
        return out;
    }
    const GLint filter = texture.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = GL_REPEAT;
    if (texture.wrapMode == TextureWrapMode::Clamp)
        wrap = GL_CLAMP_TO_EDGE;
    else if (texture.wrapMode == TextureWrapMode::Mirror)
        wrap = GL_MIRRORED_REPEAT;
    // Trilinear gets mipmaps at any size, bilinear only when both sides are powers of two, and
    // point never: a bilinear 256x128 image has them, a 300x200 one does not.
    const bool mipmaps =
        texture.filterMode == FilterMode::Trilinear ||
        (IsPowerOfTwo(w) && IsPowerOfTwo(h) && texture.filterMode != FilterMode::Point);
    out.id = MakeTexture(w, h, pixels, filter, wrap, mipmaps);
    out.width = w;
    out.height = h;
    out.slot = nextSlot_++;
    // glTexImage2D has already copied the pixels, so the buffer can go.
    stbi_image_free(pixels);
    return out;
}

}  // namespace ck::gpu
