// The joystick through the real SDL event path: fingers pushed as SDL events go through
// the event pump, the input devices and the event system. One finger owns the stick; focus
// loss or the app leaving the foreground cancels that finger, and the stick lets go.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/event_pump.hpp"
#include "tests/engine/platform/gpu_fixture.hpp"
#include "tests/input/joystick_fixture.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::input::test {
namespace {

class JoystickWindowTest : public ck::test::GpuTest {
  protected:
    void SetUp() override {
        GpuTest::SetUp();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        pump_ = std::make_unique<platform::EventPump>(*ck::test::SharedWindow());
        rig = MakeJoystick(scene());
        rig.update->StartAction();
        Frame();
        centre = rig.BodyCentre();
    }
    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Input::HorizontalOffset = Input::VerticalOffset = 0.0f;
    }
    void PushFinger(Uint32 type, Vector2 screen, SDL_FingerID finger) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = screen.x / kWidth;
        e.tfinger.y = 1.0f - screen.y / kHeight;
        e.tfinger.pressure = 1.0f;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void PushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(ck::test::SharedWindow()->Handle());
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    void Frame() {
        pump_->Pump();
        engine.RunFrames(1);
    }
    Vector2 Values() const { return {rig.joystick->horizontal, rig.joystick->vertical}; }
    // Finger 7 holds the stick to the right; finger 8 lands on it too and pulls down.
    void HoldWithTwoFingers() {
        PushFinger(SDL_FINGERDOWN, centre + Vector2(2, 0), 7);
        Frame();
        PushFinger(SDL_FINGERMOTION, centre + Vector2(60, 0), 7);
        PushFinger(SDL_FINGERDOWN, centre + Vector2(0, -20), 8);
        Frame();
        PushFinger(SDL_FINGERMOTION, centre + Vector2(0, -80), 8);
        Frame();
    }

    std::unique_ptr<platform::EventPump> pump_;
    JoystickRig rig;
    Vector2 centre{0.0f};
};

TEST_F(JoystickWindowTest, TheFirstFingerOwnsTheStickUntilItLifts) {
    HoldWithTwoFingers();
    EXPECT_VEC_NEAR(Values(), Vector2(1, 0), 1e-5f);
    PushFinger(SDL_FINGERUP, centre + Vector2(0, -80), 8);
    Frame();
    EXPECT_TRUE(rig.joystick->IsHeld());
    EXPECT_VEC_NEAR(Values(), Vector2(1, 0), 1e-5f);
    PushFinger(SDL_FINGERMOTION, centre + Vector2(0, 50), 7);
    Frame();
    EXPECT_VEC_NEAR(Values(), Vector2(0, 1), 1e-5f);
    PushFinger(SDL_FINGERUP, centre + Vector2(0, 50), 7);
    Frame();
    Frame();  // the wrapper follows a frame later
    EXPECT_FALSE(rig.joystick->IsHeld());
    EXPECT_EQ(Values(), Vector2(0.0f));
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

class JoystickReleaseTest : public JoystickWindowTest,
                            public ::testing::WithParamInterface<bool> {};

TEST_P(JoystickReleaseTest, LosingTheWindowLetsTheStickGo) {
    HoldWithTwoFingers();
    ASSERT_TRUE(rig.joystick->IsHeld());
    if (GetParam()) {
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    } else {
        SDL_Event e{};
        e.type = SDL_APP_WILLENTERBACKGROUND;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    Frame();
    Frame();
    EXPECT_FALSE(rig.joystick->IsHeld());
    EXPECT_EQ(Values(), Vector2(0.0f));
    EXPECT_VEC_NEAR(rig.handle->anchoredPosition, rig.body->anchoredPosition, 1e-4f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    // Back in the foreground a new touch takes the stick as usual.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushFinger(SDL_FINGERDOWN, centre + Vector2(0, 2), 9);
    Frame();
    PushFinger(SDL_FINGERMOTION, centre + Vector2(-70, 0), 9);
    Frame();
    EXPECT_VEC_NEAR(Values(), Vector2(-1, 0), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(FocusLostOrBackground, JoystickReleaseTest, ::testing::Bool());

}  // namespace
}  // namespace ck::input::test
