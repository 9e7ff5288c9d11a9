#pragma once
// Glyphs for UI text, rasterised with stb_truetype from the DejaVu fonts into atlas pages
// (one-channel textures). Each pixel size is baked once, on first use, for Latin-1 and a
// few symbols games like (arrows, stars, hearts, ticks, typographic quotes); larger sizes
// are baked at the largest and scaled. Every page keeps a white corner so that flat UI
// fills and text share one texture and one draw call.
//
// The fonts are looked for next to the program (fonts/DejaVuSans.ttf, copied there by the
// build) and then in the system's DejaVu folder.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/gpu/gl.hpp"
#include "engine/math/types.hpp"

namespace ck::gpu {

enum class FontFace : int { Regular = 0, Bold = 1 };

struct Glyph {
    // Box from the pen position on the baseline, in baked pixels, y up.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
    bool visible = false;
};

struct BakedSize {
    FontFace face = FontFace::Regular;
    int pixels = 0;
    float ascent = 0;   // above the baseline, positive
    float descent = 0;  // below the baseline, negative
    float lineGap = 0;
    int page = 0;
    std::vector<Glyph> glyphs;  // by the slot of each supported code point
};

class FontLibrary {
  public:
    static constexpr int kPageSize = 2048;
    static constexpr int kMaxBakedPixels = 128;

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Reads the font files; false (with a warning logged) when no regular font is found.
    bool Load();
    bool Loaded() const;

    // The size baked at `pixels` (clamped to 1..kMaxBakedPixels), baking it now if new;
    // nullptr when it cannot be baked.
    const BakedSize* Size(FontFace face, int pixels);
    // The glyph of a code point; '?' for one the atlas does not have.
    static int SlotOf(char32_t codePoint);
    const Glyph& GlyphOf(const BakedSize& size, char32_t codePoint) const;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    GLuint PageTexture(int page) const;
    // The texture of page 0 (made empty when nothing was baked yet): flat fills use it.
    GLuint DefaultTexture();
    // Where every page is plain white.
    Vector2 WhiteUv() const;
    // Sends pages changed since the last call to the GPU.
    void Upload();
    // Drops the GPU textures (the pages are uploaded again on next use).
    void ReleaseTextures();

    // The first of: next to the program, then the system font folder. Empty when neither.
    static std::filesystem::path FindFontFile(const std::string& fileName);

  private:
    struct Page;
    struct Face;
    Page& NewPage();
    bool Bake(BakedSize& size);

    std::unique_ptr<Face> faces_[2];
    std::vector<std::unique_ptr<Page>> pages_;
    std::vector<std::unique_ptr<BakedSize>> sizes_;
    bool warned_ = false;
};

}  // namespace ck::gpu
