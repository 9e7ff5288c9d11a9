#pragma once
// The screen the game draws to: its size in pixels and its density. A window sets them when it
// opens or resizes; headless runs keep the setting (1280 x 720 at 96 dpi unless changed).
// Pixels have their origin at the bottom-left with y up.
#include "engine/math/types.hpp"
#include "engine/render/rect.hpp"

namespace ck {

class Screen {
  public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    static constexpr float kDefaultDpi = 96.0f;

    static int Width();
    static int Height();
    static Vector2 Size();
    // Dots per inch of the display; the default when the platform does not say.
    static float Dpi();

    // ArgumentOutOfRangeError unless both are at least 1.
    static void SetResolution(int width, int height);
    // ArgumentOutOfRangeError unless positive and finite.
    static void SetDpi(float dpi);

    // The part of the screen clear of notches, rounded corners and system bars, in pixels.
    // The whole screen unless the platform (or a test) sets insets.
    static Rect SafeArea();
    // Pixels cut off each edge; negative values count as 0.
    static void SetSafeAreaInsets(float left, float bottom, float right, float top);
};

}  // namespace ck
