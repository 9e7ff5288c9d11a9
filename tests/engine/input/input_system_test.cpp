/*
 * Checks how fed input turns into the state that game code reads frame by frame. A test queues
 * changes through InputFeed, steps the engine, then reads Input after the frame or from a
 * component during Update. Queued changes stay invisible until the next frame applies them in
 * order. When a release or touch end would fall into the same frame as its own press, it is held
 * back together with everything fed after it, and several tests count frames on that basis.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/errors.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_feed.hpp"
#include "engine/input/input_system.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

// Adds direct access to the input module, for what the static Input calls do not show here, such
// as the number of waiting events and the connected devices.
class InputSystemTest : public EngineTest {
  protected:
    // The engine comes from the base class, which is constructed first, so this initialiser can
    // already use it.
    InputSystem& input = engine.GetModule<InputSystem>();
    void Frame() { Frames(1); }
};

// What one frame showed for a key, read during the frame ticks.
struct KeyFrame {
    bool held, down, up;
    // The defaulted comparison lets whole vectors of frames be checked against an expected list
    // with one EXPECT_EQ.
    bool operator==(const KeyFrame&) const = default;
};

// Records one key on every Update, so entry n of the list is what a game would have read in frame
// n + 1. Down and up last a single frame, and a list shows both that they appeared and that they
// went away again.
class KeyWatcher : public Component {
  public:
    KeyCode key = KeyCode::Space;
    std::vector<KeyFrame> frames;
    void Update() override {
        frames.push_back({Input::GetKey(key), Input::GetKeyDown(key), Input::GetKeyUp(key)});
    }
};

TEST_F(InputSystemTest, FedStateShowsAtTheNextFrameAndDownUpLastOneFrame) {
    auto* watch = Make()->AddComponent<KeyWatcher>();
    InputFeed::SetKey(KeyCode::Space, true);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space)) << "fed state must wait for the next frame";
    Frames(2);
    // The key is already held, so frame 3 must show neither a new down nor a gap in held.
    InputFeed::SetKey(KeyCode::Space, true);  // a repeat changes nothing
    Frame();
    InputFeed::SetKey(KeyCode::Space, false);
    Frames(2);
    // Frames 1 and 2 follow the press, frame 3 the repeat, frames 4 and 5 the release. Up is true
    // only in frame 4, where held is already false.
    std::vector<KeyFrame> expected = {{true, true, false},
                                      {true, false, false},
                                      {true, false, false},
                                      {false, false, true},
                                      {false, false, false}};
    EXPECT_EQ(watch->frames, expected);
}

TEST_F(InputSystemTest, PressAndReleaseBetweenTwoFramesAreBothSeenInOrder) {
    auto* watch = Make()->AddComponent<KeyWatcher>();
    InputFeed::SetKey(KeyCode::Space, true);
    InputFeed::SetKey(KeyCode::Space, false);
    InputFeed::SetKey(KeyCode::A, true);  // fed after the release: waits with it
    Frame();
    // Frame 1 applied the press and stopped at the release. A must not overtake it, since that
    // would change the order in which the input was fed.
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    Frame();
    // Space alone: pressed in frame 1, released in frame 2, quiet in frame 3. No frame shows down
    // and up together.
    std::vector<KeyFrame> expected = {
        {true, true, false}, {false, false, true}, {false, false, false}};
    EXPECT_EQ(watch->frames, expected);
    // Holding events back only delays them; by now the queue has drained completely.
    EXPECT_EQ(input.PendingCount(), 0u);
}

TEST_F(InputSystemTest, MouseButtonsPositionAndScrollPerFrame) {
    InputFeed::SetMousePosition({10, 20});
    InputFeed::SetMouseButton(1, true);
    InputFeed::AddScroll({0, 1});
    InputFeed::AddScroll({0, 2});
    Frame();
    // The mouse position is a three-component vector whose z stays 0.
    EXPECT_EQ(Input::MousePosition(), Vector3(10, 20, 0));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Scroll amounts fed before one frame add up, 1 + 2 = 3, while a position simply replaces the
    // one before.
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 3));
    EXPECT_TRUE(Input::AnyKey());
    Frame();
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 0)) << "scroll is per frame";
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    InputFeed::SetMouseButton(1, false);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    // Button numbers are checked on both sides: when reading a button and when feeding one.
    EXPECT_THROW(Input::GetMouseButton(3), ArgumentOutOfRangeError);
    EXPECT_THROW(InputFeed::SetMouseButton(-1, true), ArgumentOutOfRangeError);
}

TEST_F(InputSystemTest, TouchPhasesAndDeltasAcrossFrames) {
    InputFeed::TouchBegin(3, {100, 100});
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    // This is a copy, so it has to be fetched again after each frame to see the new phase and
    // delta.
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vector2(100, 100));
    EXPECT_EQ(t.deltaPosition, Vector2(0, 0));

    InputFeed::TouchMove(3, {110, 100});
    InputFeed::TouchMove(3, {115, 90});  // two moves in one frame add up
    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, Vector2(115, 90));
    // The delta runs from the position shown in the last frame to the newest one: (115, 90) -
    // (100, 100) = (15, -10). The stop at (110, 100) leaves no trace.
    EXPECT_EQ(t.deltaPosition, Vector2(15, -10));

    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Stationary);
    EXPECT_EQ(t.deltaPosition, Vector2(0, 0)) << "deltas are per frame";

    InputFeed::TouchEnd(3, {120, 90});
    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    // The end brings its own position, so the final frame can still carry movement: 120 - 115 = 5
    // in x.
    EXPECT_EQ(t.deltaPosition, Vector2(5, 0));

    // An ended touch is listed for one frame so that games can react to it, and then it leaves the
    // list, which makes index 0 invalid.
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), IndexOutOfRangeError);
}

TEST_F(InputSystemTest, TouchesKeepTheOrderTheyBeganAndATapSpansTwoFrames) {
    InputFeed::TouchBegin(5, {1, 1});
    Frame();
    InputFeed::TouchBegin(2, {2, 2});
    InputFeed::TouchEnd(2, {2, 2});  // a tap between two frames
    // Finger 5 is not part of the tap, but its cancel sits in the queue behind finger 2's
    // held-back end and so waits a frame as well.
    InputFeed::TouchCancel(5);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    // Finger 5 began first and keeps index 0 although its id is the larger one; the list is
    // ordered by when touches began, not by id.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 5);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary)
        << "the cancel was fed after the tap's end and waits with it";
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputSystemTest, TouchesMoveTheMouseByDefault) {
    InputFeed::TouchBegin(0, {50, 60});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vector3(50, 60, 0));
    InputFeed::TouchBegin(1, {500, 500});  // a second finger does not take the mouse
    InputFeed::TouchMove(0, {55, 60});
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vector3(55, 60, 0));
    // Finger 0 drives the mouse, so lifting it releases button 0 even though finger 1 is still
    // down.
    InputFeed::TouchEnd(0, {55, 60});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0)) << "the remaining finger is not a new press";
}

TEST_F(InputSystemTest, TouchesLeaveTheMouseAloneWhenSimulationIsOff) {
    // Switched off before the touch is fed, so button and mouse position must keep their starting
    // values while the touch itself is still tracked.
    Input::SetSimulateMouseWithTouches(false);
    InputFeed::TouchBegin(0, {50, 60});
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), Vector3(0, 0, 0));
    EXPECT_TRUE(Input::PrimaryPointerDown()) << "the touch is still the primary pointer";
}

TEST_F(InputSystemTest, MouseStandsInForATouchWhenAsked) {
    InputFeed::SetMouseButton(0, true);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0) << "off by default";
    // The button is released before the option is turned on, so the touch checked below comes from
    // a fresh press and not from one already held.
    InputFeed::SetMouseButton(0, false);
    Frame();

    Input::SetSimulateTouchWithMouse(true);
    InputFeed::SetMousePosition({10, 10});
    InputFeed::SetMouseButton(0, true);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 10));
    InputFeed::SetMousePosition({30, 15});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The simulated touch follows the usual delta rule: (30, 15) - (10, 10) = (20, 5).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 5));
    InputFeed::SetMouseButton(0, false);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputSystemTest, PrimaryPointerFollowsTheMouseOrTheFirstTouch) {
    InputFeed::SetMousePosition({7, 8});
    InputFeed::SetMouseButton(0, true);
    Frame();
    EXPECT_TRUE(Input::PrimaryPointerDown());
    EXPECT_TRUE(Input::PrimaryPointerPressed());
    EXPECT_EQ(Input::PrimaryPointerPosition(), Vector2(7, 8));
    InputFeed::SetMouseButton(0, false);
    Frame();
    EXPECT_TRUE(Input::PrimaryPointerUp());
    EXPECT_FALSE(Input::PrimaryPointerPressed());

    // The mouse button is up by now, so the pointer passes to the touch and takes its position,
    // leaving (7, 8) behind.
    InputFeed::TouchBegin(4, {300, 200});
    Frame();
    EXPECT_TRUE(Input::PrimaryPointerDown());
    EXPECT_EQ(Input::PrimaryPointerPosition(), Vector2(300, 200));
    // With nothing new fed, down drops after its one frame while pressed stays true until the
    // touch ends.
    Frame();
    EXPECT_FALSE(Input::PrimaryPointerDown());
    EXPECT_TRUE(Input::PrimaryPointerPressed());
    InputFeed::TouchEnd(4, {300, 200});
    Frame();
    EXPECT_TRUE(Input::PrimaryPointerUp());
}

TEST_F(InputSystemTest, GamepadAndJoystickConnectWhenFed) {
    // No setup call connects a device: the first input fed for it does, once a frame has applied
    // that input.
    EXPECT_FALSE(input.IsConnected(DeviceType::Gamepad));
    InputFeed::SetGamepadButton(GamepadButton::South, true);
    InputFeed::SetTrigger(GamepadButton::RightTrigger, 0.7f);
    InputFeed::SetStick(Stick::Joystick, {0, 1});
    Frame();
    EXPECT_TRUE(input.IsConnected(DeviceType::Gamepad));
    EXPECT_TRUE(input.IsConnected(DeviceType::Joystick));
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::South));
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::RightTrigger)) << "past the press point";
    // The trigger can be read in two ways, as a button that is either pressed or not and as the
    // raw amount that was fed.
    EXPECT_FLOAT_EQ(input.Gamepad().rightTrigger, 0.7f);
    EXPECT_EQ(Input::GetStick(Stick::Joystick), Vector2(0, 1));
    // South is a valid button but not a trigger, so it is refused here although SetGamepadButton
    // accepts it.
    EXPECT_THROW(InputFeed::SetTrigger(GamepadButton::South, 1.0f), ArgumentError);
}

// Bad arguments throw from the feed call itself, so the error appears where the mistake was made
// and not in a later frame. No frame is run in this test.
TEST_F(InputSystemTest, BadFeedsAreRefusedAtOnce) {
    EXPECT_THROW(InputFeed::SetKey(static_cast<KeyCode>(5000), true), ArgumentError);
    EXPECT_THROW(InputFeed::SetKey(KeyCode::None, true), ArgumentError);
    EXPECT_THROW(InputFeed::SetMousePosition({NAN, 0}), ArgumentError);
    EXPECT_THROW(InputFeed::SetJoystickButton(16, true), ArgumentOutOfRangeError);
    // Negative ids stand for mouse buttons in pointer routing.
    EXPECT_THROW(InputFeed::TouchBegin(-1, {0, 0}), ArgumentOutOfRangeError);
    // A refused call must leave nothing behind in the queue.
    EXPECT_EQ(input.PendingCount(), 0u);
}

TEST_F(InputSystemTest, TouchesOfUnknownFingersWarnAndChangeNothing) {
    // Unlike a bad argument, this does not throw. Whether a finger is down depends on the events
    // queued before, so the answer comes as a warning, looked up once the frame has run.
    InputFeed::TouchMove(9, {1, 1});
    InputFeed::TouchEnd(9, {1, 1});
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Touch 9 moved while not down; ignored"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Touch 9 ended while not down; ignored"));
}

}  // namespace
}  // namespace ck::test
