#pragma once
// Turns canvases into quads: images (simple, sliced, tiled, filled; plain colour without a
// sprite) and text labels, in the canvas's draw order. Flat fills and text share the
// font atlas, so a typical HUD is one or two draw calls. A label is laid out again only
// when its text, settings or rectangle change.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gpu/frame_plan.hpp"
#include "engine/gpu/overlay_drawing.hpp"
#include "engine/gpu/text_layout.hpp"
#include "engine/render/rect.hpp"
#include "engine/ui/ui_world.hpp"

namespace ck {
class Image;
class Text;
class Graphic;
}  // namespace ck

namespace ck::gpu {

class TextureCache;
class FontLibrary;
class QuadBatch;

class UiBuilder {
  public:
    UiBuilder(TextureCache& textures, FontLibrary& fonts, QuadBatch& quads);

    // `pixelsPerWorldUnit`: screen pixels one world unit covers at the canvas (1 for
    // overlays, whose world units are pixels); text is baked to match.
    void EmitBatch(const CanvasBatch& batch, float pixelsPerWorldUnit, bool overlay,
                   RenderStats& stats);
    // Lines of text over a dark panel at the top-right of the screen (frame-rate counter,
    // notices), clear of the top-left corner where the launcher keeps its back button.
    void EmitOverlayText(const std::string& text, Vector2 screenSize);
    // A tool's boxes and labels (see overlay_drawing.hpp); a label is laid out again only
    // when its text or size changes.
    void EmitOverlayDrawing(const OverlayDrawing& drawing);
    // The panel for text of `textSize` pixels: against the top-right corner, moved left no
    // further than the screen's left edge.
    static Rect OverlayPanel(Vector2 textSize, Vector2 screenSize);

    void Forget(std::uint64_t objectId) { texts_.erase(objectId); }
    void Clear() { texts_.clear(); }
    int Layouts() const { return layouts_; }

  private:
    struct CachedText {
        std::string text;
        TextSettings settings;
        Vector2 size{0.0f};
        bool shrink = false;
        int minSize = 0;
        bool whole = true;
        std::vector<LaidGlyph> glyphs;
    };

    void EmitImage(const Image& image, const Matrix4x4& m, const Rect& rect);
    void EmitFlat(const Matrix4x4& m, const Rect& rect, const Color& color);
    // True when the label shows whole (false: lines or words cut off).
    bool EmitText(const Text& text, const Matrix4x4& m, const Rect& rect, float pixelsPerUnit,
                  bool snap);
    // `flat`: every glyph in `color`, colour tags ignored (outlines and shadows).
    void EmitGlyphs(const std::vector<LaidGlyph>& glyphs, const Matrix4x4& m, Vector2 origin,
                    const Color& color, bool snap, bool flat);
    // Filled images: a polygon fan from `center`, `sweep` radians from `start`.
    void EmitRadial(const Matrix4x4& m, const Rect& rect, Vector2 center, float start, float sweep,
                    Vector2 uvMin, Vector2 uvMax, std::uint32_t color);
    void Quad(const Matrix4x4& m, Vector2 a, Vector2 b, Vector2 ua, Vector2 ub, std::uint32_t color,
              std::uint8_t mode);

    TextureCache& textures_;
    FontLibrary& fonts_;
    QuadBatch& quads_;
    TextLayout layout_;
    std::unordered_map<std::uint64_t, CachedText> texts_;
    CachedText overlay_;
    std::vector<CachedText> drawingTexts_;
    std::vector<float> angles_;
    int layouts_ = 0;
};

}  // namespace ck::gpu
