/*
 * Turns UI graphics into textured, coloured triangles in the quad batch. EmitBatch walks a canvas
 * batch and sends each graphic to the text, image or flat path, which works out corners in the
 * graphic's local space and transforms them by its matrix. The texture has to be set before the
 * vertices that use it are added. Labels keep their laid-out glyphs between calls and are laid out
 * again only when something that affects the layout changes. The two overlay entry points reuse
 * the same helpers with an identity matrix.
 */
#include "engine/gpu/ui_builder.hpp"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/entity.hpp"
#include "engine/core/transform.hpp"
#include "engine/gpu/font_library.hpp"
#include "engine/gpu/quad_batch.hpp"
#include "engine/gpu/texture_cache.hpp"
#include "engine/render/material.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace ck::gpu {
namespace {

constexpr float kPi = 3.14159265358979f;

// w = 1 makes the translation count. The result's w is dropped without a divide, so the matrix
// must be affine.
Vector3 Apply(const Matrix4x4& m, float x, float y) {
    return Vector3(m * Vector4(x, y, 0.0f, 1.0f));
}

// Where a ray from `c` along angle `a` leaves the rectangle (c inside or on its edge).
Vector2 RayToEdge(const Rect& r, Vector2 c, float a) {
    // The direction has unit length, so t is a distance, and the nearest edge ahead wins. From the
    // centre (50, 25) of a 100x50 rectangle at angle 0, t is 50 and the exit is (100, 25).
    // Components near zero are skipped to avoid dividing by them.
    const Vector2 d(std::cos(a), std::sin(a));
    float t = 1e30f;
    if (d.x > 1e-6f)
        t = std::min(t, (r.XMax() - c.x) / d.x);
    else if (d.x < -1e-6f)
        t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-6f)
        t = std::min(t, (r.YMax() - c.y) / d.y);
    else if (d.y < -1e-6f)
        t = std::min(t, (r.y - c.y) / d.y);
    // No edge ahead, or one slightly behind when c lies on the border and the ray points outwards:
    // return c itself.
    if (t > 1e29f || t < 0.0f)
        t = 0.0f;
    return c + d * t;
}

}  // namespace

UiBuilder::UiBuilder(TextureCache& textures, FontLibrary& fonts, QuadBatch& quads)
    : textures_(textures), fonts_(fonts), quads_(quads) {}

// `a` and `b` are opposite corners, with `ua` and `ub` their texture coordinates. Corners and UVs
// are listed in the same order (a, up, b, down) and must stay paired.
void UiBuilder::Quad(const Matrix4x4& m, Vector2 a, Vector2 b, Vector2 ua, Vector2 ub,
                     std::uint32_t color, std::uint8_t mode) {
    const Vector3 corners[4] = {Apply(m, a.x, a.y), Apply(m, a.x, b.y), Apply(m, b.x, b.y),
                                Apply(m, b.x, a.y)};
    const Vector2 uvs[4] = {{ua.x, ua.y}, {ua.x, ub.y}, {ub.x, ub.y}, {ub.x, ua.y}};
    quads_.AddQuad(corners, uvs, color, mode);
}

void UiBuilder::EmitBatch(const CanvasBatch& batch, float pixelsPerWorldUnit, bool overlay,
                          RenderStats& stats) {
    for (const Graphic* g : batch.graphics) {
        if (!g->IsActiveAndEnabled() || g->IsDestroyPending())
            continue;
        const RectTransform* rt = g->GetRectTransform();
        if (!rt)
            continue;
        const Rect rect = rt->GetRect();
        if (rect.width <= 0.0f || rect.height <= 0.0f)
            continue;
        const Matrix4x4& m = g->GetTransform().LocalToWorldMatrix();
        ++stats.uiGraphics;
        // Compares the exact dynamic type, which makes the static_casts below valid. A class
        // derived from Text or Image does not match and is drawn as a flat rectangle.
        const std::type_info& kind = typeid(*g);
        if (kind == typeid(Text)) {
            // m[1] is the matrix's second column, the image of the local y axis; its length is
            // world units per label unit. A scale of 0.01 at 100 pixels per world unit gives 1.
            const float unitPixels = glm::length(Vector3(m[1])) * pixelsPerWorldUnit;
            // Axis-aligned overlay text lands on whole pixels, which keeps it crisp.
            const bool snap = overlay && std::abs(m[0][1]) < 1e-6f && std::abs(m[1][0]) < 1e-6f;
            if (!EmitText(static_cast<const Text&>(*g), m, rect, unitPixels, snap))
                ++stats.textsCut;
        } else if (kind == typeid(Image)) {
            EmitImage(static_cast<const Image&>(*g), m, rect);
        } else {
            EmitFlat(m, rect, g->DrawnColor());
        }
    }
}

void UiBuilder::EmitFlat(const Matrix4x4& m, const Rect& rect, const Color& color) {
    if (!(color.a > 0.0f))
        return;
    quads_.SetTexture(kFlatTexture);
    // Both UV corners are the same point, so the whole quad samples a single texel and comes out
    // evenly filled.
    const Vector2 white = fonts_.WhiteUv();
    Quad(m, rect.Min(), rect.Max(), white, white, PackColor(color), kQuadCoverage);
}

// Works out the tint, UV range and final rectangle first, then switches on the image type. In that
// switch `return` means the case drew everything itself, while `break` falls through to the single
// stretched quad at the end.
void UiBuilder::EmitImage(const Image& image, const Matrix4x4& m, const Rect& rectIn) {
    Color color = image.DrawnColor();
    if (const Material* mat = image.material.TryGet())
        color = color * mat->MainColor();
    if (!(color.a > 0.0f))
        return;
    const Sprite* sprite = image.sprite.TryGet();
    const std::uint32_t packed = PackColor(color);
    Rect rect = rectIn;

    // Without a sprite, a flat fill.
    Vector2 uvMin, uvMax;
    Rect pixels;
    float texW = 1.0f, texH = 1.0f;
    std::uint8_t mode = kQuadTextured;
    if (sprite) {
        const Texture* texture = sprite->texture.TryGet();
        const GpuTexture& gpu = textures_.ForSprite(sprite);
        // The asset's declared size comes first. If its file could not be read, the GPU entry is a
        // 1x1 white texture, and dividing pixel coordinates by 1 would give UVs far outside 0 to
        // 1.
        texW = texture && texture->width > 0 ? static_cast<float>(texture->width)
                                             : static_cast<float>(gpu.width);
        texH = texture && texture->height > 0 ? static_cast<float>(texture->height)
                                              : static_cast<float>(gpu.height);
        pixels = sprite->PixelRect();
        // An empty sprite rectangle stands for the whole texture. Otherwise, for example, the
        // 32x32 area at (64, 0) of a 128x64 texture gets UVs from (0.5, 0) to (0.75, 0.5).
        if (pixels.width <= 0 || pixels.height <= 0)
            pixels = Rect(0, 0, texW, texH);
        uvMin = Vector2(pixels.x / texW, pixels.y / texH);
        uvMax = Vector2((pixels.x + pixels.width) / texW, (pixels.y + pixels.height) / texH);
        quads_.SetTexture(gpu.id);
    } else {
        // Equal UV corners are also how EmitRadial recognises a flat fill, so the two must stay
        // the same here.
        uvMin = uvMax = fonts_.WhiteUv();
        mode = kQuadCoverage;
        quads_.SetTexture(kFlatTexture);
    }

    if (sprite && image.preserveAspect &&
        (image.type == ImageType::Simple || image.type == ImageType::Filled)) {
        // Shrinks the longer side around the centre: a square sprite in a 200x100 rectangle is
        // drawn 100x100, starting 50 units in. The division is reached only with a positive pixel
        // height.
        const float aspect = pixels.width / pixels.height;
        const Vector2 c = rect.Center();
        if (rect.width / rect.height > aspect) {
            const float w = rect.height * aspect;
            rect = Rect(c.x - w * 0.5f, rect.y, w, rect.height);
        } else {
            const float h = rect.width / aspect;
            rect = Rect(rect.x, c.y - h * 0.5f, rect.width, h);
        }
    }

    const Canvas* canvas = image.GetCanvas();
    const float refPpu =
        canvas && canvas->referencePixelsPerUnit > 0 ? canvas->referencePixelsPerUnit : 100.0f;
    const float spritePpu = sprite && sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f;
    // Sprite pixels per canvas unit.
    const float ratio = spritePpu / refPpu;

    switch (image.type) {
        case ImageType::Sliced: {
            // The border is read as left, bottom, right, top, in sprite pixels. With none, slicing
            // has nothing to do and the plain quad is used.
            const Vector4 b = sprite ? sprite->SliceBorder() : Vector4(0.0f);
            if (b.x + b.y + b.z + b.w <= 0.0f)
                break;
            // With ratio 2, a 20-pixel border takes 10 canvas units. If left and right want 30
            // each in a width of 40, sx is 2/3: both become 20 and the centre column vanishes.
            Vector4 u = b / ratio;  // border in canvas units
            // Borders wider than the rectangle shrink together.
            const float sx = u.x + u.z > rect.width ? rect.width / (u.x + u.z) : 1.0f;
            const float sy = u.y + u.w > rect.height ? rect.height / (u.y + u.w) : 1.0f;
            u.x *= sx;
            u.z *= sx;
            u.y *= sy;
            u.w *= sy;
            const float xs[4] = {rect.x, rect.x + u.x, rect.XMax() - u.z, rect.XMax()};
            const float ys[4] = {rect.y, rect.y + u.y, rect.YMax() - u.w, rect.YMax()};
            // UVs use the original border, not the shrunk one, so a squeezed corner still shows
            // all of its art.
            const float us[4] = {uvMin.x, (pixels.x + b.x) / texW,
                                 (pixels.x + pixels.width - b.z) / texW, uvMax.x};
            const float vs[4] = {uvMin.y, (pixels.y + b.y) / texH,
                                 (pixels.y + pixels.height - b.w) / texH, uvMax.y};
            for (int j = 0; j < 3; ++j) {
                for (int i = 0; i < 3; ++i) {
                    // Skips cells without area, such as the side columns of a sprite with only top
                    // and bottom borders.
                    if (xs[i + 1] - xs[i] <= 1e-5f || ys[j + 1] - ys[j] <= 1e-5f)
                        continue;
                    Quad(m, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                         {us[i + 1], vs[j + 1]}, packed, mode);
                }
            }
            return;
        }
        case ImageType::Tiled: {
            if (!sprite)
                break;
            const Vector2 tile = pixels.Size() / ratio;
            // More than 4096 tiles would flood the batch, so a tile that small, or one without a
            // size, falls back to one stretched quad.
            if (tile.x <= 0 || tile.y <= 0 ||
                (rect.width / tile.x) * (rect.height / tile.y) > 4096.0f)
                break;
            // The margin keeps accumulated rounding in x and y from adding a sliver of a tile at
            // the far edge.
            for (float y = rect.y; y < rect.YMax() - 1e-4f; y += tile.y) {
                for (float x = rect.x; x < rect.XMax() - 1e-4f; x += tile.x) {
                    // The last tile in a row or column is cut, and its UVs by the same share: a
                    // width of 100 with 40-unit tiles gives 40, 40 and 20, the last showing half
                    // the sprite.
                    const float w = std::min(tile.x, rect.XMax() - x);
                    const float h = std::min(tile.y, rect.YMax() - y);
                    const Vector2 ub(uvMin.x + (uvMax.x - uvMin.x) * (w / tile.x),
                                     uvMin.y + (uvMax.y - uvMin.y) * (h / tile.y));
                    Quad(m, {x, y}, {x + w, y + h}, uvMin, ub, packed, mode);
                }
            }
            return;
        }
        case ImageType::Filled: {
            const float amount = image.FillAmount();
            if (amount <= 0.0f)
                return;
            const int origin = image.fillOrigin;
            // Angles grow counter-clockwise with y up, so a clockwise fill has a negative sweep.
            const float sign = image.fillClockwise ? -1.0f : 1.0f;
            switch (image.fillMethod) {
                case FillMethod::Horizontal: {
                    Rect r = rect;
                    Vector2 a = uvMin, b = uvMax;
                    const float w = rect.width * amount;
                    const float du = (uvMax.x - uvMin.x) * amount;
                    // Origin 1 fills from the right, any other value from the left. The UVs are
                    // cut with the rectangle, so the image is revealed and not squashed: a quarter
                    // of a 200-unit bar from the right covers 150 to 200 and the last quarter of
                    // the texture.
                    if (origin == 1) {
                        r.x = rect.XMax() - w;
                        a.x = uvMax.x - du;
                    } else {
                        b.x = uvMin.x + du;
                    }
                    r.width = w;
                    Quad(m, r.Min(), r.Max(), a, b, packed, mode);
                    return;
                }
                case FillMethod::Vertical: {
                    Rect r = rect;
                    Vector2 a = uvMin, b = uvMax;
                    const float h = rect.height * amount;
                    const float dv = (uvMax.y - uvMin.y) * amount;
                    // As for the horizontal fill, with origin 1 starting at the top.
                    if (origin == 1) {
                        r.y = rect.YMax() - h;
                        a.y = uvMax.y - dv;
                    } else {
                        b.y = uvMin.y + dv;
                    }
                    r.height = h;
                    Quad(m, r.Min(), r.Max(), a, b, packed, mode);
                    return;
                }
                case FillMethod::Radial90: {
                    // Origins: bottom-left, top-left, top-right, bottom-right.
                    const Vector2 corners[4] = {
                        rect.Min(), {rect.x, rect.YMax()}, rect.Max(), {rect.XMax(), rect.y}};
                    // Each diagonal points from its corner into the rectangle, and the start lies
                    // 45 degrees back from it, so a full quarter turn covers everything.
                    // Bottom-left, clockwise: start at 45 + 45 = 90 degrees and sweep down to 0.
                    const float diagonals[4] = {45.0f, -45.0f, -135.0f, 135.0f};
                    // % keeps the sign of a negative operand, hence the second round: -1 becomes
                    // 3.
                    const int o = ((origin % 4) + 4) % 4;
                    const float start = glm::radians(diagonals[o] - sign * 45.0f);
                    EmitRadial(m, rect, corners[o], start, sign * amount * kPi * 0.5f, uvMin, uvMax,
                               packed);
                    return;
                }
                case FillMethod::Radial180: {
                    // Origins: bottom, left, top, right edge.
                    const Vector2 centers[4] = {{rect.Center().x, rect.y},
                                                {rect.x, rect.Center().y},
                                                {rect.Center().x, rect.YMax()},
                                                {rect.XMax(), rect.Center().y}};
                    // The direction from each edge's midpoint into the rectangle. The half turn
                    // starts 90 degrees back from it: bottom, clockwise, runs from 180 to 0
                    // degrees, left to right over the top.
                    const float inward[4] = {90.0f, 0.0f, -90.0f, 180.0f};
                    const int o = ((origin % 4) + 4) % 4;
                    const float start = glm::radians(inward[o] - sign * 90.0f);
                    EmitRadial(m, rect, centers[o], start, sign * amount * kPi, uvMin, uvMax,
                               packed);
                    return;
                }
                case FillMethod::Radial360: {
                    // Origins: bottom, right, top, left.
                    const float starts[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
                    const int o = ((origin % 4) + 4) % 4;
                    // The fan turns about the centre. Origin 2, clockwise, with an amount of 0.25
                    // runs from 90 to 0 degrees and fills the upper right quarter.
                    EmitRadial(m, rect, rect.Center(), glm::radians(starts[o]),
                               sign * amount * 2.0f * kPi, uvMin, uvMax, packed);
                    return;
                }
            }
            break;
        }
        case ImageType::Simple:
            break;
    }
    Quad(m, rect.Min(), rect.Max(), uvMin, uvMax, packed, mode);
}

// Draws the swept part of the rectangle as a triangle fan around `center`, which must lie inside
// it or on its edge. The caller has already set the texture. UVs follow each point's position in
// the rectangle, so the image lies exactly as it would on a plain quad.
void UiBuilder::EmitRadial(const Matrix4x4& m, const Rect& rect, Vector2 center, float start,
                           float sweep, Vector2 uvMin, Vector2 uvMax, std::uint32_t color) {
    const std::uint8_t mode = uvMin == uvMax ? kQuadCoverage : kQuadTextured;
    auto uvOf = [&](Vector2 p) {
        const Vector2 n = rect.NormalizedPoint(p);
        return uvMin + (uvMax - uvMin) * n;
    };
    // The fan's edge: the start, every rectangle corner the sweep passes, the end.
    angles_.clear();
    angles_.push_back(start);
    // Corners inside the sweep need a vertex of their own, or the straight line between
    // neighbouring rim points would cut them off.
    const Vector2 corners[4] = {
        rect.Min(), {rect.x, rect.YMax()}, rect.Max(), {rect.XMax(), rect.y}};
    for (const Vector2& c : corners) {
        const Vector2 d = c - center;
        // In a quarter fill the centre is itself a corner, and a zero vector has no direction.
        if (glm::length(d) < 1e-6f)
            continue;
        float a = std::atan2(d.y, d.x);
        // Bring the corner's angle into the sweep's direction from the start.
        float rel = (a - start) * (sweep < 0 ? -1.0f : 1.0f);
        // fmod keeps the sign, so a negative result gets a full turn added. `rel` is then how far
        // the sweep travels before reaching the corner: starting at 90 degrees clockwise, a corner
        // at 45 gives (45 - 90) * -1 = 45.
        rel = std::fmod(rel, 2.0f * kPi);
        if (rel < 0)
            rel += 2.0f * kPi;
        // A corner at the very start or end is left out, since those angles are added anyway and
        // would make a triangle without area.
        if (rel > 1e-5f && rel < std::abs(sweep) - 1e-5f)
            angles_.push_back(start + rel * (sweep < 0 ? -1.0f : 1.0f));
    }
    angles_.push_back(start + sweep);
    // Everything lies between the start and the end of the sweep, so ascending order is order
    // along the rim, and the winding is the same for both directions.
    std::sort(angles_.begin(), angles_.end());
    const Vector3 c3 = Apply(m, center.x, center.y);
    const std::uint32_t base = quads_.AddVertex(c3, uvOf(center), color, mode);
    for (std::size_t i = 0; i < angles_.size(); ++i) {
        const Vector2 p = RayToEdge(rect, center, angles_[i]);
        quads_.AddVertex(Apply(m, p.x, p.y), uvOf(p), color, mode);
    }
    // Relies on AddVertex numbering vertices consecutively: the centre is `base` and rim point i
    // is base + 1 + i. A full turn about the centre has six rim points (start, four corners, end)
    // and so five triangles.
    for (std::size_t i = 0; i + 1 < angles_.size(); ++i) {
        const auto a = base + 1 + static_cast<std::uint32_t>(i);
        quads_.AddTriangle(base, a, a + 1);
    }
}

// Returns false only when the label is cut or runs past its rectangle without having chosen to. A
// label with nothing to draw counts as whole.
bool UiBuilder::EmitText(const Text& text, const Matrix4x4& m, const Rect& rect,
                         float pixelsPerUnit, bool snap) {
    const Color color = text.DrawnColor();
    if (text.text.empty() || !(color.a > 0.0f) || text.fontSize <= 0)
        return true;
    TextSettings settings;
    settings.fontSize = static_cast<float>(text.fontSize);
    settings.fontStyle = text.fontStyle;
    settings.alignment = text.alignment;
    settings.lineSpacing = text.lineSpacing;
    settings.richText = text.richText;
    settings.horizontalOverflow = text.horizontalOverflow;
    settings.verticalOverflow = text.verticalOverflow;
    // Baked sizes are whole pixels; a quarter-step keeps tiny scale jitter from re-baking.
    settings.pixelsPerUnit = std::max(0.05f, std::round(pixelsPerUnit * 4.0f) / 4.0f);
    // A new entry has empty text, which cannot equal the non-empty text here, so a label's first
    // pass always lays it out.
    CachedText& cached = texts_[text.InstanceId()];
    const Vector2 size = rect.Size();
    // Kept between 1 and the label's own size: a minimum of 20 on a size 14 label becomes 14, and
    // FitFontSize then returns at once.
    const int minSize = std::max(1, std::min(text.minFontSize, text.fontSize));
    // The key holds the requested font size, not the shrunk one, which lives only in `laid`.
    // Colour, shadow and outline are left out because they are applied while emitting; animating
    // them costs no new layout. Any new setting that affects glyph positions must join this
    // comparison.
    if (cached.text != text.text || !(cached.settings == settings) || cached.size != size ||
        cached.shrink != text.shrinkToFit || cached.minSize != minSize) {
        cached.text = text.text;
        cached.settings = settings;
        cached.size = size;
        cached.shrink = text.shrinkToFit;
        cached.minSize = minSize;
        TextSettings laid = settings;
        if (text.shrinkToFit)
            laid.fontSize = layout_.FitFontSize(fonts_, cached.text, settings, size,
                                                static_cast<float>(minSize));
        // Overflowing labels chose to run past their rectangle; the others must fit.
        cached.whole = (text.horizontalOverflow == HorizontalWrapMode::Overflow &&
                        text.verticalOverflow == VerticalWrapMode::Overflow) ||
                       layout_.Fits(fonts_, cached.text, laid, size);
        layout_.Layout(fonts_, cached.text, laid, size, cached.glyphs);
        ++layouts_;
    }
    const Vector2 origin = rect.Min();
    // The shadow goes in first, then the outline, then the text, so that each lies over the one
    // before. Both effects take on the label's alpha: a shadow at 0.5 on a label at 0.5 is drawn
    // at 0.25.
    if (text.shadowOffset != Vector2(0.0f) && text.shadowColor.a > 0.0f) {
        Color shadow = text.shadowColor;
        shadow.a *= color.a;
        EmitGlyphs(cached.glyphs, m, origin + text.shadowOffset, shadow, snap, true);
    }
    if (text.outlineWidth > 0.0f && text.outlineColor.a > 0.0f) {
        Color outline = text.outlineColor;
        outline.a *= color.a;
        const float w = text.outlineWidth;
        // Eight copies around the text form the outline; 0.7071 keeps the diagonal ones at the
        // same distance as the straight ones. With a shadow as well, each glyph costs ten quads.
        static const Vector2 kRing[8] = {{1, 0},
                                         {-1, 0},
                                         {0, 1},
                                         {0, -1},
                                         {0.7071f, 0.7071f},
                                         {-0.7071f, 0.7071f},
                                         {0.7071f, -0.7071f},
                                         {-0.7071f, -0.7071f}};
        for (const Vector2& d : kRing)
            EmitGlyphs(cached.glyphs, m, origin + d * w, outline, snap, true);
    }
    EmitGlyphs(cached.glyphs, m, origin, color, snap, false);
    // The stored answer is returned on cached passes too, so a cut label is counted on each call
    // and not just when it is laid out.
    return cached.whole;
}

// `flat` draws all glyphs in `color` and ignores colour tags, which keeps shadows and outlines in
// one colour.
void UiBuilder::EmitGlyphs(const std::vector<LaidGlyph>& glyphs, const Matrix4x4& m, Vector2 origin,
                           const Color& color, bool snap, bool flat) {
    if (glyphs.empty())
        return;
    // Laying out text can bake new glyphs, so the upload comes after the layout and before the
    // page textures are used.
    fonts_.Upload();
    const std::uint32_t base = PackColor(color);
    for (const LaidGlyph& g : glyphs) {
        quads_.SetTexture(fonts_.PageTexture(g.page));
        std::uint32_t c = base;
        // Tests the flag and not the colour value, because a tag of #00000000 also packs to 0.
        // Adding 127 rounds the alpha product to nearest: 128 times 128 gives 64.
        if (g.tagged && !flat) {
            // The tag sets the colour; the label's alpha still fades it.
            const std::uint32_t alpha = ((g.color >> 24) * (base >> 24) + 127) / 255;
            c = (g.color & 0x00FFFFFFu) | (alpha << 24);
        }
        Vector3 corners[4] = {Apply(m, origin.x + g.x0, origin.y + g.y0),
                              Apply(m, origin.x + g.x0 + g.skew, origin.y + g.y1),
                              Apply(m, origin.x + g.x1 + g.skew, origin.y + g.y1),
                              Apply(m, origin.x + g.x1, origin.y + g.y0)};
        if (snap) {
            // One shift, taken from the bottom-left corner, moves all four, so the glyph keeps its
            // size. A corner at x = 10.3 moves by -0.3, one at 10.6 by +0.4.
            const Vector3 shift(std::round(corners[0].x) - corners[0].x,
                                std::round(corners[0].y) - corners[0].y, 0.0f);
            for (Vector3& p : corners)
                p += shift;
        }
        const Vector2 uvs[4] = {{g.u0, g.v0}, {g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}};
        quads_.AddQuad(corners, uvs, c, kQuadCoverage);
    }
}

void UiBuilder::EmitOverlayText(const std::string& text, Vector2 screenSize) {
    if (text.empty())
        return;
    TextSettings settings;
    settings.fontSize = 14.0f;
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.richText = false;
    // The settings above are constant, so the text alone is the key. Laying out in exactly the
    // measured size leaves nothing to cut, while the panel is placed anew on each call because the
    // screen size may differ.
    if (overlay_.text != text) {
        overlay_.text = text;
        const Vector2 need = layout_.Measure(fonts_, text, settings);
        overlay_.size = need;
        layout_.Layout(fonts_, text, settings, need, overlay_.glyphs);
    }
    const Rect panel = OverlayPanel(overlay_.size, screenSize);
    const Matrix4x4 identity(1.0f);
    // Half of the 8 units that OverlayPanel adds to each dimension, so the text sits in the middle
    // of its panel.
    const Vector2 origin(panel.x + 4.0f, panel.y + 4.0f);
    EmitFlat(identity, panel, Color{0.0f, 0.0f, 0.0f, 0.6f});
    EmitGlyphs(overlay_.glyphs, identity, origin, Color{1.0f, 1.0f, 0.4f, 1.0f}, true, false);
}

void UiBuilder::EmitOverlayDrawing(const OverlayDrawing& drawing) {
    if (drawing.Empty()) {
        drawingTexts_.clear();
        return;
    }
    const Matrix4x4 identity(1.0f);
    for (const OverlayBox& box : drawing.boxes)
        EmitFlat(identity, box.rect, box.color);
    // The cache goes by position in the list. A label that moves to another index finds different
    // text there and is laid out again.
    drawingTexts_.resize(drawing.labels.size());
    for (std::size_t i = 0; i < drawing.labels.size(); ++i) {
        const OverlayLabel& label = drawing.labels[i];
        if (label.text.empty())
            continue;
        CachedText& cached = drawingTexts_[i];
        // minSize has no other use for these entries, so it holds the clip width in whole units; a
        // change smaller than a unit may therefore keep the old clipping.
        if (cached.text != label.text || cached.settings.fontSize != label.fontSize ||
            cached.minSize != static_cast<int>(label.maxWidth)) {
            TextSettings settings;
            settings.fontSize = label.fontSize;
            settings.horizontalOverflow = HorizontalWrapMode::Overflow;
            settings.verticalOverflow = VerticalWrapMode::Overflow;
            settings.richText = false;
            cached.text = label.text;
            cached.settings = settings;
            cached.size = layout_.Measure(fonts_, label.text, settings);
            layout_.Layout(fonts_, label.text, settings, cached.size, cached.glyphs);
            // Clipped once here rather than every frame.
            if (label.maxWidth > 0.0f) {
                // A glyph that crosses the limit is removed whole and never drawn in part.
                std::erase_if(cached.glyphs,
                              [&](const LaidGlyph& g) { return g.x1 > label.maxWidth; });
            }
            cached.minSize = static_cast<int>(label.maxWidth);  // here: the clip width
        }
        // Glyph boxes count up from the bottom-left corner, so the label's height is taken off its
        // top. Rounding keeps the text on whole pixels.
        const Vector2 origin(std::round(label.topLeft.x),
                             std::round(label.topLeft.y - cached.size.y));
        EmitGlyphs(cached.glyphs, identity, origin, label.color, true, true);
    }
}

// Places the panel in the top right corner, y up. Text of 100x20 on an 800x600 screen gives 108x28
// at (686, 566). Text too wide for the screen starts at the left padding and runs off to the
// right, so its beginning stays readable.
Rect UiBuilder::OverlayPanel(Vector2 textSize, Vector2 screenSize) {
    const float pad = 6.0f;
    const float width = textSize.x + 8.0f;
    const float height = textSize.y + 8.0f;
    const float x = std::max(pad, screenSize.x - pad - width);
    return Rect(x, screenSize.y - pad - height, width, height);
}

}  // namespace ck::gpu
