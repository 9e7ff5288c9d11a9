#pragma once
// Coloured, textured triangles gathered on the CPU and drawn in as few calls as the
// textures allow: sprites, particles, trails, lines and UI all go through one of these.
// Memory is kept from frame to frame, so a steady scene allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/gpu/gl.hpp"
#include "engine/math/color.hpp"
#include "engine/math/types.hpp"

namespace ck::gpu {

struct QuadVertex {
    float x, y, z;
    float u, v;
    std::uint8_t r, g, b, a;
    std::uint8_t mode, pad0, pad1, pad2;
};

// Mode 0 multiplies by the texture; mode 1 takes the texture's red channel as coverage.
enum QuadMode : std::uint8_t { kQuadTextured = 0, kQuadCoverage = 1 };

// The texture of flat fills: no texture at all. Their draws use a program that samples
// nothing, which the software rasteriser shades at a fraction of the cost.
inline constexpr GLuint kFlatTexture = 0;

struct QuadCommand {
    GLuint texture;
    std::uint32_t firstIndex;
    std::uint32_t indexCount;
};

std::uint32_t PackColor(const Color& c);

class QuadBatch {
  public:
    QuadBatch() = default;
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    void Begin();
    // The texture of what follows; a change starts a new draw.
    void SetTexture(GLuint texture);
    // Ends the current draw even if the texture stays (something else draws in between).
    void Break() { open_ = false; }

    // Corners in order; the quad is split along 0-2.
    void AddQuad(const Vector3* corners, const Vector2* uvs, std::uint32_t color,
                 std::uint8_t mode);
    void AddQuad(const Vector3* corners, const Vector2* uvs, const std::uint32_t* colors,
                 std::uint8_t mode);
    // Raw access for strips: vertices first, then indices relative to the returned base.
    std::uint32_t AddVertex(const Vector3& p, const Vector2& uv, std::uint32_t color,
                            std::uint8_t mode);
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    std::size_t CommandCount() const { return commands_.size(); }
    std::size_t VertexCount() const { return vertices_.size(); }
    bool Empty() const { return indices_.empty(); }

    // Sends the gathered triangles to the GPU (once a frame, after everything is added).
    void Upload();
    // Draws commands [first, last); `use(flat)` binds the program for flat fills or for
    // textured quads before the first command and whenever that changes.
    template <typename UseProgram>
    int Draw(std::size_t first, std::size_t last, UseProgram&& use) {
        if (indices_.empty() || first >= last)
            return 0;
        glBindVertexArray(vao_);
        int calls = 0;
        GLuint bound = ~0u;
        int flat = -1;
        for (std::size_t i = first; i < last && i < commands_.size(); ++i) {
            const QuadCommand& c = commands_[i];
            if (c.indexCount == 0)
                continue;
            const int isFlat = c.texture == kFlatTexture ? 1 : 0;
            if (isFlat != flat) {
                use(isFlat == 1);
                flat = isFlat;
            }
            if (!isFlat && c.texture != bound) {
                glBindTexture(GL_TEXTURE_2D, c.texture);
                bound = c.texture;
            }
            DrawCommand(c);
            ++calls;
        }
        glBindVertexArray(0);
        return calls;
    }

    // How often the CPU arrays had to grow (zero once a scene is steady).
    int Growths() const { return growths_; }

  private:
    void Extend();
    static void DrawCommand(const QuadCommand& c);

    std::vector<QuadVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<QuadCommand> commands_;
    GLuint texture_ = 0;
    bool open_ = false;

    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint ibo_ = 0;
    std::size_t gpuVertexBytes_ = 0;
    std::size_t gpuIndexBytes_ = 0;
    int growths_ = 0;
};

}  // namespace ck::gpu
