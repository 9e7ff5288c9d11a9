#pragma once
// Lays a text label out in its rectangle: rich-text tags (<b>, <i>, <color=...>,
// <size=N>), line breaks, word wrap, alignment, line spacing and vertical truncation.
// Glyph boxes come out relative to the rectangle's bottom-left corner, y up, in the
// label's own units.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/types.hpp"
#include "engine/ui/text.hpp"

namespace ck::gpu {

class FontLibrary;

struct TextSettings {
    float fontSize = 14.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Screen pixels per unit of the label, so glyphs are baked at the size they show.
    float pixelsPerUnit = 1.0f;
    bool operator==(const TextSettings&) const = default;
};

struct LaidGlyph {
    float x0, y0, x1, y1;  // box
    float u0, v0, u1, v1;
    float skew;           // italics: the top edge moves right by this much
    std::uint32_t color;  // RGBA8 from a colour tag; 0 for the label's own colour
    bool tagged;
    int page;
};

class TextLayout {
  public:
    // Replaces `out` with the glyphs of `text` in a rectangle of `size` units.
    void Layout(FontLibrary& fonts, const std::string& text, const TextSettings& settings,
                Vector2 size, std::vector<LaidGlyph>& out);

    // Whether every line shows whole in a rectangle of `size` (wrapped when the settings wrap).
    bool Fits(FontLibrary& fonts, const std::string& text, const TextSettings& settings,
              Vector2 size);
    // The largest font size in [minSize, settings.fontSize] at which the text fits (minSize
    // when none does).
    float FitFontSize(FontLibrary& fonts, const std::string& text, TextSettings settings,
                      Vector2 size, float minSize);

    // The width and height the text needs without wrapping or truncation.
    Vector2 Measure(FontLibrary& fonts, const std::string& text, const TextSettings& settings);

  private:
    struct Char {
        char32_t cp;
        float size;
        std::uint32_t color;
        bool tagged;
        bool bold;
        bool italic;
    };
    struct Line {
        std::size_t begin, end;
        float width;
        float ascent;
        float height;
    };
    void Parse(const std::string& text, const TextSettings& settings);
    void BreakLines(FontLibrary& fonts, const TextSettings& settings, float width, bool wrap);
    float Advance(FontLibrary& fonts, const Char& c, const TextSettings& settings);

    std::vector<Char> chars_;
    std::vector<Line> lines_;
    struct Style {
        float size;
        std::uint32_t color;
        bool tagged;
    };
    std::vector<Style> sizeStack_, colorStack_;
};

// Decodes one UTF-8 code point at `i`, moving `i` past it (U+FFFD for a bad sequence).
char32_t DecodeUtf8(const std::string& text, std::size_t& i);

}  // namespace ck::gpu
