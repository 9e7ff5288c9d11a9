/*
 * Checks how BicycleControlSystem turns the stick, the camera's position and the bicycle's speed
 * into steering, throttle, brake and reverse values on the bicycle's attribute. Tests set the
 * stick through the static input offsets, call Update directly and read the attribute and the text
 * read-outs. The later tests cover Init, which hooks the system up to the bicycle's crash event,
 * and the small actions that drive the system or the bicycle. Update leaves the controls alone
 * until the attribute is active, so the tests of its output activate it first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/errors.hpp"

#include "engine/render/camera.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "games/bicycle/control/bicycle_control_system.hpp"
#include "input/joystick/input.hpp"
#include "tests/games/bicycle/bicycle_fixture.hpp"

namespace ck::bicycle::test {
namespace {

// Adds a camera, a small set of read-outs and the control system to the bicycle scene. The
// bicycle's attribute is left inactive, so a test that expects new control values must call
// SetActive(true) on it.
class ControlTest : public BicycleTest {
  protected:
    BicycleControlSystem* system = nullptr;
    Entity* camera = nullptr;
    Text* angle = nullptr;
    Text* x = nullptr;
    Text* y = nullptr;
    RectTransform* arrow = nullptr;

    void SetUp() override {
        BicycleTest::SetUp();
        camera = Make("Camera");
        camera->AddComponent<Camera>();
        camera->GetTransform().SetPosition({0, 2, -5});  // straight behind
        Entity* ui = Make("Ui");
        arrow = Make("Arrow", &ui->GetTransform())->AddComponent<RectTransform>();
        angle = Make("Angle", &ui->GetTransform())->AddComponent<Text>();
        auto* velocity = Make("Velocity", &ui->GetTransform())->AddComponent<Text>();
        x = Make("X", &ui->GetTransform())->AddComponent<Text>();
        y = Make("Y", &ui->GetTransform())->AddComponent<Text>();
        // The references have to be in place before the entity wakes, because the system runs Init
        // on awake and Init throws without a bicycle.
        system = AddInactive<BicycleControlSystem>("Control", [&](BicycleControlSystem& s) {
            s.bicycleAttribute = attribute;
            s.mainCamera = camera->GetComponent<Camera>();
            s.direction = arrow;
            s.angleText = angle;
            s.velocityText = velocity;
            s.xControl = x;
            s.yControl = y;
        });
        body->SetIsKinematic(true);  // speeds below are set by hand and stay
    }
    // The offsets are static and outlive the fixture, so a stick left pushed would leak into the
    // next test.
    void TearDown() override {
        input::Input::HorizontalOffset = 0.0f;
        input::Input::VerticalOffset = 0.0f;
    }
    void Stick(float h, float v) {
        input::Input::HorizontalOffset = h;
        input::Input::VerticalOffset = v;
    }
    // A dynamic body moving at `speed` m/s along its heading, for one control step.
    void Moving(float speed) {
        body->SetIsKinematic(false);
        body->SetVelocity({0, 0, speed});
    }
};

// One row of the table: the situation first, then the controls expected after a single Update. The
// expected horizontal is a magnitude, as the test drops its sign; vertical is compared as it is.
struct BandCase {
    const char* name;
    float turn;      // stick direction, degrees away from the bicycle's backward axis
    float strength;  // stick length
    Vector3 cameraAt;
    float speed;  // m/s
    bool frontBrake, rearBrake, reverse;
    float horizontal, vertical;
};

TEST_F(ControlTest, TurnAngleBandsBrakeAndReverse) {
    // sin 80 equals sin 100, about 0.985. With the camera on the left, the 100 degree stick
    // (-0.985, 0.174) turns into (0.174, 0.985), and that second part is the throttle expected
    // below.
    const float s80 = std::sin(glm::radians(80.0f));
    // Rows sit close to the band edges: 40 against 42 degrees, 9.9 against 10 m/s, 119.5 against
    // 130 degrees. In the braking and reversing rows steering has the fixed size 0.9, whatever the
    // stick's sideways part. Throttle is the size of the rotated input's z but at least 0.3, so
    // 100 degrees gives 0.3 instead of 0.174; when reversing it is 0.4.
    const BandCase cases[] = {
        {"backward stick: drive", 0, 1, {0, 2, -5}, 0, false, false, false, 0, 1},
        {"100 degrees at 3 m/s", 100, 1, {0, 2, -5}, 3, false, true, false, 0.9f, 0.3f},
        // Camera to the left: the rotated input's z is large, so the front brake joins.
        {"100 degrees, strong", 100, 1, {-5, 2, 0}, 3, true, true, false, 0.9f, s80},
        {"42 degrees fast",
         42,
         1,
         {0, 2, -5},
         10,
         false,
         true,
         false,
         0.9f,
         std::cos(glm::radians(42.0f))},
        {"42 degrees slow",
         42,
         1,
         {0, 2, -5},
         9.9f,
         false,
         false,
         false,
         std::sin(glm::radians(42.0f)),
         std::cos(glm::radians(42.0f))},
        {"40 degrees fast",
         40,
         1,
         {0, 2, -5},
         12,
         false,
         false,
         false,
         std::sin(glm::radians(40.0f)),
         std::cos(glm::radians(40.0f))},
        {"sideways: least throttle", 90, 1, {0, 2, -5}, 0, false, false, false, 1, 0.3f},
        {"just under 120 degrees",
         119.5f,
         1,
         {0, 2, -5},
         0,
         false,
         true,
         false,
         0.9f,
         std::fabs(std::cos(glm::radians(119.5f)))},
        {"130 degrees slow", 130, 1, {0, 2, -5}, 4, false, false, true, 0.9f, 0.4f},
        {"130 degrees fast", 130, 1, {0, 2, -5}, 6, true, false, true, 0.9f, 0.4f},
        {"nearly forward stick", 170, 1, {0, 2, -5}, 0, false, false, true, 0.9f, 0.4f},
    };
    attribute->SetActive(true);
    for (const BandCase& c : cases) {
        SCOPED_TRACE(c.name);
        camera->GetTransform().SetPosition(c.cameraAt);
        // Backward is -z; turning the stick to the right of it by `turn` degrees.
        float r = glm::radians(c.turn);
        // A turn of 0 gives (0, -1), the stick pulled straight back, and 90 gives (-1, 0).
        Stick(-std::sin(r) * c.strength, -std::cos(r) * c.strength);
        // No frame runs between this and Update, so physics cannot change the speed the row asks
        // for.
        Moving(c.speed);
        // All three flags start as true, so a row that expects false proves that Update clears
        // them and does not merely leave them alone.
        attribute->frontBrake = attribute->rearBrake = attribute->reverse = true;
        system->Update();
        // The turn angle follows the raw stick: it matches the row even where the camera has been
        // moved to the side.
        EXPECT_NEAR(std::fabs(system->TurnAngle()), c.turn, 1e-3f);
        EXPECT_EQ(attribute->frontBrake, c.frontBrake);
        EXPECT_EQ(attribute->rearBrake, c.rearBrake);
        EXPECT_EQ(attribute->reverse, c.reverse);
        EXPECT_NEAR(std::fabs(attribute->horizontal), c.horizontal, 1e-4f);
        EXPECT_NEAR(attribute->vertical, c.vertical, 1e-4f);
        EXPECT_GE(attribute->vertical, 0.0f);
    }
}

TEST_F(ControlTest, ViewAngleTurnsTheInputAndTheReadOutsShowIt) {
    attribute->SetActive(true);
    camera->GetTransform().SetPosition({-5, 2, 0});  // on the bicycle's left
    Stick(0.0f, -1.0f);
    system->Update();
    EXPECT_NEAR(system->ViewAngle(), 90.0f, 1e-3f);
    // The camera's 90 degrees do not enter the turn angle, only the rotated input.
    EXPECT_NEAR(system->TurnAngle(), 0.0f, 1e-3f);
    // (0, 0, -1) turned by 90 degrees about up is (-1, 0, 0).
    EXPECT_NEAR(attribute->horizontal, -1.0f, 1e-5f);
    EXPECT_NEAR(attribute->vertical, 0.0f, 1e-5f);
    EXPECT_EQ(angle->text, "0");
    EXPECT_NEAR(std::stof(x->text), -1.0f, 1e-5f);
    EXPECT_NEAR(std::stof(y->text), 0.0f, 1e-5f);
    // A turn of +90 degrees about z takes (0, 1, 0) to (-1, 0, 0), so the arrow shows the view
    // angle and not the turn angle, which is 0 here.
    Vector3 up = arrow->GetTransform().Rotation() * Vector3Up;
    EXPECT_NEAR(up.x, -1.0f, 1e-5f);  // 90 degrees about z

    // The angle read-out is a whole number.
    camera->GetTransform().SetPosition({0, 2, -5});
    float r = glm::radians(2.7f);
    // The angle is about -2.7 and reads -3; merely dropping the fraction would give -2.
    Stick(-std::sin(r), -std::cos(r));
    system->Update();
    EXPECT_EQ(angle->text, "-3");
}

TEST_F(ControlTest, InactiveCrashedOrMissingBicycleKeepsTheLastValues) {
    Stick(1.0f, 0.0f);
    // Values that the sideways stick would not produce, so any write by Update would show.
    attribute->horizontal = 0.25f;
    attribute->vertical = 0.75f;
    attribute->frontBrake = true;
    system->Update();  // not active yet
    EXPECT_FLOAT_EQ(attribute->horizontal, 0.25f);
    EXPECT_FLOAT_EQ(attribute->vertical, 0.75f);
    EXPECT_TRUE(attribute->frontBrake);
    attribute->SetActive(true);
    // The attribute has just been activated, so from here the crash is what holds the controls.
    attribute->SetCrashed(true);
    system->Update();
    EXPECT_FLOAT_EQ(attribute->horizontal, 0.25f);
    EXPECT_TRUE(attribute->frontBrake);
    // Update tolerates a missing bicycle, whereas Init throws.
    system->bicycleAttribute = nullptr;
    EXPECT_NO_THROW(system->Update());
}

TEST_F(ControlTest, EachInitAddsOneCrashListener) {
    int crashes = 0, inits = 0;
    system->onCrash.AddListener([&] { ++crashes; });
    system->onInit.AddListener([&] { ++inits; });
    system->Init();  // once more after the one on awake
    // The onInit listener was added after the system woke, so it counts only the explicit call.
    EXPECT_EQ(inits, 1);
    attribute->SetCrashed(true);
    // One crash is reported twice because Init does not replace the listener it added earlier.
    // Calling it again on the same bicycle multiplies onCrash.
    EXPECT_EQ(crashes, 2);
}

TEST_F(ControlTest, ActionsFindInitStartStopAndDestroy) {
    Entity* e = Make("Actions");
    // The actions are added while the entity is inactive, so that they wake with their references
    // set.
    e->SetActive(false);
    auto* find = e->AddComponent<FindBicycleAndSetItToControlSystem>();
    auto* init = e->AddComponent<InitControlSystem>();
    auto* start = e->AddComponent<StartControlSystem>();
    auto* stop = e->AddComponent<StopControlSystem>();
    auto* destroy = e->AddComponent<DestroyBicycleAction>();
    auto* release = e->AddComponent<StartAction>();
    auto* hold = e->AddComponent<StopAction>();
    for (auto* a :
         {&find->bicycleControlSystem, &init->bicycleControlSystem, &start->bicycleControlSystem,
          &stop->bicycleControlSystem, &destroy->bicycleControlSystem})
        *a = system;
    release->bicycleAttribute = hold->bicycleAttribute = attribute;
    e->SetActive(true);

    // Cleared so that the check below can pass only if the action found the bicycle itself.
    system->bicycleAttribute = nullptr;
    find->DoAction();
    EXPECT_EQ(system->bicycleAttribute.TryGet(), attribute);
    int crashes = 0;
    system->onCrash.AddListener([&] { ++crashes; });
    init->DoAction();
    start->DoAction();
    EXPECT_TRUE(attribute->Active());
    stop->DoAction();
    EXPECT_FALSE(attribute->Active());
    hold->DoAction();
    EXPECT_TRUE(attribute->frontBrake && attribute->rearBrake);
    // SetUp made the body kinematic. Confirming it here means the false value after release is
    // that action's doing.
    ASSERT_TRUE(body->isKinematic);
    release->DoAction();
    EXPECT_FALSE(attribute->frontBrake || attribute->rearBrake);
    EXPECT_FALSE(body->isKinematic);
    attribute->SetCrashed(true);
    EXPECT_EQ(crashes, 2);  // awake's Init and the action's
    destroy->DoAction();
    // Destruction is checked after a frame has passed; by then the system's reference tests as
    // empty and Update must cope with that.
    Frames(1);
    EXPECT_FALSE(system->bicycleAttribute);
    EXPECT_NO_THROW(system->Update());
}

TEST_F(ControlTest, InitWithoutABicycleIsAnError) {
    system->bicycleAttribute = nullptr;
    EXPECT_THROW(system->Init(), MissingReferenceError);
}

}  // namespace
}  // namespace ck::bicycle::test
