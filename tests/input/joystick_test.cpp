/*
 * Checks the joystick that MakeJoystick builds, from finger input to the axis values a game reads.
 * Some tests hand pointer samples straight to the event system, which needs no frame; others queue
 * touches in InputFeed and must run a frame before looking. The joystick's own horizontal and
 * vertical change first, and the update action, once started, copies them into the static offsets
 * that the wrapper's GetAxis adds to the engine's axis. Unqualified Input is that wrapper, while
 * ck::Input is the engine's class.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_feed.hpp"
#include "engine/ui/event_system.hpp"
#include "tests/input/joystick_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::input::test {
namespace {

// Half the 200-pixel body width set in MakeJoystick; the two must change together.
constexpr float kRadius = 100.0f;

class JoystickTest : public ck::test::EngineTest {
  protected:
    void SetUp() override {
        rig = MakeJoystick(scene());
        Frames(1);  // the attribute's first frame
    }
    void TearDown() override {
        // The offsets are static and outlive the rig, so a test that leaves one at 1 would
        // otherwise leak it into later tests.
        Input::HorizontalOffset = 0.0f;
        Input::VerticalOffset = 0.0f;
    }
    // One frame of pointers through the event system (ids: fingers 0, 1, ...).
    void Pointers(const std::vector<PointerSample>& samples) {
        // No frame runs here, so the update action does not refresh the wrapper; check Values()
        // after this, not GetAxis.
        EventSystem::Get().Process(samples);
    }
    static PointerSample Finger(int id, Vector2 at, bool pressed = true) {
        return PointerSample{id, at, pressed, PointerButton::Left};
    }
    Vector2 Values() const { return {rig.joystick->horizontal, rig.joystick->vertical}; }
    // The handle's offset from the body's centre.
    Vector2 HandleOffset() const {
        return rig.handle->anchoredPosition - rig.body->anchoredPosition;
    }
    JoystickRig rig;
};

using JoystickSetupTest = ck::test::EngineTest;

struct DragCase {
    const char* name;
    Vector2 target;  // from the body's centre
    Vector2 handle;
    Vector2 values;
};

class JoystickDragTest : public JoystickTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDragTest, HandleStaysInsideTheRimAndValuesAreTheUnitDirection) {
    const DragCase& c = GetParam();
    const Vector2 centre = rig.BodyCentre();
    // The press lands 3 pixels off centre so that the next sample is a real move even for
    // OnTheCentre, whose target is the centre itself.
    Pointers({Finger(0, centre + Vector2(3.0f, 0.0f))});
    Pointers({Finger(0, centre + c.target)});
    EXPECT_VEC_NEAR(HandleOffset(), c.handle, 1e-3f);
    EXPECT_VEC_NEAR(Values(), c.values, 1e-5f);
}

// FarDownLeft is 500 pixels long, so the handle is scaled by 100/500 to (-60, -80) and the values
// are the offset over 500, (-0.6, -0.8). InsideDiagonal is 50 long and stays put. TenthOfRadiusUp
// still gives a full 1, as the values carry direction and not strength. OnTheCentre has no
// direction and must give zeros.
INSTANTIATE_TEST_SUITE_P(
    Drags, JoystickDragTest,
    ::testing::Values(DragCase{"ThreeRadiiRight", {3 * kRadius, 0}, {kRadius, 0}, {1, 0}},
                      DragCase{"TenthOfRadiusUp", {0, 0.1f * kRadius}, {0, 0.1f * kRadius}, {0, 1}},
                      DragCase{"OnTheCentre", {0, 0}, {0, 0}, {0, 0}},
                      DragCase{"InsideDiagonal", {30, -40}, {30, -40}, {0.6f, -0.8f}},
                      DragCase{"FarDownLeft", {-300, -400}, {-60, -80}, {-0.6f, -0.8f}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PressCase {
    JoystickPosition position;
    Vector2 press;      // from the area's centre
    Vector2 bodyAfter;  // the body's anchored position after the press
};

// Not based on JoystickTest, whose SetUp would already have built a Fixed joystick; here the mode
// comes from the case.
class JoystickPressTest : public ck::test::EngineTest,
                          public ::testing::WithParamInterface<PressCase> {};

TEST_P(JoystickPressTest, FloatingBodyJumpsToThePressAndTheHandleIsCentred) {
    JoystickRig rig = MakeJoystick(scene(), GetParam().position);
    rig.joystick->horizontal = 0.25f;  // a press publishes nothing
    Frames(1);
    EventSystem::Get().Process({PointerSample{0, rig.At(GetParam().press), true}});
    EXPECT_VEC_NEAR(rig.body->anchoredPosition, GetParam().bodyAfter, 1e-3f);
    EXPECT_VEC_NEAR(rig.handle->anchoredPosition, rig.body->anchoredPosition, 1e-3f);
    EXPECT_FLOAT_EQ(rig.joystick->horizontal, 0.25f);
}

// The press at (-150, 120) is inside the 600-pixel area but outside the body, which reaches only
// 100 pixels from the centre. In Fixed mode the handle therefore stays at (0, 0), away from the
// finger.
INSTANTIATE_TEST_SUITE_P(
    Modes, JoystickPressTest,
    ::testing::Values(PressCase{JoystickPosition::Floating, {-150, 120}, {-150, 120}},
                      PressCase{JoystickPosition::Fixed, {-150, 120}, {0, 0}}));

TEST_F(JoystickTest, ReleasePublishesZeroAndTheWrapperFollowsOneFrameLater) {
    rig.update->StartAction();
    Frames(1);
    InputFeed::TouchBegin(0, rig.BodyCentre() + Vector2(1.0f, 0.0f));
    Frames(1);
    InputFeed::TouchMove(0, rig.BodyCentre() + Vector2(0.0f, -50.0f));
    Frames(1);  // the drag and the wrapper's refresh in one frame
    EXPECT_FLOAT_EQ(Input::VerticalOffset, -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f);

    InputFeed::TouchEnd(0, rig.BodyCentre() + Vector2(0.0f, -50.0f));
    // A single frame must both deliver the release and refresh the wrapper, so the touch has to be
    // handled before the update action runs.
    Frames(1);
    EXPECT_EQ(Values(), Vector2(0.0f));
    EXPECT_VEC_NEAR(HandleOffset(), Vector2(0.0f), 1e-4f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(JoystickTest, TheWrapperLagsAValueSetAfterItsRefreshByOneFrame) {
    rig.update->StartAction();
    Frames(1);
    // A consumer later in the frame than the wrapper's refresh sets the value.
    rig.joystick->vertical = -1.0f;
    // GetAxis reads the copied offset and not the joystick's field, so the new value stays unseen
    // until the next refresh.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1.0f);
}

TEST_F(JoystickTest, StoppedUpdateKeepsTheLastOffsets) {
    rig.update->StartAction();
    rig.joystick->horizontal = 1.0f;
    Frames(1);
    rig.update->StopAction();
    // Nothing copies this zero any more, so the offset stays at 1: stopping the action does not
    // centre the axis.
    rig.joystick->horizontal = 0.0f;
    Frames(2);
    EXPECT_FLOAT_EQ(Input::HorizontalOffset, 1.0f);
}

TEST_F(JoystickTest, GetAxisAddsTheEnginesAxisToTheJoystick) {
    // The update action is not started, so nothing overwrites this offset. The sum is not clamped:
    // 1 from the key plus 0.5 gives 1.5.
    Input::HorizontalOffset = 0.5f;
    InputFeed::SetKey(KeyCode::RightArrow, true);
    Frames(10, 0.1f);  // the key's axis is at 1 by now
    EXPECT_FLOAT_EQ(ck::Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.5f);
    InputFeed::SetKey(KeyCode::RightArrow, false);
}

class AxisNameTest : public ck::test::EngineTest,
                     public ::testing::WithParamInterface<const char*> {};

// Names are compared exactly: another case, a trailing space, an empty name and the engine-style
// "Mouse X" all throw. The message is fixed and does not repeat the bad name.
TEST_P(AxisNameTest, OnlyTheTwoExactNamesAreAxes) {
    try {
        Input::GetAxis(GetParam());
        FAIL() << "no error for " << GetParam();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Wrong Input Axis");
    }
}

INSTANTIATE_TEST_SUITE_P(Names, AxisNameTest,
                         ::testing::Values("horizontal", "VERTICAL", "", "Mouse X", "Horizontal "));

// --- One finger owns the stick ---

TEST_F(JoystickTest, ASecondFingerOnTheJoystickIsIgnoredUntilTheFirstLifts) {
    const Vector2 c = rig.BodyCentre();
    Pointers({Finger(0, c + Vector2(2, 0))});
    // Finger 0's drag and finger 1's landing arrive in the same call, and the owner must still be
    // finger 0.
    Pointers({Finger(0, c + Vector2(80, 0)), Finger(1, c + Vector2(0, 60))});
    EXPECT_EQ(rig.joystick->OwnerPointer(), 0);
    Pointers({Finger(0, c + Vector2(80, 0)), Finger(1, c + Vector2(0, -90))});
    EXPECT_VEC_NEAR(Values(), Vector2(1, 0), 1e-5f);  // finger 1's drag did nothing
    Pointers({Finger(0, c + Vector2(80, 0)), Finger(1, c + Vector2(0, -90), false)});
    EXPECT_TRUE(rig.joystick->IsHeld());  // finger 1's release neither
    EXPECT_VEC_NEAR(Values(), Vector2(1, 0), 1e-5f);

    Pointers({Finger(0, c + Vector2(-50, 0))});
    EXPECT_VEC_NEAR(Values(), Vector2(-1, 0), 1e-5f);
    Pointers({Finger(0, c + Vector2(-50, 0), false)});
    EXPECT_FALSE(rig.joystick->IsHeld());
    EXPECT_EQ(Values(), Vector2(0.0f));

    // Now finger 1 may take it.
    Pointers({Finger(1, c + Vector2(0, 3))});
    // Finger 1 lifted earlier and has pressed afresh, so this shows a new press taking the free
    // stick, not a held finger inheriting it.
    Pointers({Finger(1, c + Vector2(0, 40))});
    EXPECT_EQ(rig.joystick->OwnerPointer(), 1);
    EXPECT_VEC_NEAR(Values(), Vector2(0, 1), 1e-5f);
}

TEST_F(JoystickTest, ACancelledTouchReleasesTheStick) {
    const Vector2 c = rig.BodyCentre();
    InputFeed::TouchBegin(0, c + Vector2(2, 0));
    Frames(1);
    InputFeed::TouchMove(0, c + Vector2(60, 0));
    Frames(1);
    EXPECT_VEC_NEAR(Values(), Vector2(1, 0), 1e-5f);
    // A cancel carries no position, unlike TouchEnd, yet must zero the values in the same way.
    InputFeed::TouchCancel(0);
    Frames(1);
    EXPECT_FALSE(rig.joystick->IsHeld());
    EXPECT_EQ(Values(), Vector2(0.0f));
}

TEST_F(JoystickTest, DisablingAHeldJoystickReleasesIt) {
    const Vector2 c = rig.BodyCentre();
    Pointers({Finger(0, c + Vector2(2, 0))});
    Pointers({Finger(0, c + Vector2(0, 70))});
    EXPECT_VEC_NEAR(Values(), Vector2(0, 1), 1e-5f);
    // No frame or pointer sample follows, so the release has to happen inside this call.
    rig.joystick->GetEntity().SetActive(false);
    EXPECT_EQ(Values(), Vector2(0.0f));
    EXPECT_FALSE(rig.joystick->IsHeld());
}

// JoystickSetupTest is the plain engine fixture, so unlike JoystickTest it has run no frame. The
// radius and canvas must be ready by the time of the drag, or the 300-pixel pull could not be held
// to 100.
TEST_F(JoystickSetupTest, APressBeforeTheFirstFrameTakesTheRadiusThen) {
    JoystickRig rig = MakeJoystick(scene());
    // No frame has run: the attribute's first-frame call has not happened.
    EventSystem::Get().Process({PointerSample{0, rig.BodyCentre() + Vector2(3, 0), true}});
    EventSystem::Get().Process(
        {PointerSample{0, rig.BodyCentre() + Vector2(3 * kRadius, 0), true}});
    EXPECT_FLOAT_EQ(rig.joystick->Radius(), kRadius);
    EXPECT_VEC_NEAR(rig.handle->anchoredPosition, Vector2(kRadius, 0), 1e-3f);
    EXPECT_EQ(rig.joystick->RootCanvas(), rig.canvas);
    EXPECT_EQ(rig.joystick->CanvasCamera(), nullptr);  // an overlay canvas
}

// The actions sit on a bare entity with joystickAttribute never set; DoAction must report that as
// an error instead of using a null pointer.
TEST_F(JoystickSetupTest, JoystickActionsWithoutTheirAttributeFailWithAMissingReference) {
    Entity* e = Make("Loose");
    EXPECT_THROW(e->AddComponent<PointerDownAction>()->DoAction(), MissingReferenceError);
    EXPECT_THROW(e->AddComponent<DragAction>()->DoAction(), MissingReferenceError);
    EXPECT_THROW(e->AddComponent<PointerUpAction>()->DoAction(), MissingReferenceError);
}

}  // namespace
}  // namespace ck::input::test
