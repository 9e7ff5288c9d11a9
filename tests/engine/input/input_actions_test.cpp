/*
 * Checks input actions from definition to notice: raw device state goes in through InputFeed, a
 * frame of the engine runs, and the tests compare the values and the started, performed and
 * canceled notices that come out. Definitions come from the project's own files or from a shared
 * JSON text with keyboard, gamepad and mouse bindings. A journal gathers the three kinds of notice
 * in one list, so their order is checked too. Fed state is held until it is fed again, and several
 * tests rely on that across frames. The last part feeds in faulty definitions and checks the error
 * text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_root.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/field_context.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/input/actions/input_action_asset.hpp"
#include "engine/input/input_feed.hpp"
#include "engine/input/input_system.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

// Ends in a slash because the tests append bare file names to it as text.
const std::string kInputDir = AssetRoot::SourcePath().string() + "/input/input/";

// Every notice of one action, in order.
struct Notice {
    // The defaulted equality compares phase, control type and numbers exactly, without a
    // tolerance, so expected values must be ones the input reproduces exactly.
    InputActionPhase phase;
    InputValue value;
    bool operator==(const Notice&) const = default;
};

// Lets gtest print a notice readably when two lists differ. It must stay in the same namespace as
// Notice to be found.
std::ostream& operator<<(std::ostream& os, const Notice& n) {
    return os << "{phase " << static_cast<int>(n.phase) << ", " << ControlTypeName(n.value.type)
              << " (" << n.value.v.x << ", " << n.value.v.y << ")}";
}

struct Journal {
    std::vector<Notice> notices;
    // The listeners keep a pointer to this journal, so it must stay at the same address for as
    // long as the action can send notices.
    void Watch(InputAction& action) {
        auto note = [this](const CallbackContext& c) { notices.push_back({c.Phase(), c.Value()}); };
        // The same listener goes on all three events. With separate lists, a performed that came
        // before its started would go unnoticed.
        action.started.AddListener(note);
        action.performed.AddListener(note);
        action.canceled.AddListener(note);
    }
    // Empties the journal as it returns the notices, so each check sees only what happened since
    // the previous one.
    std::vector<Notice> Take() { return std::exchange(notices, {}); }
};

Notice V2(InputActionPhase p, float x, float y) {
    return {p, InputValue{InputControlType::Vector2, {x, y}}};
}
// A single number travels in x with y at zero, which is how buttons are compared here.
Notice F(InputActionPhase p, InputControlType t, float x) {
    return {p, InputValue{t, {x, 0}}};
}
constexpr auto kStarted = InputActionPhase::Started;
constexpr auto kPerformed = InputActionPhase::Performed;
constexpr auto kCanceled = InputActionPhase::Canceled;

class InputActionsTest : public EngineTest {
  protected:
    void Frame() { Frames(1); }
};

TEST_F(InputActionsTest, TheTouchDeltaDefinitionLoadsWithItsTables) {
    auto asset = InputActionAsset::FromFile(kInputDir + "MainInput.inputactions.json");
    EXPECT_EQ(asset->name, "MainInput");
    EXPECT_TRUE(asset->ControlSchemes().empty());
    InputActionMap* map = asset->FindActionMap("Player", true);
    EXPECT_EQ(map->Id(), "484e6dde-6397-4f8e-a990-d70985155127");
    InputAction* delta = map->FindAction("TouchDelta", true);
    EXPECT_EQ(delta->Type(), InputActionType::Value);
    EXPECT_EQ(delta->Id(), "1a5d0f74-1c54-4d04-9172-dbf4ab2c479d");
    EXPECT_EQ(delta->ValueType(), InputControlType::Vector2);
    ASSERT_EQ(delta->Bindings().size(), 1u);
    EXPECT_EQ(delta->Bindings()[0].id, "3dbb9a60-f46b-414a-9827-ec906c3b63a4");
    EXPECT_EQ(delta->Bindings()[0].path, "<Touchscreen>/delta");
    // Lookup by "map/action" path must give the very same object as going through the map, not an
    // equal copy.
    EXPECT_EQ(asset->FindAction("Player/TouchDelta"), delta);
    EXPECT_TRUE(asset->Contains(delta));
}

TEST_F(InputActionsTest, TouchDeltaPerformsWhileTheFingerMovesAndCancelsWithZero) {
    auto asset = InputActionAsset::FromFile(kInputDir + "MainInput.inputactions.json");
    InputAction* delta = asset->FindAction("TouchDelta", true);
    Journal journal;
    journal.Watch(*delta);
    asset->Enable();

    // The first contact sets the point that movement is measured from, so this frame yields no
    // notice.
    InputFeed::TouchBegin(0, {100, 100});
    Frame();
    EXPECT_TRUE(journal.Take().empty()) << "a touch that has not moved has no delta";

    InputFeed::TouchMove(0, {110, 105});
    Frame();
    // From (100, 100) to (110, 105) is (10, 5). The first nonzero value both starts and performs
    // the action within one frame.
    EXPECT_EQ(journal.Take(), (std::vector<Notice>{V2(kStarted, 10, 5), V2(kPerformed, 10, 5)}));
    EXPECT_EQ(delta->ReadValue<Vector2>(), Vector2(10, 5));

    InputFeed::TouchMove(0, {113, 105});
    Frame();
    // The delta counts from the previous frame, 113 - 110 = 3, not from where the touch began,
    // which would give (13, 5). An action already in progress performs again without a second
    // started.
    EXPECT_EQ(journal.Take(), (std::vector<Notice>{V2(kPerformed, 3, 0)}));

    // No new position is fed, so the delta falls back to zero, and for a Value action zero means
    // canceled.
    Frame();  // the finger rests
    EXPECT_EQ(journal.Take(), (std::vector<Notice>{V2(kCanceled, 0, 0)}));
    EXPECT_EQ(delta->ReadValue<Vector2>(), Vector2(0, 0));

    // The action was already canceled, so disabling adds no notice of its own; the check below
    // covers both this call and the move after it.
    asset->Disable();
    InputFeed::TouchMove(0, {200, 105});
    Frame();
    EXPECT_TRUE(journal.Take().empty()) << "a disabled action is silent";
}

TEST_F(InputActionsTest, DisablingAnActionInProgressCancelsItWithZero) {
    auto asset = InputActionAsset::FromFile(kInputDir + "PlayerInput.inputactions.json");
    InputAction* move = asset->FindAction("Move", true);
    Journal journal;
    journal.Watch(*move);
    asset->Enable();
    InputFeed::SetStick(Stick::Joystick, {0.5f, -1});
    Frame();
    EXPECT_EQ(journal.Take(),
              (std::vector<Notice>{V2(kStarted, 0.5f, -1), V2(kPerformed, 0.5f, -1)}));
    // No frame runs between this call and the next check: the cancel is sent from within Disable
    // itself, although the stick is still held.
    asset->FindActionMap("Player")->Disable();
    EXPECT_EQ(journal.Take(), (std::vector<Notice>{V2(kCanceled, 0, 0)}));
    // The asset counts as disabled once this map is off, even though Disable was never called on
    // the asset.
    EXPECT_FALSE(asset->Enabled());
}

TEST_F(InputActionsTest, TheMoveAndShootDefinitionHasItsJoystickScheme) {
    auto asset = InputActionAsset::FromFile(kInputDir + "PlayerInput.inputactions.json");
    EXPECT_EQ(asset->name, "PlayerInput");
    InputActionMap* map = asset->FindActionMap("Player", true);
    EXPECT_EQ(map->Id(), "502fb69c-7390-41df-8e2a-718c2314b304");
    InputAction* shoot = map->FindAction("Shoot", true);
    EXPECT_EQ(shoot->Type(), InputActionType::Button);
    EXPECT_EQ(shoot->Id(), "af35a196-7c4e-49a4-bd1a-cdc1e5b48f86");
    // In this definition no control drives Shoot; an action without bindings is valid.
    EXPECT_TRUE(shoot->Bindings().empty());
    InputAction* move = map->FindAction("Move", true);
    ASSERT_EQ(move->Bindings().size(), 1u);
    EXPECT_EQ(move->Bindings()[0].groups, "Joystick");
    EXPECT_EQ(move->Bindings()[0].path, "<Joystick>/stick");

    ASSERT_EQ(asset->ControlSchemes().size(), 1u);
    const InputControlScheme& scheme = asset->ControlSchemes()[0];
    EXPECT_EQ(scheme.name, "Joystick");
    EXPECT_EQ(scheme.bindingGroup, "Joystick");
    ASSERT_EQ(scheme.devices.size(), 1u);
    EXPECT_EQ(scheme.devices[0], (InputControlSchemeDeviceRequirement{"<Joystick>", false, false}));
    EXPECT_EQ(asset->FindControlSchemeIndex("Joystick"), 0);
    // An unknown scheme gives -1 rather than an error.
    EXPECT_EQ(asset->FindControlSchemeIndex("Gamepad"), -1);
}

TEST_F(InputActionsTest, ControlSchemesPickTheirDevicesAndMasksFilterBindings) {
    auto asset = InputActionAsset::FromFile(kInputDir + "PlayerInput.inputactions.json");
    InputAction* move = asset->FindAction("Move", true);
    const InputControlScheme& scheme = asset->ControlSchemes()[0];
    InputSystem& input = engine.GetModule<InputSystem>();

    EXPECT_FALSE(scheme.SupportsDevices(input.Devices())) << "no joystick yet";
    // The device counts at once: the scheme can pick it without a frame in between.
    input.ConnectDevice(DeviceType::Joystick);
    auto picked = scheme.PickDevicesFrom(input.Devices());
    ASSERT_TRUE(picked.has_value());
    ASSERT_EQ(picked->size(), 1u);
    EXPECT_EQ((*picked)[0].type, DeviceType::Joystick);

    asset->Enable();
    // Fed once and never released. Every zero further down must therefore come from a filter or
    // the disconnect, not from the stick going back to rest.
    InputFeed::SetStick(Stick::Joystick, {1, 0});

    // An empty mask or device list means no filter of that kind, which differs from a list that
    // lacks the joystick.
    struct Case {
        const char* label;
        std::optional<InputBinding> mask;
        std::optional<std::vector<InputDevice>> devices;
        Vector2 expected;
    };
    const std::vector<Case> cases = {
        {"no filter", std::nullopt, std::nullopt, {1, 0}},
        {"the scheme's group", InputBinding::MaskByGroup("Joystick"), picked, {1, 0}},
        {"group compared without case",
         InputBinding::MaskByGroup("joystick"),
         std::nullopt,
         {1, 0}},
        {"another group", InputBinding::MaskByGroup("Gamepad"), std::nullopt, {0, 0}},
        {"devices without the joystick",
         std::nullopt,
         std::vector<InputDevice>{{DeviceType::Keyboard, 1, "Keyboard"}},
         {0, 0}},
    };
    // Both filters are set on every round, including to none, so one case cannot affect the next.
    for (const Case& c : cases) {
        asset->SetBindingMask(c.mask);
        asset->SetDevices(c.devices);
        Frame();
        EXPECT_EQ(move->ReadValue<Vector2>(), c.expected) << c.label;
    }
    // The asset's own filters go first, so the zero below can only be due to the map's mask.
    asset->SetBindingMask(std::nullopt);
    asset->SetDevices(std::nullopt);
    asset->FindActionMap("Player")->SetBindingMask(InputBinding::MaskByGroup("Gamepad"));
    Frame();
    EXPECT_EQ(move->ReadValue<Vector2>(), Vector2(0, 0)) << "a map's own mask applies too";
    // Likewise the map's mask is lifted before the joystick is disconnected, which leaves the
    // missing device as the only reason for zero.
    asset->FindActionMap("Player")->SetBindingMask(std::nullopt);
    input.DisconnectDevice(DeviceType::Joystick);
    Frame();
    EXPECT_EQ(move->ReadValue<Vector2>(), Vector2(0, 0)) << "a disconnected device drives nothing";
}

TEST_F(InputActionsTest, SchemeRequirementsCombineWithOrAndOptional) {
    InputControlScheme scheme;
    // The two flags are optional, then OR. OR on the joystick ties it to the entry before it, so
    // either of the two meets that requirement; the keyboard alone does not.
    scheme.devices = {{"<Gamepad>", false, false},
                      {"<Joystick>", false, true},  // gamepad or joystick
                      {"<Keyboard>", true, false}};
    std::vector<InputDevice> keyboardOnly = {{DeviceType::Keyboard, 1, "Keyboard"}};
    std::vector<InputDevice> joystick = {{DeviceType::Joystick, 5, "Joystick"}};
    std::vector<InputDevice> both = {{DeviceType::Joystick, 5, "Joystick"},
                                     {DeviceType::Keyboard, 1, "Keyboard"}};
    EXPECT_FALSE(scheme.SupportsDevices(keyboardOnly));
    EXPECT_TRUE(scheme.SupportsDevices(joystick)) << "the keyboard is optional";
    auto picked = scheme.PickDevicesFrom(both);
    ASSERT_TRUE(picked);
    // The picks follow the order of the requirements: the joystick for the either-or pair, then
    // the optional keyboard, which is taken when present.
    EXPECT_EQ(*picked, both);
}

// Shared by most of the tests below. Move is bound to a four-key composite and to the left stick,
// Jump to a key and a gamepad button, and Point passes the mouse position through a scale of 2 in
// x and 0.5 in y. The four parts must come right after the composite entry, since a part belongs
// to the composite before it. Changing a binding here changes expected counts, paths and values in
// several tests.
const char* kComposite = R"json({
  "name": "Keys",
  "maps": [{
    "name": "Player", "id": "m1",
    "actions": [
      {"name": "Move", "type": "Value", "id": "a1", "expectedControlType": "Vector2",
       "processors": "", "interactions": ""},
      {"name": "Jump", "type": "Button", "id": "a2", "expectedControlType": "Button",
       "processors": "", "interactions": ""},
      {"name": "Point", "type": "PassThrough", "id": "a3", "expectedControlType": "Vector2",
       "processors": "scaleVector2(x=2,y=0.5)", "interactions": ""}
    ],
    "bindings": [
      {"name": "WASD", "id": "b1", "path": "2DVector", "interactions": "", "processors": "",
       "groups": "", "action": "Move", "isComposite": true, "isPartOfComposite": false},
      {"name": "up", "id": "b2", "path": "<Keyboard>/w", "interactions": "", "processors": "",
       "groups": "Keyboard", "action": "Move", "isComposite": false, "isPartOfComposite": true},
      {"name": "down", "id": "b3", "path": "<Keyboard>/s", "interactions": "", "processors": "",
       "groups": "Keyboard", "action": "Move", "isComposite": false, "isPartOfComposite": true},
      {"name": "left", "id": "b4", "path": "<Keyboard>/a", "interactions": "", "processors": "",
       "groups": "Keyboard", "action": "Move", "isComposite": false, "isPartOfComposite": true},
      {"name": "right", "id": "b5", "path": "<Keyboard>/d", "interactions": "", "processors": "",
       "groups": "Keyboard", "action": "Move", "isComposite": false, "isPartOfComposite": true},
      {"name": "", "id": "b6", "path": "<Gamepad>/leftStick", "interactions": "",
       "processors": "", "groups": "Gamepad", "action": "Move", "isComposite": false,
       "isPartOfComposite": false},
      {"name": "", "id": "b7", "path": "<Keyboard>/space", "interactions": "", "processors": "",
       "groups": "Keyboard", "action": "Jump", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b8", "path": "<Gamepad>/buttonSouth", "interactions": "",
       "processors": "", "groups": "Gamepad", "action": "Jump", "isComposite": false,
       "isPartOfComposite": false},
      {"name": "", "id": "b9", "path": "<Mouse>/position", "interactions": "", "processors": "",
       "groups": "Keyboard", "action": "Point", "isComposite": false,
       "isPartOfComposite": false}
    ]
  }],
  "controlSchemes": [
    {"name": "Keyboard", "bindingGroup": "Keyboard",
     "devices": [{"devicePath": "<Keyboard>", "isOptional": false, "isOR": false},
                 {"devicePath": "<Mouse>", "isOptional": true, "isOR": false}]},
    {"name": "Gamepad", "bindingGroup": "Gamepad",
     "devices": [{"devicePath": "<Gamepad>", "isOptional": false, "isOR": false}]}
  ]
})json";

TEST_F(InputActionsTest, KeyCompositesMakeADiagonalOfLengthOne) {
    auto asset = InputActionAsset::FromJson(kComposite);
    InputAction* move = asset->FindAction("Move", true);
    move->Enable();
    InputFeed::SetKey(KeyCode::W, true);
    Frame();
    EXPECT_EQ(move->ReadValue<Vector2>(), Vector2(0, 1));
    InputFeed::SetKey(KeyCode::D, true);
    Frame();
    Vector2 v = move->ReadValue<Vector2>();
    // W and D add up to (1, 1), whose length is about 1.414; dividing by it gives 0.7071 on each
    // axis, so a diagonal is no stronger than a single key.
    EXPECT_NEAR(v.x, 0.70710678f, 1e-6f);
    EXPECT_NEAR(v.y, 0.70710678f, 1e-6f);
    // W and D are still down. A and D sum to zero in x, which leaves only W's (0, 1).
    InputFeed::SetKey(KeyCode::A, true);
    Frame();
    EXPECT_EQ(move->ReadValue<Vector2>(), Vector2(0, 1)) << "left and right cancel";
    // The composite as a whole is reported as the active control, not the key that was pressed
    // last.
    EXPECT_EQ(move->ActiveControl(), "2DVector");
    // Parts count as bindings: the composite, its four parts and the stick.
    EXPECT_EQ(move->Bindings().size(), 6u);
}

TEST_F(InputActionsTest, TheStrongestBoundControlDrivesAValueAction) {
    auto asset = InputActionAsset::FromJson(kComposite);
    InputAction* move = asset->FindAction("Move", true);
    move->Enable();
    InputFeed::SetKey(KeyCode::W, true);
    // The key gives length 1 and the stick 0.3, so the key wins while both are held; the two are
    // not added.
    InputFeed::SetStick(Stick::GamepadLeft, {0.3f, 0});
    Frame();
    EXPECT_EQ(move->ReadValue<Vector2>(), Vector2(0, 1));
    // With the key up, the stick takes over without being fed again.
    InputFeed::SetKey(KeyCode::W, false);
    Frame();
    EXPECT_EQ(move->ReadValue<Vector2>(), Vector2(0.3f, 0));
    EXPECT_EQ(move->ActiveControl(), "<Gamepad>/leftStick");
    // The asset's mask applies even though only the action was enabled, and it takes effect on an
    // action already in progress.
    asset->SetBindingMask(InputBinding::MaskByGroup("Keyboard"));
    Frame();
    EXPECT_EQ(move->ReadValue<Vector2>(), Vector2(0, 0)) << "the stick is masked out";
}

TEST_F(InputActionsTest, ButtonsStartPerformOnceAndCancelOnRelease) {
    auto asset = InputActionAsset::FromJson(kComposite);
    InputAction* jump = asset->FindAction("Jump", true);
    Journal journal;
    journal.Watch(*jump);
    jump->Enable();
    InputFeed::SetKey(KeyCode::Space, true);
    Frame();
    constexpr auto B = InputControlType::Button;
    // A press sends started and performed in the same frame, both with the value 1.
    EXPECT_EQ(journal.Take(), (std::vector<Notice>{F(kStarted, B, 1), F(kPerformed, B, 1)}));
    EXPECT_TRUE(jump->WasPressedThisFrame());
    EXPECT_TRUE(jump->IsPressed());
    Frames(3);
    EXPECT_TRUE(journal.Take().empty()) << "holding performs once";
    // True only in the frame of the press, unlike IsPressed, which is checked while the key is
    // down.
    EXPECT_FALSE(jump->WasPressedThisFrame());
    InputFeed::SetKey(KeyCode::Space, false);
    Frame();
    EXPECT_EQ(journal.Take(), (std::vector<Notice>{F(kCanceled, B, 0)}));
    EXPECT_TRUE(jump->WasReleasedThisFrame());
}

TEST_F(InputActionsTest, AButtonHeldWhenItsActionIsEnabledIsNotAPress) {
    auto asset = InputActionAsset::FromJson(kComposite);
    InputAction* jump = asset->FindAction("Jump", true);
    Journal journal;
    journal.Watch(*jump);
    InputFeed::SetKey(KeyCode::Space, true);
    // This frame makes the key already held before the action is enabled.
    Frame();
    jump->Enable();
    Frames(2);
    EXPECT_TRUE(journal.Take().empty());
    // The release gets a frame of its own so that the action sees the key up before it goes down
    // again.
    InputFeed::SetKey(KeyCode::Space, false);
    Frame();
    InputFeed::SetKey(KeyCode::Space, true);
    Frame();
    // The two are started and performed, as for any press.
    EXPECT_EQ(journal.Take().size(), 2u) << "the next press counts";
}

TEST_F(InputActionsTest, PassThroughPerformsOnEveryChangeWithItsProcessors) {
    auto asset = InputActionAsset::FromJson(kComposite);
    InputAction* point = asset->FindAction("Point", true);
    Journal journal;
    journal.Watch(*point);
    point->Enable();
    InputFeed::SetMousePosition({10, 10});
    Frame();
    Frame();  // no change, no notice
    InputFeed::SetMousePosition({0, 0});
    Frame();
    // The processor turns (10, 10) into (20, 5). A PassThrough action sends performed only: there
    // is no started, and going back to zero is one more performed rather than a canceled.
    EXPECT_EQ(journal.Take(), (std::vector<Notice>{V2(kPerformed, 20, 5), V2(kPerformed, 0, 0)}));
}

TEST_F(InputActionsTest, ContextsReadAsTheControlsType) {
    auto asset = InputActionAsset::FromJson(kComposite);
    InputAction* jump = asset->FindAction("Jump", true);
    InputAction* move = asset->FindAction("Move", true);
    // The contexts are copied here and read after the frame has ended, so they must still give the
    // values of their own notice by then.
    std::vector<CallbackContext> seen;
    jump->performed.AddListener([&](const CallbackContext& c) { seen.push_back(c); });
    move->performed.AddListener([&](const CallbackContext& c) { seen.push_back(c); });
    asset->Enable();
    InputFeed::SetGamepadButton(GamepadButton::South, true);
    InputFeed::SetStick(Stick::GamepadLeft, {0, -0.6f});
    Frame();
    ASSERT_EQ(seen.size(), 2u);
    // Which action performs first within a frame is left open, so each context is found by its
    // action.
    const CallbackContext& moved = seen[0].Action() == move ? seen[0] : seen[1];
    const CallbackContext& jumped = seen[0].Action() == jump ? seen[0] : seen[1];
    EXPECT_EQ(moved.ReadValue<Vector2>(), Vector2(0, -0.6f));
    // A stick pushed 0.6 downwards counts as pressed, so direction does not matter, while asking
    // for a float from a vector throws instead of converting.
    EXPECT_TRUE(moved.ReadValueAsButton());
    EXPECT_THROW(moved.ReadValue<float>(), InvalidOperationError);
    EXPECT_EQ(jumped.ReadValue<float>(), 1.0f);
    EXPECT_TRUE(jumped.ReadValueAsButton());
    EXPECT_EQ(jumped.Control(), "<Gamepad>/buttonSouth");
    EXPECT_THROW(jumped.ReadValue<Vector2>(), InvalidOperationError);
}

TEST_F(InputActionsTest, AThrowingListenerIsLoggedAndOthersStillHear) {
    auto asset = InputActionAsset::FromJson(kComposite);
    InputAction* jump = asset->FindAction("Jump", true);
    InputAction* move = asset->FindAction("Move", true);
    // Throws in the middle of a frame in which Move performs as well. The frame must go on to the
    // other action, and the error must reach the log with its type and text.
    jump->performed.AddListener([](const CallbackContext&) { throw ArgumentError("listener"); });
    int moves = 0;
    move->performed.AddListener([&](const CallbackContext&) { ++moves; });
    asset->Enable();
    InputFeed::SetKey(KeyCode::Space, true);
    InputFeed::SetKey(KeyCode::W, true);
    Frame();
    EXPECT_EQ(moves, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "ArgumentError: listener"));
}

TEST_F(InputActionsTest, ADefinitionRoundTripsThroughJson) {
    auto asset = InputActionAsset::FromJson(kComposite);
    // Goes through text rather than the JSON object, so writing and parsing are both covered. The
    // three members compared next are the same ones the registry lists as fields.
    auto again = InputActionAsset::FromJson(asset->ToJson().dump());
    EXPECT_EQ(again->name, asset->name);
    EXPECT_EQ(again->maps, asset->maps);
    EXPECT_EQ(again->controlSchemes, asset->controlSchemes);
}

TEST_F(InputActionsTest, TheRegistryLoadsADefinitionLikeAnyAsset) {
    const TypeInfo* type = TypeRegistry::Instance().Find("Engine.InputActionAsset");
    ASSERT_NE(type, nullptr);
    std::vector<std::string> fields;
    for (const FieldInfo* f : type->AllFields())
        fields.push_back(f->name);
    // Pins both the names and the order of the fields.
    EXPECT_EQ(fields, (std::vector<std::string>{"name", "maps", "controlSchemes"}));

    std::unique_ptr<Object> object = type->Create();
    // A borrowed pointer; object keeps ownership and must outlive its use here.
    auto* asset = dynamic_cast<InputActionAsset*>(object.get());
    ASSERT_NE(asset, nullptr);
    Json j = Json::parse(kComposite);
    ReadContext ctx;
    // Fills each field from the key of the same name, the way a generic loader would, without
    // calling FromJson.
    type->ForEachField(type->FromObject(asset),
                       [&](const FieldInfo& f, void* owner) { f.read(owner, j[f.name], ctx); });
    ASSERT_EQ(ctx.ErrorCount(), 0);
    // Reading field by field does not go through FromJson, so the test makes this call itself,
    // after all fields are in place and before any lookup.
    asset->OnLoaded();
    EXPECT_NE(asset->FindAction("Player/Jump"), nullptr);
    // Index 1 is the "up" part; index 0 is the composite, whose group is empty.
    EXPECT_EQ(asset->maps[0].bindings[1].groups, "Keyboard");
}

struct BadCase {
    // Becomes part of the gtest name, so it may hold only letters, digits and underscores and must
    // be unique in the table.
    const char* label;
    const char* json;
    const char* message;  // a line the error must contain
};

class BadDefinitionTest : public EngineTest, public ::testing::WithParamInterface<BadCase> {};

// Looks for the expected text anywhere in the message, so a definition may report further problems
// without failing. Accepting the definition fails the test through FAIL.
TEST_P(BadDefinitionTest, IsRefusedWithAClearMessage) {
    try {
        InputActionAsset::FromJson(GetParam().json);
        FAIL() << "expected FormatError";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos)
            << "message was: " << e.what();
    }
}

// Builds a definition with one map "P" by joining neighbouring string literals, so both arguments
// must be literals, not variables; pass "" for an empty list. CK_MAP("", "") ends in "actions":
// [], "bindings": []}]}.
#define CK_MAP(actions, bindings)                                            \
    R"({"name": "X", "maps": [{"name": "P", "id": "", "actions": [)" actions \
    R"(], "bindings": [)" bindings R"(]}]})"
#define CK_VALUE_V2 \
    R"({"name": "Move", "type": "Value", "id": "", "expectedControlType": "Vector2"})"
#define CK_BUTTON R"({"name": "Fire", "type": "Button", "expectedControlType": "Button"})"

// Each case has one fault, and most expected texts give its place as a path with indices from
// zero: maps/0/bindings/0/path is the path of the first binding of the first map. The
// DuplicateAction case shows that action names are compared without case, as "Move" and "move"
// clash. An interactions text is refused only when it is not empty, since the shared definition
// above has empty ones.
INSTANTIATE_TEST_SUITE_P(
    Table, BadDefinitionTest,
    ::testing::Values(
        BadCase{"Syntax", R"({"name": "X", "maps": [})", "input actions:1: malformed JSON"},
        BadCase{"NotAnObject", "[]", "expected an object"},
        BadCase{"MissingMaps", R"({"name": "X"})", "maps: missing"},
        BadCase{"UnknownTopKey", R"({"name": "X", "maps": [], "version": 1})",
                "version: unknown key"},
        BadCase{"UnknownActionType", CK_MAP(R"({"name": "Move", "type": "Vallue"})", ""),
                "maps/0/actions/0/type: unknown action type \"Vallue\""},
        BadCase{"UnknownControl",
                CK_MAP(CK_VALUE_V2, R"({"path": "<Touchscreen>/delat", "action": "Move"})"),
                "maps/0/bindings/0/path: unknown control \"delat\" of <Touchscreen>"},
        BadCase{"UnknownDevice",
                CK_MAP(CK_VALUE_V2, R"({"path": "<Wheel>/stick", "action": "Move"})"),
                "unknown device <Wheel>"},
        BadCase{"MissingPath", CK_MAP(CK_VALUE_V2, R"({"action": "Move"})"),
                "maps/0/bindings/0/path: missing"},
        BadCase{"UnknownAction",
                CK_MAP(CK_VALUE_V2, R"({"path": "<Joystick>/stick", "action": "Mvoe"})"),
                "no action \"Mvoe\" in map \"P\""},
        BadCase{"WrongControlType",
                CK_MAP(CK_BUTTON, R"({"path": "<Joystick>/stick", "action": "Fire"})"),
                "delivers Vector2 but action \"Fire\" expects Button"},
        BadCase{"PartWithoutComposite",
                CK_MAP(CK_VALUE_V2, R"({"name": "up", "path": "<Keyboard>/w", "action": "Move",
                                        "isPartOfComposite": true})"),
                "a composite part must follow its composite binding"},
        BadCase{"UnknownPart",
                CK_MAP(CK_VALUE_V2,
                       R"({"path": "2DVector", "action": "Move", "isComposite": true},
                          {"name": "forward", "path": "<Keyboard>/w", "action": "Move",
                           "isPartOfComposite": true})"),
                "unknown composite part \"forward\""},
        BadCase{"UnknownProcessor",
                CK_MAP(R"({"name": "Move", "type": "Value", "processors": "wobble"})", ""),
                "unknown processor \"wobble\""},
        BadCase{"Interactions",
                CK_MAP(R"({"name": "Move", "type": "Value", "interactions": "hold"})", ""),
                "interactions are not supported"},
        BadCase{
            "DuplicateAction",
            CK_MAP(R"({"name": "Move", "type": "Value"}, {"name": "move", "type": "Value"})", ""),
            "action \"move\" is defined twice"},
        BadCase{"UnknownSchemeDevice",
                R"({"name": "X", "maps": [], "controlSchemes": [{"name": "S",
                    "devices": [{"devicePath": "<Wheel>"}]}]})",
                "controlSchemes/0/devices/0/devicePath: unknown device \"<Wheel>\""}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.label); });

TEST(InputActionErrors, EveryProblemIsListedAndFilesAreNamed) {
    const char* json = CK_MAP(CK_VALUE_V2, R"({"path": "<Keyboard>/nokey", "action": "Move"},
                                           {"path": "<Joystick>/stick", "action": "Jump"})");
    auto dir = std::filesystem::temp_directory_path() / "ck_input_actions_test";
    std::filesystem::create_directories(dir);
    auto file = dir / "broken.inputactions.json";
    {
        // The inner scope closes the file, so its text is written out before FromFile reads it.
        std::ofstream out(file);
        out << json;
    }
    try {
        InputActionAsset::FromFile(file);
        FAIL() << "expected FormatError";
    } catch (const FormatError& e) {
        std::string what = e.what();
        // Each problem on the line of the value at fault.
        EXPECT_NE(
            what.find(file.string() + ":1: maps/0/bindings/0/path: unknown control \"nokey\""),
            std::string::npos)
            << what;
        // The first fault does not stop the check: this second one, an action the map lacks, is in
        // the same message under its own line.
        EXPECT_NE(what.find(file.string() + ":2: maps/0/bindings/1/action: no action \"Jump\""),
                  std::string::npos)
            << what;
    }
    // With the folder gone, the path below cannot exist. A file that cannot be read is an IoError,
    // kept apart from the FormatError for bad content.
    std::filesystem::remove_all(dir);
    EXPECT_THROW(InputActionAsset::FromFile(dir / "missing.inputactions.json"), IoError);
}

}  // namespace
}  // namespace ck::test
