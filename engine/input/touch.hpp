#pragma once
// One finger on the touch screen, as read during a frame.
#include "engine/math/types.hpp"

namespace ck {

enum class TouchPhase : int { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f, 0.0f};       // screen pixels, origin bottom-left
    Vector2 deltaPosition{0.0f, 0.0f};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;

    bool IsActive() const { return phase != TouchPhase::Ended && phase != TouchPhase::Canceled; }
    bool operator==(const Touch&) const = default;
};

}  // namespace ck
