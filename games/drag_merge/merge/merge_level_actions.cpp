#include "games/drag_merge/merge/merge_level_actions.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/errors.hpp"
#include "engine/math/random.hpp"
#include "engine/render/material.hpp"

namespace ck::drag_merge {

void SetRandomValueToMergeLevel::Action() {
    // The draw excludes its upper bound; one past y, kept within int.
    const int upper =
        randomRange.y == std::numeric_limits<int>::max() ? randomRange.y : randomRange.y + 1;
    mergeAttribute->SetLevel(Random::Range(randomRange.x, upper));
}

Color SetItemColorFromMergeLevel::ColorOfLevel(int level) {
    const float scaled = static_cast<float>(level) * 0.39f;
    float hue = scaled - std::trunc(scaled);
    if (hue < 0.0f)
        hue += 1.0f;  // only below level 0; the conversion takes hues in [0, 1)
    float brightness = 1.0f - static_cast<float>(level / 10);
    if (brightness < 0.0f)
        brightness = 0.0f;  // the fractional part of a whole number
    else if (brightness > 1.0f)
        brightness = 1.0f;  // below level 0
    return HSVToRGB(hue, 1.0f, brightness);
}

void SetItemColorFromMergeLevel::Action() {
    const int level = mergeAttribute->level;
    Material* own = meshRenderer->Material();
    if (!own)
        throw MissingReferenceError(
            "SetItemColorFromMergeLevel: the mesh renderer has no material");
    Material& material = *own;
    Color color = ColorOfLevel(level);
    color.a = material.MainColor().a;
    material.SetMainColor(color);
}

}  // namespace ck::drag_merge
