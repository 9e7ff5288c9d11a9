/*
 * Finds font files, packs their glyphs into one-channel atlas pages in CPU memory and copies
 * changed pages to GL textures. Size is the usual way in: it loads the faces if needed, looks for
 * an entry with that face and pixel size, and otherwise has Bake pack one onto the newest page or
 * a fresh one. Baking makes no GL calls; it only marks rows dirty, so Upload must run, with a GL
 * context current, before PageTexture gives a usable name for a new page. SlotOf fixes the glyph
 * order that both baking and lookup depend on.
 */
#include "engine/gpu/font_library.hpp"

#include <SDL.h>
#include <fmt/format.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/log.hpp"

namespace ck::gpu {
namespace {

// Rows above the packing area: the white corner lives there.
constexpr int kReservedRows = 4;

// Symbols beyond Latin-1, sorted.
constexpr std::array<char32_t, 24> kExtraCodePoints = {
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190, 0x2191, 0x2192,
    0x2193, 0x2605, 0x2606, 0x25B2, 0x25B6, 0x25BC, 0x25C0, 0x2665, 0x2713, 0x2715, 0x221E, 0x00D7};
constexpr int kAsciiCount = 127 - 32;
constexpr int kLatinCount = 256 - 160;
// Slots run ASCII, then Latin-1, then the extras: 95 + 96 + 24 = 215 glyphs for each baked size.
constexpr int kSlotCount = kAsciiCount + kLatinCount + static_cast<int>(kExtraCodePoints.size());

std::array<char32_t, kExtraCodePoints.size()> SortedExtras() {
    auto extras = kExtraCodePoints;
    std::sort(extras.begin(), extras.end());
    return extras;
}
// SlotOf searches this by halves, so it must be ascending; 0x00D7 ends the list above but comes
// first here.
const std::array<char32_t, kExtraCodePoints.size()> kSortedExtras = SortedExtras();

}  // namespace

// The parsed info points into data, so the bytes must stay alive and unmoved for as long as the
// face is used.
struct FontLibrary::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

// The pack context keeps a pointer into pixels, so that vector must not be resized after packing
// starts. The context stays open so later sizes can fill the space left.
struct FontLibrary::Page {
    std::vector<unsigned char> pixels;
    stbtt_pack_context pack{};
    bool packing = false;
    bool dirty = true;
    // Rows written since the last upload, [top, bottom): a new size re-sends only its own
    // glyphs' rows, not the whole page (megabytes for a software GL).
    int dirtyTop = 0;
    int dirtyBottom = kPageSize;
    GLuint texture = 0;
    // Joins the new rows to those still waiting, or starts afresh after an upload. Rows 100 to 140
    // followed by 130 to 190 leave 100 to 190 to send.
    void Touch(int top, int bottom) {
        dirtyTop = dirty ? std::min(dirtyTop, top) : top;
        dirtyBottom = dirty ? std::max(dirtyBottom, bottom) : bottom;
        dirty = true;
    }
    ~Page() {
        if (packing)
            stbtt_PackEnd(&pack);
    }
};

FontLibrary::FontLibrary() = default;

// Deletes GL names, so the context that owns them must still be current if any page has been
// uploaded. Defined here because Face and Page are incomplete types in the header.
FontLibrary::~FontLibrary() {
    ReleaseTextures();
}

std::filesystem::path FontLibrary::FindFontFile(const std::string& fileName) {
    std::error_code ec;
    // SDL allocates this string, so it is freed before either return; a null result moves on to
    // the system folder.
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path beside = std::filesystem::path(base) / "fonts" / fileName;
        SDL_free(base);
        if (std::filesystem::is_regular_file(beside, ec))
            return beside;
    }
    std::filesystem::path system =
        std::filesystem::path("/usr/share/fonts/truetype/dejavu") / fileName;
    if (std::filesystem::is_regular_file(system, ec))
        return system;
    return {};
}

bool FontLibrary::Loaded() const {
    return faces_[0] != nullptr;
}

// Only the regular face is required: a missing or unreadable bold is skipped, and Size then serves
// regular in its place. While regular is missing, each call searches again but the warning is
// logged once.
bool FontLibrary::Load() {
    if (Loaded())
        return true;
    const char* files[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
    for (int i = 0; i < 2; ++i) {
        const std::filesystem::path path = FindFontFile(files[i]);
        if (path.empty())
            continue;
        std::ifstream in(path, std::ios::binary);
        auto face = std::make_unique<Face>();
        face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The empty test comes first because the font offset is read from the bytes themselves.
        if (face->data.empty() ||
            !stbtt_InitFont(&face->info, face->data.data(),
                            stbtt_GetFontOffsetForIndex(face->data.data(), 0))) {
            continue;
        }
        faces_[i] = std::move(face);
    }
    if (!faces_[0]) {
        if (!warned_)
            Log::Warning(
                "No UI font found (fonts/DejaVuSans.ttf next to the program, or "
                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf): text is not drawn");
        warned_ = true;
        return false;
    }
    return true;
}

// The result indexes BakedSize::glyphs, so it must match the order of the ranges in Bake. 'A' (65)
// gives 33, 0xE9 gives 95 + 73 = 168, and 0x2013, second in the sorted extras, gives 95 + 96 + 1 =
// 192. Control codes, 127 to 159 among them, give -1.
int FontLibrary::SlotOf(char32_t cp) {
    if (cp >= 32 && cp < 127)
        return static_cast<int>(cp - 32);
    if (cp >= 160 && cp < 256)
        return kAsciiCount + static_cast<int>(cp - 160);
    auto it = std::lower_bound(kSortedExtras.begin(), kSortedExtras.end(), cp);
    if (it != kSortedExtras.end() && *it == cp)
        return kAsciiCount + kLatinCount + static_cast<int>(it - kSortedExtras.begin());
    return -1;
}

// The size must be one that Size returned, since an entry that failed to bake has no glyphs to
// index.
const Glyph& FontLibrary::GlyphOf(const BakedSize& size, char32_t cp) const {
    int slot = SlotOf(cp);
    if (slot < 0)
        slot = SlotOf(U'?');
    return size.glyphs[static_cast<std::size_t>(slot)];
}

FontLibrary::Page& FontLibrary::NewPage() {
    auto page = std::make_unique<Page>();
    page->pixels.assign(static_cast<std::size_t>(kPageSize) * kPageSize, 0);
    for (int y = 0; y < kReservedRows; ++y) {
        for (int x = 0; x < kReservedRows; ++x)
            page->pixels[static_cast<std::size_t>(y * kPageSize + x)] = 255;
    }
    // Packing starts below the reserved rows, so glyphs never overwrite the white corner, and
    // packed y values are 4 less than page rows. One texel of padding keeps linear filtering from
    // picking up a neighbouring glyph.
    stbtt_PackBegin(&page->pack, page->pixels.data() + kReservedRows * kPageSize, kPageSize,
                    kPageSize - kReservedRows, kPageSize, 1, nullptr);
    page->packing = true;
    pages_.push_back(std::move(page));
    return *pages_.back();
}

Vector2 FontLibrary::WhiteUv() const {
    // This point is where texels 1 and 2 meet on both axes, so linear filtering blends only texels
    // inside the 4 by 4 white corner.
    return {2.0f / kPageSize, 2.0f / kPageSize};
}

bool FontLibrary::Bake(BakedSize& size) {
    Face* face = faces_[static_cast<int>(size.face)].get();
    if (!face)
        face = faces_[0].get();
    if (!face)
        return false;
    // One array shared by the three ranges, each writing at its own offset, so that index i here
    // is slot i.
    std::vector<stbtt_packedchar> chars(kSlotCount);
    stbtt_pack_range ranges[3] = {};
    // The macro makes the size negative, which tells stb to scale by the em square rather than by
    // ascent minus descent. The metrics further down use the matching em scale.
    ranges[0].font_size = STBTT_POINT_SIZE(static_cast<float>(size.pixels));
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = kAsciiCount;
    ranges[0].chardata_for_range = chars.data();
    ranges[1].font_size = ranges[0].font_size;
    ranges[1].first_unicode_codepoint_in_range = 160;
    ranges[1].num_chars = kLatinCount;
    ranges[1].chardata_for_range = chars.data() + kAsciiCount;
    std::array<int, kSortedExtras.size()> extras{};
    for (std::size_t i = 0; i < kSortedExtras.size(); ++i)
        extras[i] = static_cast<int>(kSortedExtras[i]);
    ranges[2].font_size = ranges[0].font_size;
    ranges[2].array_of_unicode_codepoints = extras.data();
    ranges[2].num_chars = static_cast<int>(extras.size());
    ranges[2].chardata_for_range = chars.data() + kAsciiCount + kLatinCount;

    // Try the newest page; a size that does not fit there goes on a fresh one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Page& page = (attempt == 0 && !pages_.empty()) ? *pages_.back() : NewPage();
        const bool fits = stbtt_PackFontRanges(&page.pack, face->data.data(), 0, ranges, 3);
        if (fits) {
            int top = kPageSize, bottom = 0;
            for (const stbtt_packedchar& c : chars) {
                // Blank glyphs such as the space cover no rows and must not widen the span to
                // upload.
                if (c.y1 <= c.y0)
                    continue;
                top = std::min(top, static_cast<int>(c.y0) + kReservedRows);
                bottom = std::max(bottom, static_cast<int>(c.y1) + kReservedRows);
            }
            if (bottom > top)
                page.Touch(top, bottom);
            // Either attempt packs into the last page of the list, so its index is the right one.
            size.page = static_cast<int>(pages_.size()) - 1;
            break;
        }
        // What a failed pack wrote belongs to no glyph: nothing to send.
        if (attempt == 1)
            return false;
    }
    const float scale =
        stbtt_ScaleForMappingEmToPixels(&face->info, static_cast<float>(size.pixels));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
    size.ascent = static_cast<float>(ascent) * scale;
    size.descent = static_cast<float>(descent) * scale;
    size.lineGap = static_cast<float>(gap) * scale;
    size.glyphs.resize(kSlotCount);
    const float inv = 1.0f / kPageSize;
    for (int i = 0; i < kSlotCount; ++i) {
        const stbtt_packedchar& c = chars[static_cast<std::size_t>(i)];
        Glyph& g = size.glyphs[static_cast<std::size_t>(i)];
        g.advance = c.xadvance;
        g.visible = c.x1 > c.x0 && c.y1 > c.y0;
        g.x0 = c.xoff;
        g.x1 = c.xoff2;
        // With yoff -10 and yoff2 2, the box runs from y0 = -2 to y1 = 10, y up from the baseline.
        g.y0 = -c.yoff2;  // stb's offsets grow downward
        g.y1 = -c.yoff;
        g.u0 = static_cast<float>(c.x0) * inv;
        g.u1 = static_cast<float>(c.x1) * inv;
        // v0 at the glyph's bottom edge, v1 at its top (atlas rows run downward).
        g.v0 = static_cast<float>(c.y1 + kReservedRows) * inv;
        g.v1 = static_cast<float>(c.y0 + kReservedRows) * inv;
    }
    return true;
}

const BakedSize* FontLibrary::Size(FontFace face, int pixels) {
    if (!Loaded() && !Load())
        return nullptr;
    // Clamped before the lookup, so requests for 200 and 300 pixels share the entry baked at 128.
    pixels = std::clamp(pixels, 1, kMaxBakedPixels);
    // Swapped before the lookup too, so bold without a bold file reuses the regular entry instead
    // of baking a duplicate.
    if (!faces_[static_cast<int>(face)])
        face = FontFace::Regular;
    for (const auto& s : sizes_) {
        if (s->face == face && s->pixels == pixels)
            return s->glyphs.empty() ? nullptr : s.get();
    }
    auto size = std::make_unique<BakedSize>();
    size->face = face;
    size->pixels = pixels;
    if (!Bake(*size)) {
        Log::Warning(fmt::format("Cannot fit UI glyphs of {} pixels into the font atlas", pixels));
        // The empty entry is still stored: later requests find it and return nullptr at once,
        // without packing or warning again.
        size->glyphs.clear();
    }
    sizes_.push_back(std::move(size));
    return sizes_.back()->glyphs.empty() ? nullptr : sizes_.back().get();
}

// Gives 0 for an index out of range and also for a page not uploaded yet, as it does not upload by
// itself.
GLuint FontLibrary::PageTexture(int page) const {
    if (page < 0 || page >= PageCount())
        return 0;
    return pages_[static_cast<std::size_t>(page)]->texture;
}

GLuint FontLibrary::DefaultTexture() {
    if (pages_.empty())
        NewPage();
    // Gives page 0 its texture if it has none, and sends any other waiting pages as well.
    Upload();
    return pages_.front()->texture;
}

// Leaves GL_TEXTURE_2D bound to the last page sent and the unpack alignment at 1, so callers must
// not count on their earlier binding.
void FontLibrary::Upload() {
    for (auto& page : pages_) {
        // A page without a texture is sent whole whatever its dirty state; one with a texture
        // sends only its dirty rows.
        if (!page->dirty && page->texture)
            continue;
        const bool fresh = !page->texture;
        if (fresh) {
            glGenTextures(1, &page->texture);
            glBindTexture(GL_TEXTURE_2D, page->texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        } else {
            glBindTexture(GL_TEXTURE_2D, page->texture);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (fresh) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                         page->pixels.data());
        } else if (page->dirtyBottom > page->dirtyTop) {
            const int top = std::clamp(page->dirtyTop, 0, kPageSize);
            const int bottom = std::clamp(page->dirtyBottom, top, kPageSize);
            // Whole rows are sent, so the source is contiguous: the pointer only skips top rows of
            // kPageSize bytes.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, kPageSize, bottom - top, GL_RED,
                            GL_UNSIGNED_BYTE,
                            page->pixels.data() + static_cast<std::size_t>(top) * kPageSize);
        }
        page->dirty = false;
    }
}

// Pixels and baked sizes stay in memory, so glyphs keep their places and the next Upload rebuilds
// each texture without baking. Names obtained earlier are no longer valid.
void FontLibrary::ReleaseTextures() {
    for (auto& page : pages_) {
        if (page->texture)
            glDeleteTextures(1, &page->texture);
        page->texture = 0;
        page->dirty = true;
    }
}

}  // namespace ck::gpu
