#pragma once
// Easing curves: how a tween's progress (0..1 in time) becomes progress in value. Every
// curve starts at 0 and ends at 1; the Back and Elastic kinds overshoot in between.
namespace ck {

enum class Ease : int {
    Linear = 0,
    InSine = 1,
    OutSine = 2,
    InOutSine = 3,
    InQuad = 4,
    OutQuad = 5,
    InOutQuad = 6,
    InCubic = 7,
    OutCubic = 8,
    InOutCubic = 9,
    InBack = 10,
    OutBack = 11,
    InOutBack = 12,
    OutElastic = 13,
    OutBounce = 14,
};

// The eased value of `t`, clamped to [0, 1] first.
float EaseValue(Ease ease, float t);

}  // namespace ck
