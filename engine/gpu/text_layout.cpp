/*
 * Turns a label's string into positioned glyph boxes in two passes over shared scratch arrays.
 * Parse strips the tags and resolves the size, colour and weight of each character into chars_;
 * BreakLines then cuts chars_ into index ranges, measures them and stores them in lines_. Measure,
 * Fits and Layout rerun both passes, so the arrays describe only the latest text, and BreakLines
 * must follow Parse of the same string and settings. FitFontSize searches for a size by calling
 * Fits repeatedly.
 */
#include "engine/gpu/text_layout.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/gpu/font_library.hpp"

namespace ck::gpu {
namespace {

// Red goes in the low byte: orange (255, 165, 0, 255) packs to 0xFF00A5FF. Nothing is masked, so
// the components must already lie in 0 to 255.
std::uint32_t Pack(int r, int g, int b, int a) {
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
           (static_cast<std::uint32_t>(b) << 16) | (static_cast<std::uint32_t>(a) << 24);
}

int Hex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 0x7F become where char is signed.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Accepts #RRGGBB, #RRGGBBAA or a listed name, optionally in double quotes. Hex digits may be in
// either case, but names must be lower case. `out` is written only on success.
bool ParseColor(std::string_view v, std::uint32_t& out) {
    if (!v.empty() && v.front() == '"' && v.size() >= 2 && v.back() == '"')
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8)
            return false;
        // Six digits leave the alpha at 255, so "#ff8000" gives 255, 128, 0, 255. The length check
        // above guarantees that v[i + 1] exists.
        int bytes[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < v.size(); i += 2) {
            const int hi = Hex(v[i]), lo = Hex(v[i + 1]);
            if (hi < 0 || lo < 0)
                return false;
            bytes[i / 2] = hi * 16 + lo;
        }
        out = Pack(bytes[0], bytes[1], bytes[2], bytes[3]);
        return true;
    }
    struct Named {
        const char* name;
        int r, g, b;
    };
    static const Named kNames[] = {
        {"black", 0, 0, 0},      {"white", 255, 255, 255}, {"red", 255, 0, 0},
        {"green", 0, 128, 0},    {"lime", 0, 255, 0},      {"blue", 0, 0, 255},
        {"yellow", 255, 255, 0}, {"cyan", 0, 255, 255},    {"magenta", 255, 0, 255},
        {"orange", 255, 165, 0}, {"grey", 128, 128, 128},  {"gray", 128, 128, 128},
        {"purple", 128, 0, 128}, {"brown", 165, 42, 42},
    };
    for (const Named& n : kNames) {
        if (v == n.name) {
            out = Pack(n.r, n.g, n.b, 255);
            return true;
        }
    }
    return false;
}

}  // namespace

// `i` must be below text.size() on entry. Every path moves it forward by at least one byte, which
// is what lets the loop in Parse end on malformed input. Example: C3 A9 gives (0x03 << 6) | 0x29 =
// 0xE9.
char32_t DecodeUtf8(const std::string& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // The last continuation byte would sit at i + extra. If that is past the end, all the
    // remaining bytes are consumed as one U+FFFD.
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        i = text.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cc = byte(i + static_cast<std::size_t>(k));
        if ((cc & 0xC0) != 0x80) {
            // Stop on the offending byte rather than after it, so it is decoded afresh: C3
            // followed by 'A' gives U+FFFD and then 'A'.
            i += static_cast<std::size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

void TextLayout::Parse(const std::string& text, const TextSettings& s) {
    chars_.clear();
    sizeStack_.clear();
    colorStack_.clear();
    float size = s.fontSize;
    std::uint32_t color = 0;
    bool tagged = false;
    // Counters rather than flags, so nested tags work: in <b><b>x</b>y</b> the y is still bold. A
    // bold label starts at 1, so an unmatched </b> turns its bold off for the rest of the text.
    int bold = (s.fontStyle == FontStyle::Bold || s.fontStyle == FontStyle::BoldAndItalic) ? 1 : 0;
    int italic =
        (s.fontStyle == FontStyle::Italic || s.fontStyle == FontStyle::BoldAndItalic) ? 1 : 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (s.richText && text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            // At most 39 characters may stand between the brackets; anything longer is ordinary
            // text.
            if (close != std::string::npos && close - i <= 40) {
                std::string_view tag(text.data() + i + 1, close - i - 1);
                bool known = true;
                if (tag == "b") {
                    ++bold;
                } else if (tag == "/b") {
                    bold = std::max(0, bold - 1);
                } else if (tag == "i") {
                    ++italic;
                } else if (tag == "/i") {
                    italic = std::max(0, italic - 1);
                } else if (tag.substr(0, 6) == "color=") {
                    std::uint32_t c = 0;
                    if (ParseColor(tag.substr(6), c)) {
                        // The flag is saved with the colour, so closing the outermost tag returns
                        // to the label's own colour and not to a tagged 0.
                        colorStack_.push_back({size, color, tagged});
                        color = c;
                        tagged = true;
                    } else {
                        known = false;
                    }
                } else if (tag == "/color") {
                    // A closing tag with nothing open changes nothing but is still swallowed,
                    // because `known` stays true.
                    if (!colorStack_.empty()) {
                        color = colorStack_.back().color;
                        tagged = colorStack_.back().tagged;
                        colorStack_.pop_back();
                    }
                } else if (tag.substr(0, 5) == "size=") {
                    // strtof needs a terminated string, and the view into the text does not end at
                    // the tag, hence the copy. The checks below then reject "12px" (leftover
                    // characters), an empty number (0), infinity and NaN.
                    std::string number(tag.substr(5));
                    char* end = nullptr;
                    const float v = std::strtof(number.c_str(), &end);
                    if (end && *end == '\0' && v > 0.0f && std::isfinite(v)) {
                        sizeStack_.push_back({size, color, tagged});
                        size = std::min(v, 1000.0f);
                    } else {
                        known = false;
                    }
                } else if (tag == "/size") {
                    if (!sizeStack_.empty()) {
                        size = sizeStack_.back().size;
                        sizeStack_.pop_back();
                    }
                } else {
                    known = false;
                }
                // An unknown tag falls through to the decoder, which takes just the '<' as a
                // character; the rest of the tag then follows as visible text.
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        const char32_t cp = DecodeUtf8(text, i);
        // Dropping '\r' makes a CRLF pair count as one line break.
        if (cp == '\r')
            continue;
        chars_.push_back(Char{cp == '\t' ? U' ' : cp, size, color, tagged, bold > 0, italic > 0});
    }
}

// Returns label units. The glyph's pixel advance is scaled by size over the size actually baked:
// at size 14 and 2 pixels per unit, 28 pixels are requested, and an advance of 16 pixels becomes 8
// units.
float TextLayout::Advance(FontLibrary& fonts, const Char& c, const TextSettings& s) {
    if (c.cp == '\n')
        return 0.0f;
    const int pixels = static_cast<int>(std::lround(c.size * s.pixelsPerUnit));
    const BakedSize* baked = fonts.Size(c.bold ? FontFace::Bold : FontFace::Regular, pixels);
    if (!baked)
        return 0.0f;
    return fonts.GlyphOf(*baked, c.cp).advance * (c.size / static_cast<float>(baked->pixels));
}

// Greedy wrapping. Ranges are half-open and leave out the newline or space that ended the line. At
// least one line results, even from no characters, and a trailing newline adds an empty one.
// `width` matters only when `wrap` is set.
void TextLayout::BreakLines(FontLibrary& fonts, const TextSettings& s, float width, bool wrap) {
    lines_.clear();
    std::size_t lineStart = 0;
    std::size_t lastSpace = std::string::npos;
    float x = 0.0f;
    auto close = [&](std::size_t begin, std::size_t end) {
        Line line{begin, end, 0.0f, 0.0f, 0.0f};
        float w = 0.0f, trimmed = 0.0f;
        float maxSize = 0.0f;
        for (std::size_t k = begin; k < end; ++k) {
            w += Advance(fonts, chars_[k], s);
            // Trailing spaces do not count towards the width, so they cannot shift centred or
            // right-aligned lines.
            if (chars_[k].cp != ' ')
                trimmed = w;
            maxSize = std::max(maxSize, chars_[k].size);
        }
        // An empty line has nothing to measure, so it borrows the size of the character at its
        // start, such as the newline that ends it, or the label's size at the end of the text.
        if (maxSize <= 0.0f)
            maxSize = begin < chars_.size() ? chars_[begin].size : s.fontSize;
        line.width = trimmed;
        const int pixels = static_cast<int>(std::lround(maxSize * s.pixelsPerUnit));
        if (const BakedSize* baked = fonts.Size(FontFace::Regular, pixels)) {
            const float k = maxSize / static_cast<float>(baked->pixels);
            line.ascent = baked->ascent * k;
            // Line spacing scales the height but not the ascent, so the first baseline keeps its
            // distance from the top.
            line.height = (baked->ascent - baked->descent + baked->lineGap) * k * s.lineSpacing;
        } else {
            line.ascent = maxSize * 0.8f;
            line.height = maxSize * 1.15f * s.lineSpacing;
        }
        lines_.push_back(line);
    };
    for (std::size_t i = 0; i < chars_.size(); ++i) {
        const Char& c = chars_[i];
        if (c.cp == '\n') {
            close(lineStart, i);
            lineStart = i + 1;
            lastSpace = std::string::npos;
            x = 0.0f;
            continue;
        }
        const float advance = Advance(fonts, c, s);
        // A space never forces a break, and i > lineStart gives a line at least one character, so
        // a rectangle narrower than a glyph still makes progress. The small tolerance absorbs
        // rounding in the summed advances.
        if (wrap && c.cp != ' ' && x + advance > width + 1e-3f && i > lineStart) {
            if (lastSpace != std::string::npos && lastSpace >= lineStart) {
                close(lineStart, lastSpace);
                lineStart = lastSpace + 1;
                x = 0.0f;
                // The characters after the space were already passed and move to the new line, so
                // their width is summed again. With unit advances and width 4, "ab cd" breaks at
                // 'd': the line restarts at 'c' with x = 1.
                for (std::size_t k = lineStart; k < i; ++k)
                    x += Advance(fonts, chars_[k], s);
            } else {
                // No space on this line, so the word is split before this character.
                close(lineStart, i);
                lineStart = i;
                x = 0.0f;
            }
            lastSpace = std::string::npos;
        }
        if (c.cp == ' ')
            lastSpace = i;
        x += advance;
    }
    close(lineStart, chars_.size());
}

Vector2 TextLayout::Measure(FontLibrary& fonts, const std::string& text, const TextSettings& s) {
    Parse(text, s);
    BreakLines(fonts, s, 0.0f, false);
    Vector2 size(0.0f);
    for (const Line& l : lines_) {
        size.x = std::max(size.x, l.width);
        size.y += l.height;
    }
    return size;
}

bool TextLayout::Fits(FontLibrary& fonts, const std::string& text, const TextSettings& s,
                      Vector2 size) {
    // Agrees with Layout, which draws nothing in these cases. The negated comparison also catches
    // a NaN size.
    if (text.empty() || !(s.fontSize > 0.0f))
        return true;
    Parse(text, s);
    BreakLines(fonts, s, size.x, s.horizontalOverflow == HorizontalWrapMode::Wrap);
    float total = 0.0f;
    for (const Line& line : lines_) {
        if (line.width > size.x + 0.5f)
            return false;
        total += line.height;
    }
    // The same slack the layout gives the last line's gap.
    const float slack = lines_.empty() ? 0.0f : lines_.back().height * 0.25f;
    return total <= size.y + slack;
}

// `s` is taken by value because the search overwrites its font size. Text inside a <size> tag
// keeps its own size throughout.
float TextLayout::FitFontSize(FontLibrary& fonts, const std::string& text, TextSettings s,
                              Vector2 size, float minSize) {
    const float maxSize = s.fontSize;
    if (maxSize <= minSize || Fits(fonts, text, s, size))
        return maxSize;
    // Whole sizes, largest that fits.
    int lo = static_cast<int>(std::ceil(minSize)), hi = static_cast<int>(maxSize) - 1;
    // `best` starts at the smallest whole size, the answer when nothing fits. The search assumes
    // that if a size fits, smaller ones do too. From 20 down to 10 it tries 14; if that fits, 17;
    // if that does not, 15, and so on.
    int best = lo;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        s.fontSize = static_cast<float>(mid);
        if (Fits(fonts, text, s, size)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return static_cast<float>(best);
}

void TextLayout::Layout(FontLibrary& fonts, const std::string& text, const TextSettings& s,
                        Vector2 size, std::vector<LaidGlyph>& out) {
    out.clear();
    if (text.empty() || !(s.fontSize > 0.0f))
        return;
    Parse(text, s);
    BreakLines(fonts, s, size.x, s.horizontalOverflow == HorizontalWrapMode::Wrap);

    // Relies on the anchor values running row by row, three to a row: 5 gives column 2 and row 1,
    // middle right.
    const int anchor = static_cast<int>(s.alignment);
    const int column = anchor % 3;  // left, centre, right
    const int row = anchor / 3;     // upper, middle, lower

    // Lines that fit (all of them when overflowing vertically).
    std::size_t shown = lines_.size();
    // Counts only the lines that will be shown, so alignment below places the visible block and
    // ignores cut lines.
    float total = 0.0f;
    for (std::size_t k = 0; k < lines_.size(); ++k) {
        // With 16-unit lines the third brings the sum to 48. A height of 44 still takes it (44 +
        // 4), but 43 does not, and two lines remain.
        const float next = total + lines_[k].height;
        // A little slack: the last line's gap below the glyphs need not fit.
        if (s.verticalOverflow == VerticalWrapMode::Truncate && k > 0 &&
            next > size.y + lines_[k].height * 0.25f) {
            shown = k;
            break;
        }
        // The first line gets a looser allowance: it shows as long as the rectangle has half its
        // height.
        if (s.verticalOverflow == VerticalWrapMode::Truncate && k == 0 &&
            next > size.y + lines_[k].height * 0.5f) {
            shown = 0;
            break;
        }
        total = next;
    }
    // y runs upwards, so the block hangs down from `top`. Centring 40 units of lines in 100 puts
    // the top at 70 and the bottom at 30.
    float top = size.y;
    if (row == 1)
        top = size.y * 0.5f + total * 0.5f;
    else if (row == 2)
        top = total;

    float y = top;
    for (std::size_t k = 0; k < shown; ++k) {
        const Line& line = lines_[k];
        const float baseline = y - line.ascent;
        y -= line.height;
        float x = 0.0f;
        if (column == 1)
            x = (size.x - line.width) * 0.5f;
        else if (column == 2)
            x = size.x - line.width;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Char& c = chars_[i];
            const int pixels = static_cast<int>(std::lround(c.size * s.pixelsPerUnit));
            const BakedSize* baked =
                fonts.Size(c.bold ? FontFace::Bold : FontFace::Regular, pixels);
            // Skipped without moving x, matching Advance, which returns 0 here; drawn and measured
            // widths must agree.
            if (!baked)
                continue;
            const float unit = c.size / static_cast<float>(baked->pixels);
            const Glyph& g = fonts.GlyphOf(*baked, c.cp);
            if (g.visible && c.cp != ' ') {
                LaidGlyph lg{};
                lg.x0 = x + g.x0 * unit;
                lg.x1 = x + g.x1 * unit;
                lg.y0 = baseline + g.y0 * unit;
                lg.y1 = baseline + g.y1 * unit;
                lg.u0 = g.u0;
                lg.u1 = g.u1;
                lg.v0 = g.v0;
                lg.v1 = g.v1;
                // The lean is a fifth of the glyph's own height: a box 10 units tall has its top
                // edge moved by 2.
                lg.skew = c.italic ? (lg.y1 - lg.y0) * 0.2f : 0.0f;
                lg.color = c.color;
                lg.tagged = c.tagged;
                lg.page = baked->page;
                out.push_back(lg);
            }
            x += g.advance * unit;
        }
    }
}

}  // namespace ck::gpu
