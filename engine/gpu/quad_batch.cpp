/*
 * Gathers textured, coloured triangles in CPU arrays and cuts them into draw commands, each a run
 * of indices with one texture. A frame starts with Begin, sets textures and adds geometry in
 * drawing order, then calls Upload once before the commands are drawn. Commands share the same
 * vertex and index buffers, so switching between them needs no new vertex setup. The arrays keep
 * their capacity between frames, and growths_ counts the times one had to grow while adding.
 */
#include "engine/gpu/quad_batch.hpp"

#include <algorithm>
#include <cmath>

namespace ck::gpu {

// Red sits in the lowest byte and alpha in the highest: (1, 0.5, 0, 1) packs to 0xFF0080FF, with
// 0.5 * 255 = 127.5 rounding to 128.
std::uint32_t PackColor(const Color& c) {
    auto byte = [](float v) {
        // Written as a negated comparison so that NaN also gives 0 and never reaches lround.
        if (!(v > 0.0f))
            return 0u;
        if (v >= 1.0f)
            return 255u;
        return static_cast<std::uint32_t>(std::lround(v * 255.0f));
    };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

QuadBatch::~QuadBatch() {
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
    if (vbo_)
        glDeleteBuffers(1, &vbo_);
    if (ibo_)
        glDeleteBuffers(1, &ibo_);
}

// Clearing leaves the vectors' capacity in place, so a frame no larger than an earlier one adds
// its geometry without allocating.
void QuadBatch::Begin() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    open_ = false;
    texture_ = 0;
}

void QuadBatch::SetTexture(GLuint texture) {
    // A different texture only closes the current command. The next triangle opens the new one, so
    // a texture set and never drawn with leaves no empty command.
    if (texture != texture_)
        open_ = false;
    texture_ = texture;
}

void QuadBatch::Extend() {
    if (open_ && !commands_.empty())
        return;
    const std::size_t capacity = commands_.capacity();
    // The command starts at the current end of the indices with a count of 0, which AddTriangle
    // raises by 3 per triangle.
    commands_.push_back(QuadCommand{texture_, static_cast<std::uint32_t>(indices_.size()), 0});
    if (commands_.capacity() != capacity)
        ++growths_;
    open_ = true;
}

// Returns the vertex's index within the whole batch, not within the current command, so triangles
// can use it directly under any command.
std::uint32_t QuadBatch::AddVertex(const Vector3& p, const Vector2& uv, std::uint32_t color,
                                   std::uint8_t mode) {
    const std::size_t vc = vertices_.capacity();
    // The colour is split back into bytes in r, g, b, a order, matching PackColor. Three zero
    // bytes follow mode because attribute 3 reads four bytes starting there.
    vertices_.push_back(QuadVertex{p.x, p.y, p.z, uv.x, uv.y,
                                   static_cast<std::uint8_t>(color & 0xFF),
                                   static_cast<std::uint8_t>((color >> 8) & 0xFF),
                                   static_cast<std::uint8_t>((color >> 16) & 0xFF),
                                   static_cast<std::uint8_t>((color >> 24) & 0xFF), mode, 0, 0, 0});
    if (vertices_.capacity() != vc)
        ++growths_;
    return static_cast<std::uint32_t>(vertices_.size() - 1);
}

void QuadBatch::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Must run before the indices are added, since a new command takes its first index from the
    // current array size.
    Extend();
    const std::size_t ic = indices_.capacity();
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
    if (indices_.capacity() != ic)
        ++growths_;
    commands_.back().indexCount += 3;
}

void QuadBatch::AddQuad(const Vector3* corners, const Vector2* uvs, std::uint32_t color,
                        std::uint8_t mode) {
    const std::uint32_t colors[4] = {color, color, color, color};
    AddQuad(corners, uvs, colors, mode);
}

void QuadBatch::AddQuad(const Vector3* corners, const Vector2* uvs, const std::uint32_t* colors,
                        std::uint8_t mode) {
    const std::uint32_t base = AddVertex(corners[0], uvs[0], colors[0], mode);
    AddVertex(corners[1], uvs[1], colors[1], mode);
    AddVertex(corners[2], uvs[2], colors[2], mode);
    AddVertex(corners[3], uvs[3], colors[3], mode);
    // Corners must run around the outline, as both triangles share the diagonal from corner 0 to
    // corner 2. With base 8 the indices are 8, 9, 10 and 8, 10, 11.
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base, base + 2, base + 3);
}

void QuadBatch::Upload() {
    // The GL objects are made on the first upload, which needs a current context. The vertex array
    // remembers the attribute layout and the index buffer, so later uploads only refill the data.
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const GLsizei stride = sizeof(QuadVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
        glEnableVertexAttribArray(2);
        // Colour bytes are normalised to 0..1 for the shader, while the mode bytes below arrive as
        // their plain values, so mode 2 reads as 2.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(QuadVertex, mode)));
        glBindVertexArray(0);
    }
    // An empty batch leaves the buffers as they were; it has no commands to draw from them either.
    if (indices_.empty())
        return;
    glBindVertexArray(vao_);
    const std::size_t vbytes = vertices_.size() * sizeof(QuadVertex);
    const std::size_t ibytes = indices_.size() * sizeof(std::uint32_t);
    // Orphan the old storage (the previous frame may still be drawing from it), then fill.
    gpuVertexBytes_ = std::max(vbytes, gpuVertexBytes_);
    // Buffer sizes never shrink: after a 1000-byte batch, one of 600 bytes still allocates 1000
    // and fills the first 600.
    gpuIndexBytes_ = std::max(ibytes, gpuIndexBytes_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpuVertexBytes_), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), vertices_.data());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(gpuIndexBytes_), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices_.data());
    glBindVertexArray(0);
}

// Expects this batch's vertex array to be bound, and leaves binding the command's texture to the
// caller. GL wants the start in bytes, so first index 6 becomes offset 24.
void QuadBatch::DrawCommand(const QuadCommand& c) {
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(c.firstIndex * sizeof(std::uint32_t)));
}

}  // namespace ck::gpu
