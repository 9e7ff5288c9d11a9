/*
 * Checks the input chain from the definition texts to the movement of an entity. A wrapper parses
 * its definition, exposes maps and actions, and passes an action's notices to one receiver. Fake
 * device values are fed in and reach the actions when a frame runs, so feeding and stepping always
 * go together. The on-screen stick feeds the same joystick binding as a real device, and the
 * movers at the end turn a notice's vector into steps on the ground plane.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/asset_root.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/json.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_feed.hpp"
#include "engine/input/input_system.hpp"
#include "engine/ui/event_system.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "input/actions/input_definitions.hpp"
#include "input/actions/main_input.hpp"
#include "input/actions/movers.hpp"
#include "input/actions/player_input.hpp"
#include "input/helpers/on_screen_stick.hpp"
#include "input/helpers/player_input_events.hpp"
#include "tests/input/joystick_fixture.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::input::test {
namespace {

using ck::test::EngineTest;
using InputTest = EngineTest;

// A file that cannot be opened gives an empty string here, so a wrong path shows up at the parsing
// or comparison in the caller.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// --- The definitions the program carries ---

TEST(InputDefinitions, CompiledTextsEqualTheDefinitionFiles) {
    // Both sides are parsed before they are compared, so spacing and line breaks do not matter. A
    // change to a definition file has to be made in the compiled text too, or this test fails.
    const std::string dir = AssetRoot::SourcePath().string() + "/input/input/";
    EXPECT_EQ(Json::parse(kMainInputDefinition),
              Json::parse(ReadFile(dir + "MainInput.inputactions.json")));
    EXPECT_EQ(Json::parse(kPlayerInputDefinition),
              Json::parse(ReadFile(dir + "PlayerInput.inputactions.json")));
}

// The ids are compared as well as the names, so replacing an action by a new one of the same name
// does not go unnoticed.
TEST_F(InputTest, MainInputHoldsItsOneMapActionAndBinding) {
    MainInput input;
    InputActionAsset& set = *input.asset();
    EXPECT_EQ(set.name, "MainInput");
    EXPECT_TRUE(input.controlSchemes().empty());
    ASSERT_EQ(set.ActionMaps().size(), 1u);
    InputActionMap* map = input.Player();
    EXPECT_EQ(map->Name(), "Player");
    EXPECT_EQ(map->Id(), "484e6dde-6397-4f8e-a990-d70985155127");
    InputAction* delta = input.Player().TouchDelta();
    ASSERT_EQ(input.Actions(), std::vector<InputAction*>{delta});
    EXPECT_EQ(delta->Name(), "TouchDelta");
    EXPECT_EQ(delta->Id(), "1a5d0f74-1c54-4d04-9172-dbf4ab2c479d");
    EXPECT_EQ(delta->Type(), InputActionType::Value);
    EXPECT_EQ(delta->ExpectedControlType(), "Vector2");
    ASSERT_EQ(map->Bindings().size(), 1u);
    const InputBinding& b = map->Bindings()[0];
    EXPECT_EQ(b.id, "3dbb9a60-f46b-414a-9827-ec906c3b63a4");
    EXPECT_EQ(b.path, "<Touchscreen>/delta");
    EXPECT_EQ(b.groups, "");
    EXPECT_EQ(b.action, "TouchDelta");
    EXPECT_FALSE(b.isComposite);
}

// Shoot is declared without a binding, so no device control triggers it through this definition.
// Move is bound to the joystick's stick in the group "Joystick", which the single control scheme
// names as its binding group; the two texts have to stay the same.
TEST_F(InputTest, PlayerInputHoldsMoveShootTheStickBindingAndTheJoystickScheme) {
    PlayerInput input;
    EXPECT_EQ(input.asset()->name, "PlayerInput");
    InputActionMap* map = input.Player().Get();
    EXPECT_EQ(map->Id(), "502fb69c-7390-41df-8e2a-718c2314b304");
    InputAction* move = input.Player().Move();
    InputAction* shoot = input.Player().Shoot();
    EXPECT_EQ(input.Actions(), (std::vector<InputAction*>{move, shoot}));
    EXPECT_EQ(move->Id(), "8b523316-945c-4f04-9550-5e2c2512b5c5");
    EXPECT_EQ(move->Type(), InputActionType::Value);
    EXPECT_EQ(move->ExpectedControlType(), "Vector2");
    EXPECT_EQ(shoot->Id(), "af35a196-7c4e-49a4-bd1a-cdc1e5b48f86");
    EXPECT_EQ(shoot->Type(), InputActionType::Button);
    EXPECT_TRUE(shoot->Bindings().empty());
    ASSERT_EQ(map->Bindings().size(), 1u);
    const InputBinding& b = map->Bindings()[0];
    EXPECT_EQ(b.id, "e6c4a213-2be3-42de-bfab-1e443801ffe5");
    EXPECT_EQ(b.path, "<Joystick>/stick");
    EXPECT_EQ(b.groups, "Joystick");
    EXPECT_EQ(b.action, "Move");
    ASSERT_EQ(input.controlSchemes().size(), 1u);
    const InputControlScheme& scheme = input.controlSchemes()[0];
    EXPECT_EQ(scheme.name, "Joystick");
    EXPECT_EQ(scheme.bindingGroup, "Joystick");
    ASSERT_EQ(scheme.devices.size(), 1u);
    EXPECT_EQ(scheme.devices[0].devicePath, "<Joystick>");
    EXPECT_FALSE(scheme.devices[0].isOptional);
    EXPECT_FALSE(scheme.devices[0].isOR);
    EXPECT_TRUE(input.Contains(move));
}

// The index is -1 until the scheme is first asked for. After the renaming, a search for "Joystick"
// would find nothing, so getting the same object again proves that the stored index was used. The
// schemes must therefore keep their places once one has been looked up.
TEST_F(InputTest, JoystickSchemeIsLookedUpOnceAndCached) {
    PlayerInput input;
    EXPECT_EQ(input.JoystickSchemeIndex(), -1);
    const InputControlScheme& first = input.JoystickScheme();
    EXPECT_EQ(input.JoystickSchemeIndex(), 0);
    // A cached index is used as it is: the schemes are not searched again.
    input.asset()->controlSchemes[0].name = "Renamed";
    const InputControlScheme& second = input.JoystickScheme();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.bindingGroup, "Joystick");
}

// A wrapper over a definition of our own, to see a missing map or action refused.
class TestWrapper : public InputActionWrapper {
  public:
    // The checks run inside the constructor, so a wrapper whose map or action is missing does not
    // come into being.
    explicit TestWrapper(std::string_view text, const char* map, const char* action)
        : InputActionWrapper(text) {
        InputActionMap* m = RequireMap(map);
        RequireAction(*m, action);
    }
};

// The first construction shows that the text itself is sound, so the two refusals are due to the
// missing map "Menu" and the missing action "Fire".
TEST_F(InputTest, AWrapperRefusesADefinitionWithoutItsMapOrAction) {
    const char* text = R"({"name": "T", "maps": [{"name": "Player", "id": "1", "actions": [
        {"name": "Jump", "type": "Button", "id": "2", "expectedControlType": "Button",
         "processors": "", "interactions": ""}], "bindings": []}], "controlSchemes": []})";
    EXPECT_NO_THROW(TestWrapper(text, "Player", "Jump"));
    EXPECT_THROW(TestWrapper(text, "Menu", "Jump"), ArgumentError);
    EXPECT_THROW(TestWrapper(text, "Player", "Fire"), ArgumentError);
}

// --- Callbacks ---

struct Receiver : PlayerInput::IPlayerActions {
    std::vector<std::pair<InputActionPhase, Vector2>> moves;
    int shoots = 0;
    // Each phase is recorded with its value, so a test can tell a Performed with a direction from
    // the Canceled that follows with zero.
    void OnMove(const CallbackContext& c) override {
        moves.emplace_back(c.Phase(), c.ReadValue<Vector2>());
    }
    void OnShoot(const CallbackContext&) override { ++shoots; }
};

class PlayerInputTest : public EngineTest {
  protected:
    // The actions are enabled before the joystick is connected, so these tests also depend on a
    // binding finding a device that arrives later.
    void SetUp() override {
        input.Enable();
        ck::Input::System().ConnectDevice(DeviceType::Joystick);
    }
    // The value reaches the action when the frame runs; without the frame the receiver would hear
    // nothing.
    void Stick(Vector2 v) {
        InputFeed::SetStick(Stick::Joystick, v);
        Frames(1);
    }
    PlayerInput input;
};

// Leaving the centre gives two notices in the same frame, Started and then Performed, and the
// return gives Canceled with a zero value. Two stick positions therefore make three entries.
TEST_F(PlayerInputTest, AReceiverHearsStartedPerformedAndCanceled) {
    Receiver r;
    input.Player().SetCallbacks(&r);
    Stick({0.5f, 0.0f});
    Stick({0.0f, 0.0f});
    ASSERT_EQ(r.moves.size(), 3u);
    EXPECT_EQ(r.moves[0].first, InputActionPhase::Started);
    EXPECT_EQ(r.moves[1].first, InputActionPhase::Performed);
    EXPECT_EQ(r.moves[1].second, Vector2(0.5f, 0.0f));
    EXPECT_EQ(r.moves[2].first, InputActionPhase::Canceled);
    EXPECT_EQ(r.moves[2].second, Vector2(0.0f));
}

// Setting a receiver first takes off the one before, otherwise the count would be 12 and the first
// receiver would go on hearing the stick.
TEST_F(PlayerInputTest, SetCallbacksReplacesTheReceiverAndNoneRemovesIt) {
    Receiver a, b;
    input.Player().SetCallbacks(&a);
    input.Player().SetCallbacks(&b);
    EXPECT_EQ(input.SubscriptionCount(), 6u);  // 2 actions × 3 notices, b's only
    Stick({0.0f, 1.0f});
    EXPECT_TRUE(a.moves.empty());
    EXPECT_EQ(b.moves.size(), 2u);

    input.Player().SetCallbacks(nullptr);
    EXPECT_EQ(input.CallbackInterface(), nullptr);
    EXPECT_EQ(input.SubscriptionCount(), 0u);
    // The return to the centre would be a Canceled for the receiver if it were still subscribed,
    // and the next push a new Started and Performed. Its count stays at the two notices from
    // before.
    Stick({0.0f, 0.0f});
    Stick({1.0f, 0.0f});
    EXPECT_EQ(b.moves.size(), 2u);
    EXPECT_TRUE(a.moves.empty());
}

TEST_F(InputTest, MainInputDeliversTheFingersMovement) {
    struct Deltas : MainInput::IPlayerActions {
        std::vector<Vector2> seen;
        void OnTouchDelta(const CallbackContext& c) override {
            // Started and Canceled are left out, so the last entry is a real movement and not the
            // zero at the end.
            if (c.Performed())
                seen.push_back(c.ReadValue<Vector2>());
        }
    } r;
    MainInput input;
    input.Player().SetCallbacks(&r);
    // Enabling the one map is enough for its action to deliver; the wrapper as a whole need not be
    // enabled.
    input.Player().Enable();
    EXPECT_TRUE(input.Player().enabled());
    InputFeed::TouchBegin(0, {100, 100});
    Frames(1);
    InputFeed::TouchMove(0, {130, 90});
    Frames(1);
    ASSERT_FALSE(r.seen.empty());
    // The value is the movement since the last frame, (130 - 100, 90 - 100), and not the finger's
    // position.
    EXPECT_EQ(r.seen.back(), Vector2(30, -10));
}

// --- The on-screen stick drives <Joystick>/stick ---

class OnScreenStickTest : public EngineTest {
  protected:
    // Builds the drawn joystick, puts the stick on its touch area and listens to the Move event of
    // a separate input entity. Nothing links the two directly: the value has to travel through the
    // joystick binding.
    void SetUp() override {
        rig = MakeJoystick(scene());
        feed = rig.area->GetEntity().AddComponent<OnScreenStick>();
        feed->joystickAttribute = rig.joystick;
        events = Make("Player Input")->AddComponent<PlayerInputEvents>();
        // The engine outlives the fixture's members: the notice that tears the action
        // down at the end must not reach a vector already gone.
        events->onMove.AddListener([seen = seen_](const CallbackContext& c) {
            seen->emplace_back(c.Phase(), c.ReadValue<Vector2>());
        });
        Frames(1);
    }
    // A finger pressed at `from` (from the body's centre) and moved to `to`, one frame each.
    void Drag(Vector2 from, Vector2 to) {
        // Press and move get a frame each, so the stick sees the press where it happened before it
        // sees the finger elsewhere.
        InputFeed::TouchBegin(0, rig.BodyCentre() + from);
        Frames(1);
        InputFeed::TouchMove(0, rig.BodyCentre() + to);
        Frames(1);
    }
    void Lift() {
        InputFeed::TouchEnd(0, Vector2(0.0f));
        Frames(1);
    }
    JoystickRig rig;
    OnScreenStick* feed = nullptr;
    PlayerInputEvents* events = nullptr;
    using Moves = std::vector<std::pair<InputActionPhase, Vector2>>;
    // Has to be declared before the reference below, since members are initialised in the order of
    // their declaration. The listener holds its own share of the vector.
    std::shared_ptr<Moves> seen_ = std::make_shared<Moves>();
    Moves& moves = *seen_;
};

TEST_F(OnScreenStickTest, TheDrawnStickMovesPlayerInputWithoutAJoystickPluggedIn) {
    ASSERT_FALSE(ck::Input::System().IsConnected(DeviceType::Joystick));
    EXPECT_TRUE(ck::Input::System().IsAvailable(DeviceType::Joystick));
    EXPECT_TRUE(events->Wrapper()->JoystickScheme().SupportsDevices(ck::Input::System().Devices()));
    // The drag goes straight up, and its length is enough for full deflection, so the action reads
    // (0, 1).
    Drag({2, 0}, {0, 90});
    Frames(2);  // the stick hands over its value, the action reads it next frame
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves.back().first, InputActionPhase::Performed);
    EXPECT_VEC_NEAR(moves.back().second, Vector2(0, 1), 1e-5f);
    // Named axes do not see it: GetAxis adds the joystick once.
    EXPECT_FLOAT_EQ(ck::Input::GetAxis("Vertical"), 0.0f);

    Lift();
    Frames(2);
    EXPECT_EQ(moves.back().first, InputActionPhase::Canceled);
}

// The real stick holds 0.3 to the right throughout. The drawn one at full left has length 1 and
// wins over it, with the values not added, which would give -0.7. After the lift the 0.3 counts
// again without being fed anew.
TEST_F(OnScreenStickTest, ARealJoystickWorksAlongsideAndTheStrongerCounts) {
    InputFeed::SetStick(Stick::Joystick, {0.3f, 0.0f});
    Frames(2);
    ASSERT_FALSE(moves.empty());
    EXPECT_VEC_NEAR(moves.back().second, Vector2(0.3f, 0.0f), 1e-5f);
    Drag({2, 0}, {-50, 0});
    Frames(2);
    EXPECT_VEC_NEAR(moves.back().second, Vector2(-1.0f, 0.0f), 1e-5f);
    Lift();
    Frames(2);
    EXPECT_VEC_NEAR(moves.back().second, Vector2(0.3f, 0.0f), 1e-5f);
}

TEST_F(OnScreenStickTest, ADisabledStickNoLongerStandsInForAJoystick) {
    feed->SetEnabled(false);
    EXPECT_FALSE(ck::Input::System().IsAvailable(DeviceType::Joystick));
}

// --- Movers ---

class MoverTest : public EngineTest {
  protected:
    // The limit is raised so that a frame of 0.5 s counts in full, as the expected distances are
    // worked out from that step.
    void SetUp() override {
        engine.GetTime().maximumDeltaTime = 1.0f;  // frames of half a second
        Entity* e = Make("Ball");
        body = e->AddComponent<framework::TransformableAttribute>();
        mover = e->AddComponent<PlayerMover>();
        mover->transformableAttribute = body;
        move = e->AddComponent<Move>();
        move->transformableAttribute = body;
    }
    // Builds a notice by hand with no action behind it, so the movers can be tested without a
    // device. The phase and the vector are the parts that carry meaning.
    static CallbackContext Notice(Vector2 v, InputActionPhase phase = InputActionPhase::Performed) {
        return CallbackContext(nullptr, phase, InputValue{InputControlType::Vector2, v}, "", 0.0);
    }
    Vector3 Position() const { return body->GetEntity().GetTransform().Position(); }
    framework::TransformableAttribute* body = nullptr;
    PlayerMover* mover = nullptr;
    Move* move = nullptr;
};

struct MoverCase {
    Vector2 direction;
    float speed;
    Vector3 perFrame;
};
class PlayerMoverStepTest : public MoverTest, public ::testing::WithParamInterface<MoverCase> {};

// The vector's y becomes the world's z, and the height stays as it is. A step is direction · speed
// · frame time, so (1, 0) at speed 2 over 0.5 s moves 1 along x. The second frame gets no new
// notice and still moves, because the direction is kept.
TEST_P(PlayerMoverStepTest, MovesOnTheGroundPlaneEveryFrame) {
    mover->speed = GetParam().speed;
    mover->SetDirection(Notice(GetParam().direction));
    mover->StartAction();
    Frames(1, 0.5f);
    EXPECT_VEC_NEAR(Position(), GetParam().perFrame, 1e-5f);
    Frames(1, 0.5f);
    EXPECT_VEC_NEAR(Position(), 2.0f * GetParam().perFrame, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Steps, PlayerMoverStepTest,
                         ::testing::Values(MoverCase{{1, 0}, 2, {1, 0, 0}},
                                           MoverCase{{0, 1}, 2, {0, 0, 1}},
                                           MoverCase{{-0.5f, 0.5f}, 1, {-0.25f, 0, 0.25f}}));

TEST_F(MoverTest, SetDirectionLogsTheVectorWithOneDecimal) {
    mover->SetDirection(Notice({0.5f, -1.0f}));
    mover->SetDirection(Notice({0.04f, 12.25f}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Set Dir: (0.5, -1.0)"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Set Dir: (0.0, 12.2)"));
}

// The notice at release carries a zero vector, which makes the later steps zero long. The action
// itself stays active, so a new direction moves the entity again without another start.
TEST_F(MoverTest, ACanceledNoticeStopsTheMotionButTheMoverKeepsRunning) {
    mover->SetDirection(Notice({1, 0}));
    mover->StartAction();
    Frames(1, 0.5f);
    mover->SetDirection(Notice({0, 0}, InputActionPhase::Canceled));
    const Vector3 stopped = Position();
    Frames(3, 0.5f);
    EXPECT_VEC_NEAR(Position(), stopped, 1e-6f);
    EXPECT_TRUE(mover->IsActive());
}

// The step is taken inside the call, with the delta time of the frame that last ran: 4 · 0.5 = 2
// on each axis, with no frame needed afterwards. Holding the stick still brings no further notices
// by itself, so this action steps per notice and not per frame.
TEST_F(MoverTest, MoveStepsOnceForEachNoticeThenAnnounces) {
    Frames(1, 0.5f);  // the frame's delta time is 0.5
    int announced = 0;
    move->onAction.AddListener([&] { ++announced; });
    move->speed = 4.0f;
    move->DoAction(Notice({1, -1}));
    EXPECT_VEC_NEAR(Position(), Vector3(2, 0, -2), 1e-5f);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(move->LastContext().ReadValue<Vector2>(), Vector2(1, -1));
}

// The mover and the separate action write the word in different case, so each check finds the
// message of its own source.
TEST_F(MoverTest, ShotsAreLogged) {
    mover->Shoot();
    body->GetEntity().AddComponent<Shoot>()->DoAction();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "SHOOT"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Shoot"));
}

}  // namespace
}  // namespace ck::input::test
