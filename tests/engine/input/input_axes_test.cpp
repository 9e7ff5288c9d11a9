/*
 * Checks the named axes, both the raw value and the smoothed one that moves towards it over time.
 * A table row feeds some input, runs a number of frames of fixed length and compares both values;
 * the later tests cover what needs several steps, such as releasing a key and pressing its
 * opposite. Keys ramp up gradually, while sticks and the mouse show their full value at once. The
 * fixed frame length is what makes the smoothed numbers predictable.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/errors.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_feed.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

constexpr float kDt = 0.05f;  // 3 units/s of sensitivity move a key axis 0.15 per frame

struct AxisCase {
    const char* label;
    // Stored as a function because the table is built before a test has its engine; the input may
    // be set only once the test body runs.
    std::function<void()> feed;  // before the frames
    int frames;
    const char* axis;
    float raw;
    float smoothed;
};

class AxisTableTest : public EngineTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AxisTableTest, ReadsAsExpected) {
    const AxisCase& c = GetParam();
    c.feed();
    Frames(c.frames, kDt);
    EXPECT_NEAR(Input::GetAxisRaw(c.axis), c.raw, 1e-5f);
    EXPECT_NEAR(Input::GetAxis(c.axis), c.smoothed, 1e-5f);
}

// Presses a key and leaves it down, so it counts as held for all frames of the case.
void Key(KeyCode k) {
    InputFeed::SetKey(k, true);
}

// Key rows follow 0.15 per frame: three frames give 0.45, and twenty would give 3 but stop at 1.
// In StrongerOfKeyAndStickWins the raw key value 1 beats 0.5, but after one frame the smoothed key
// is only at 0.15, so the stick's -0.5 wins there. A mouse movement of 10 counts as 1 and lasts
// for one frame.
INSTANTIATE_TEST_SUITE_P(
    Table, AxisTableTest,
    ::testing::Values(
        AxisCase{"RightArrowOneFrame", [] { Key(KeyCode::RightArrow); }, 1, "Horizontal", 1, 0.15f},
        AxisCase{"RightArrowThreeFrames", [] { Key(KeyCode::RightArrow); }, 3, "Horizontal", 1,
                 0.45f},
        AxisCase{"DHeldLongReachesOne", [] { Key(KeyCode::D); }, 20, "Horizontal", 1, 1},
        AxisCase{"AIsLeft", [] { Key(KeyCode::A); }, 2, "Horizontal", -1, -0.3f},
        AxisCase{"OppositeKeysCancel",
                 [] {
                     Key(KeyCode::LeftArrow);
                     Key(KeyCode::RightArrow);
                 },
                 3, "Horizontal", 0, 0},
        AxisCase{"WIsUp", [] { Key(KeyCode::W); }, 2, "Vertical", 1, 0.3f},
        AxisCase{"DownArrowIsDown", [] { Key(KeyCode::DownArrow); }, 1, "Vertical", -1, -0.15f},
        AxisCase{"LeftStick",
                 [] {
                     InputFeed::SetStick(Stick::GamepadLeft, {0.5f, -0.8f});
                 },
                 1, "Vertical", -0.8f, -0.8f},
        AxisCase{"LeftStickX",
                 [] {
                     InputFeed::SetStick(Stick::GamepadLeft, {0.5f, -0.8f});
                 },
                 1, "Horizontal", 0.5f, 0.5f},
        AxisCase{"StickInsideDeadZone",
                 [] {
                     InputFeed::SetStick(Stick::GamepadLeft, {0.1f, 0});
                 },
                 1, "Horizontal", 0, 0},
        AxisCase{"RightStickIsNotAnAxis",
                 [] {
                     InputFeed::SetStick(Stick::GamepadRight, {1, 1});
                 },
                 1, "Horizontal", 0, 0},
        AxisCase{"JoystickStick",
                 [] {
                     InputFeed::SetStick(Stick::Joystick, {-1, 0});
                 },
                 1, "Horizontal", -1, -1},
        AxisCase{"StrongerOfKeyAndStickWins",
                 [] {
                     Key(KeyCode::RightArrow);
                     InputFeed::SetStick(Stick::Joystick, {-0.5f, 0});
                 },
                 1, "Horizontal", 1, -0.5f},
        AxisCase{"MouseX",
                 [] {
                     InputFeed::SetMousePosition({10, 0});
                 },
                 1, "Mouse X", 1, 1},
        AxisCase{"MouseYStillNextFrame",
                 [] {
                     InputFeed::SetMousePosition({0, 10});
                 },
                 2, "Mouse Y", 0, 0}),
    [](const ::testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.label); });

using AxisTest = EngineTest;

// Two frames after the release the value has fallen from 1 by 2 * 0.15 to 0.7, while the raw value
// drops to 0 at once. The opposite key then gives 0 - 0.15 = -0.15; without the jump to zero it
// would be 0.7 - 0.15 = 0.55.
TEST_F(AxisTest, GravityReturnsToZeroAndSnapRestartsOppositePresses) {
    InputFeed::SetKey(KeyCode::RightArrow, true);
    Frames(20, kDt);
    ASSERT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    InputFeed::SetKey(KeyCode::RightArrow, false);
    Frames(2, kDt);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.7f, 1e-5f) << "gravity: 3 units per second";
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    InputFeed::SetKey(KeyCode::LeftArrow, true);
    Frames(1, kDt);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.15f, 1e-5f) << "snap starts from zero";
}

TEST_F(AxisTest, AxesUseRealTimeSoPausedGamesStillSteer) {
    // With a scale of zero, scaled time stands still and a ramp based on it would stay at 0. The
    // expected 0.15 is the same step as at normal speed.
    Time::SetTimeScale(0.0f);
    InputFeed::SetKey(KeyCode::RightArrow, true);
    Frames(1, kDt);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.15f, 1e-5f);
}

TEST_F(AxisTest, UnknownNamesAreNotSetUp) {
    try {
        // Axis names are case-sensitive: Horizontal exists, horizontal does not. An unknown name
        // throws instead of reading as 0, and the raw and smoothed calls agree on that.
        Input::GetAxis("horizontal");
        FAIL() << "expected ArgumentError";
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Input Axis horizontal is not setup.");
    }
    EXPECT_THROW(Input::GetAxisRaw("Jump"), ArgumentError);
}

}  // namespace
}  // namespace ck::test
