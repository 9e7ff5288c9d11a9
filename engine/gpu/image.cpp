/*
 * Holds RGBA8 pixels in one tightly packed byte array, reads them with bounds checks and encodes
 * them to PNG in memory before a file is written.
 */
#include "engine/gpu/image.hpp"

#include <stb_image_write.h>

#include "engine/storage/file_io.hpp"

namespace ck::gpu {

// Negative sizes become 0, and the byte count uses the clamped members: 2 x 3 gives 24 bytes.
Image::Image(int width, int height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u, 0) {}

Rgba8 Image::At(int x, int row) const {
    if (x < 0 || row < 0 || x >= width_ || row >= height_)
        return {};
    // In a picture 4 wide, x 1 in row 2 starts at byte (2 * 4 + 1) * 4 = 36.
    const std::size_t i = (static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                           static_cast<std::size_t>(x)) *
                          4u;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

std::string Image::EncodePng() const {
    std::string out;
    if (Empty())
        return out;
    // The encoder may deliver its output in several pieces, so the callback appends.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &out, width_, height_, 4, pixels_.data(), width_ * 4);
    return out;
}

void Image::WritePng(const std::filesystem::path& path) const {
    WriteTextFileAtomic(path, EncodePng());
}

}  // namespace ck::gpu
