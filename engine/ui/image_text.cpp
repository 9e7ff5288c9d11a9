// Registrations and the little behaviour of Image and Text.
#include <cmath>

#include "engine/core/type_registry.hpp"
#include "engine/math/scalar.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace ck {

// Keeps an image's fill share within 0..1 and describes Image, Text and their enums to the type
// registry by name. The share is clamped both when read and when set, because `fillAmount` is a
// public field that is also registered directly, so a write can reach it without passing through
// the setter.
float Image::FillAmount() const {
    // The finite test comes first, so NaN and both infinities read as 0, while a finite 1.5 reads
    // as 1 and -0.2 as 0. The stored field is left as it was.
    return std::isfinite(fillAmount) ? Clamp01(fillAmount) : 0.0f;
}

void Image::SetFillAmount(float amount) {
    fillAmount = std::isfinite(amount) ? Clamp01(amount) : 0.0f;
}

// The numbers repeat the enumerator values in image.hpp by hand, so a change there has to be made
// here too.
CK_REGISTER_ENUM(ImageType, "Engine.ImageType",
                 {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
CK_REGISTER_ENUM(
    FillMethod, "Engine.FillMethod",
    {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
// Values run row by row, three to a row: row * 3 + column, so MiddleRight is 1 * 3 + 2 = 5.
CK_REGISTER_ENUM(TextAnchor, "Engine.TextAnchor",
                 {{"UpperLeft", 0},
                  {"UpperCenter", 1},
                  {"UpperRight", 2},
                  {"MiddleLeft", 3},
                  {"MiddleCenter", 4},
                  {"MiddleRight", 5},
                  {"LowerLeft", 6},
                  {"LowerCenter", 7},
                  {"LowerRight", 8}});
// BoldAndItalic equals Bold plus Italic (1 + 2 = 3).
CK_REGISTER_ENUM(FontStyle, "Engine.FontStyle",
                 {{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}});
CK_REGISTER_ENUM(HorizontalWrapMode, "Engine.HorizontalWrapMode", {{"Wrap", 0}, {"Overflow", 1}});
CK_REGISTER_ENUM(VerticalWrapMode, "Engine.VerticalWrapMode", {{"Truncate", 0}, {"Overflow", 1}});

CK_REGISTER_TYPE(Image, "Engine.Image") {
    // The colour, material and raycast fields belong to Graphic, so they are not listed here.
    type.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillOrigin", &Image::fillOrigin)
        .Operation("SetFillAmount", &Image::SetFillAmount);
}

CK_REGISTER_TYPE(Text, "Engine.Text") {
    type.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("alignment", &Text::alignment)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("richText", &Text::richText)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("shrinkToFit", &Text::shrinkToFit)
        .Field("minFontSize", &Text::minFontSize)
        .Field("outlineColor", &Text::outlineColor)
        .Field("outlineWidth", &Text::outlineWidth)
        .Field("shadowColor", &Text::shadowColor)
        .Field("shadowOffset", &Text::shadowOffset)
        .Operation("SetText", &Text::SetText);
}

}  // namespace ck
