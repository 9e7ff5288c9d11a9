#pragma once
// An RGBA8 picture read back from the renderer: rows top first, as PNG files store them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ck::gpu {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};

class Image {
  public:
    Image() = default;
    Image(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    std::vector<std::uint8_t>& Pixels() { return pixels_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

    // Row 0 is the top row. Out-of-range reads give all zeros.
    Rgba8 At(int x, int row) const;
    // Screen convention: y counts up from the bottom row.
    Rgba8 AtScreen(int x, int y) const { return At(x, height_ - 1 - y); }

    // PNG bytes of the picture.
    std::string EncodePng() const;
    // Writes a PNG with a crash-safe whole-file write; IoError on failure.
    void WritePng(const std::filesystem::path& path) const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace ck::gpu
