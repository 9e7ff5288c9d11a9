#pragma once
// Flat boxes and lines of text a tool draws over the game (the inspector panel of `play`),
// in screen pixels with the origin at the bottom-left. The renderer draws the boxes first,
// then the labels, over the overlay canvases; an empty drawing costs nothing.
#include <string>
#include <vector>

#include "engine/math/color.hpp"
#include "engine/render/rect.hpp"

namespace ck::gpu {

struct OverlayBox {
    Rect rect;
    Color color;
};

struct OverlayLabel {
    Vector2 topLeft{0.0f};
    std::string text;  // one line, no colour tags
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float fontSize = 14.0f;
    // Glyphs reaching past this many pixels from `topLeft.x` are left out (0: none are).
    float maxWidth = 0.0f;
};

struct OverlayDrawing {
    std::vector<OverlayBox> boxes;
    std::vector<OverlayLabel> labels;
    bool Empty() const { return boxes.empty() && labels.empty(); }
};

}  // namespace ck::gpu
