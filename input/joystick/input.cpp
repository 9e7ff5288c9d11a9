#include "input/joystick/input.hpp"

#include <cstdint>

#include "engine/core/errors.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"

namespace ck::input {
namespace {

// The engine's two axes change only when the input system updates (once a frame), and
// consumers read them many times a frame: they are read once per update.
struct EngineAxes {
    std::uint64_t system = 0;
    std::int64_t update = -1;
    float horizontal = 0.0f;
    float vertical = 0.0f;
};
EngineAxes g_axes;

const EngineAxes& ReadEngineAxes() {
    const InputSystem& system = ck::Input::System();
    if (g_axes.system != system.Serial() || g_axes.update != system.UpdateCount()) {
        g_axes.system = system.Serial();
        g_axes.update = system.UpdateCount();
        g_axes.horizontal = system.Axes().Get("Horizontal");
        g_axes.vertical = system.Axes().Get("Vertical");
    }
    return g_axes;
}

}  // namespace

float Input::GetAxis(std::string_view axisName) {
    if (axisName == "Horizontal")
        return ReadEngineAxes().horizontal + HorizontalOffset;
    if (axisName == "Vertical")
        return ReadEngineAxes().vertical + VerticalOffset;
    throw Error("Wrong Input Axis");
}

}  // namespace ck::input
