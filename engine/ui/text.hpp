#pragma once
// A text label on a canvas. Everything needed to lay the glyphs out is kept here; the GPU
// renderer rasterises and places them.
#include <string>

#include "engine/ui/graphic.hpp"

namespace ck {

enum class TextAnchor : int {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
enum class FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode : int { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int { Truncate = 0, Overflow = 1 };

class Text final : public Graphic {
  public:
    Text() { color = Color{0.196f, 0.196f, 0.196f, 1.0f}; }

    std::string text;
    // Font name; the built-in UI font unless set.
    std::string font = "DejaVuSans";
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Text too big for its rectangle is drawn smaller (down to `minFontSize`) until it fits,
    // wrapping first when it wraps.
    bool shrinkToFit = false;
    int minFontSize = 10;
    // Readability over busy 3D: an outline of `outlineWidth` units (0: none) and a drop
    // shadow moved by `shadowOffset` (zero: none), drawn under the glyphs.
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.85f};
    float outlineWidth = 0.0f;
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 shadowOffset{0.0f, 0.0f};

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
};

}  // namespace ck
