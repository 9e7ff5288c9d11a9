#include "input/joystick/input.hpp"

#include "engine/core/errors.hpp"
#include "engine/input/input.hpp"

namespace ck::input {

float Input::GetAxis(std::string_view axisName) {
    if (axisName == "Horizontal")
        return ck::Input::GetAxis("Horizontal") + HorizontalOffset;
    if (axisName == "Vertical")
        return ck::Input::GetAxis("Vertical") + VerticalOffset;
    throw Error("Wrong Input Axis");
}

}  // namespace ck::input
