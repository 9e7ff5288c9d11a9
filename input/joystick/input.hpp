#pragma once
// The axis wrapper: the engine's "Horizontal" and "Vertical" input axes plus the on-screen
// joystick's current values, which UpdateInputWrapperValuesAction refreshes every frame.
// On a touch screen without keys the engine's axes are 0 and the joystick alone counts;
// with keys or a game pad both add up.
#include <string_view>

namespace ck::input {

class Input {
  public:
    // Shared by every joystick of the scene: the last one refreshed wins.
    static inline float HorizontalOffset = 0.0f;
    static inline float VerticalOffset = 0.0f;

    // "Horizontal" or "Vertical", compared exactly; any other name throws ck::Error
    // "Wrong Input Axis".
    static float GetAxis(std::string_view axisName);
};

}  // namespace ck::input
