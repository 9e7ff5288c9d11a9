// Scene test: bicycle_park, loaded from assets/ and ridden headless on a phone held upright
// (720 x 1280) through the on-screen stick, one finger: away from the camera and over the
// ramp, a swerve to the right, a hard pull back that skids, then flat out into the wall,
// and the restart button.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/ragdoll.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_script.hpp"
#include "engine/math/rotation.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "framework/attributes/common/contact_attributes.hpp"
#include "games/bicycle/helpers/park_helpers.hpp"
#include "games/bicycle/physics/bicycle_attributes.hpp"
#include "games/bicycle/rider/biker_actions.hpp"
#include "input/joystick/input.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::bicycle::test {
namespace {

// Where the finger goes down; the stick floats there and then points where to ride.
constexpr float kStickX = 360.0f;
constexpr float kStickY = 300.0f;

class BicycleParkTest : public ck::test::EngineTest {
  protected:
    void SetUp() override {
        AssetRoot::ClearOverride();
        DataFolder::SetOverride(folder.Path());
        Screen::SetResolution(720, 1280);
        input::Input::HorizontalOffset = input::Input::VerticalOffset = 0.0f;
        ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
        engine.GetModule<EventSystem>();
        ASSERT_TRUE(engine.LoadSceneNow("bicycle/bicycle_park"))
            << ::testing::PrintToString(log.Messages());
    }
    void TearDown() override {
        PreferenceStore::CloseDefault();
        DataFolder::ClearOverride();
        input::Input::HorizontalOffset = input::Input::VerticalOffset = 0.0f;
    }

    BicycleAttribute* Bike() { return engine.FindObjectOfType<BicycleAttribute>(); }
    WheelsAttribute* Wheels() { return engine.FindObjectOfType<WheelsAttribute>(); }
    Text* Label(const std::string& id) {
        return engine.Find("HUD/Safe Area")
            ->GetTransform()
            .Find(id)
            ->GetEntity()
            .GetComponent<Text>();
    }
    // Heading about the up axis in degrees, 0 along +z, positive toward +x.
    float Heading() {
        const Vector3 f = Bike()->GetTransform().Forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    // Signed degrees from `from` to the heading now, in (-180, 180].
    float Turn(float from) {
        float d = std::fmod(Heading() - from + 540.0f, 360.0f) - 180.0f;
        return d;
    }
    bool Airborne() {
        return !Wheels()->frontWheelCollider->IsGrounded() &&
               !Wheels()->rearWheelCollider->IsGrounded();
    }

    // The stick, as a finger on the screen: `x`, `y` from the spot it went down (pixels).
    // A new script replaces the one playing, so the finger goes down and points in one.
    void Press(float x, float y) {
        Play(R"([{"time": 0, "type": "touchBegin", "finger": 0, "position": [360, 300]},)" +
             Move(0.05, x, y) + "]");
    }
    void Point(float x, float y) { Play("[" + Move(0, x, y) + "]"); }
    static std::string Move(double time, float x, float y) {
        return "{\"time\": " + std::to_string(time) +
               ", \"type\": \"touchMove\", \"finger\": 0, \"position\": [" +
               std::to_string(kStickX + x) + ", " + std::to_string(kStickY + y) + "]}";
    }
    void Lift() {
        Play(R"([{"time": 0, "type": "touchEnd", "finger": 0, "position": [360, 300]}])");
    }
    // Points the stick on screen from the bicycle toward `target` (x, z on the ground);
    // sideways first while the bicycle faces away from it, since a stick behind the bicycle
    // reverses it.
    void Aim(const Vector2& target) {
        const Transform& t = Bike()->GetTransform();
        Vector3 want = Vector3(target.x, 0, target.y) - Vector3(t.Position().x, 0, t.Position().z);
        want = glm::normalize(want);
        Vector3 forward = glm::normalize(Vector3(t.Forward().x, 0, t.Forward().z));
        if (glm::dot(want, forward) < 0.5f) {
            // 70 degrees from the heading, on the side of the target: a wide turn, short of
            // the angle that brakes.
            const Vector3 side = glm::cross(Vector3Up, forward);
            const float sign = glm::dot(side, want) >= 0 ? 1.0f : -1.0f;
            want = forward * std::cos(glm::radians(70.0f)) +
                   side * (sign * std::sin(glm::radians(70.0f)));
        }
        const Transform& eye = Camera::Main()->GetTransform();
        Vector3 right = glm::normalize(Vector3(eye.Right().x, 0, eye.Right().z));
        Vector3 up = glm::normalize(Vector3(eye.Forward().x, 0, eye.Forward().z));
        Point(150.0f * glm::dot(want, right), 150.0f * glm::dot(want, up));
    }
    void Play(const std::string& script) {
        AttachInputScript(engine, InputScript::FromJson(script));
    }

    // Frames of 1/60 s until `done` holds (true) or `seconds` pass (false); `each` sees
    // every frame.
    bool RunUntil(const std::function<bool()>& done, double seconds,
                  const std::function<void()>& each = {}) {
        const double end = Time::UnscaledTimeSinceStart() + seconds;
        while (Time::UnscaledTimeSinceStart() < end) {
            Frames(1, 1.0f / 60.0f);
            if (each)
                each();
            if (done())
                return true;
        }
        return false;
    }
    void RunFor(double seconds, const std::function<void()>& each = {}) {
        RunUntil([] { return false; }, seconds, each);
    }
    std::vector<std::string> Errors() const { return log.Messages(LogLevel::Error); }

    ck::testing::ScratchFolder folder;
};

TEST_F(BicycleParkTest, RideJumpSwerveSkidCrashAndRestart) {
    BicycleAttribute* bike = Bike();
    ASSERT_NE(bike, nullptr);
    const Vector3 start = bike->GetTransform().Position();
    RunFor(0.5);
    EXPECT_TRUE(bike->Active());
    EXPECT_FALSE(bike->bicycleRigidbody->isKinematic) << "the start released the body";
    EXPECT_LT(bike->Speed(), 1.0f) << "standing still without input";

    auto* skids = engine.FindObjectOfType<SpawnSkidMarksAction>();
    ASSERT_NE(skids, nullptr);
    std::vector<Vector3> frontMarks, rearMarks;
    skids->onSpawnFrontWheelSkidMark.AddListener(
        skids, [&] { frontMarks.push_back(skids->FrontWheelLastSkidMarkPosition()); });
    skids->onSpawnRearWheelSkidMark.AddListener(
        skids, [&] { rearMarks.push_back(skids->RearWheelLastSkidMarkPosition()); });
    auto* hud = engine.FindObjectOfType<helpers::ParkHud>();
    ASSERT_NE(hud, nullptr);

    // Accelerate: the stick straight up the screen rides away from the camera (-z).
    Press(0, 150);
    ASSERT_TRUE(RunUntil([&] { return bike->GetTransform().Position().z < 9.0f; }, 6.0))
        << "reached the ramp";
    EXPECT_GT(bike->Speed(), 25.0f);
    EXPECT_FLOAT_EQ(bike->vertical, 1.0f);
    EXPECT_NEAR(bike->horizontal, 0.0f, 1e-4f);
    EXPECT_NEAR(bike->GetTransform().Position().x, start.x, 0.1f) << "straight along the path";
    EXPECT_NE(Label("Top Bar/Speed")->text, "0 km/h");
    EXPECT_LT(Label("Top Bar/Speed")->color.b, 0.8f) << "the speed warms as it rises";

    // The ramp: off the ground for a while, higher than the rider's knee, back on both wheels,
    // and the HUD calls the landing then, not while riding onto the ramp.
    float top = 0.0f;
    int airFrames = 0;
    bool calledEarly = false, called = false;
    auto watchAir = [&] {
        top = std::max(top, bike->GetTransform().Position().y);
        airFrames += Airborne() ? 1 : 0;
        const bool landing = Label("Message")->text == "NICE LANDING!";
        calledEarly = calledEarly || (landing && !called && airFrames == 0);
        called = called || landing;
    };
    ASSERT_TRUE(RunUntil([&] { return Airborne(); }, 1.0, watchAir)) << "took off";
    ASSERT_TRUE(RunUntil([&] { return !Airborne(); }, 3.0, watchAir)) << "came down";
    EXPECT_FALSE(called) << "no landing call in the air";
    RunFor(0.3, watchAir);
    EXPECT_FALSE(calledEarly);
    EXPECT_TRUE(called);
    EXPECT_NEAR(hud->LastAirTime(), airFrames / 60.0f, 0.1f);
    EXPECT_GT(top, start.y + 0.6f);
    EXPECT_GT(airFrames, 30) << "half a second in the air";
    EXPECT_TRUE(Wheels()->frontWheelCollider->IsGrounded());
    EXPECT_TRUE(Wheels()->rearWheelCollider->IsGrounded());
    EXPECT_FALSE(bike->Crashed()) << "a clean landing";
    EXPECT_GT(bike->Speed(), 25.0f) << "rides on after the landing";
    EXPECT_GE(hud->Stars(), 1) << "the star over the ramp";

    // Swerve: up and a little right turns the bicycle to the right of the screen (toward -x,
    // the camera looking along -z).
    const float heading = Heading();
    Point(60, 150);
    float right = 0.0f;
    RunFor(0.5, [&] { right = std::max(right, bike->horizontal); });
    EXPECT_GT(right, 0.3f);
    const float turned = Turn(heading);
    EXPECT_GT(turned, 5.0f) << "turned to the rider's right";
    EXPECT_LT(bike->GetTransform().Position().x, start.x - 0.1f);
    EXPECT_FALSE(bike->Crashed());
    ASSERT_TRUE(frontMarks.empty() && rearMarks.empty()) << "no marks without braking";

    // Brake: pulling straight back brakes the front wheel while fast (marks), then walks the
    // bicycle backward.
    const float braking = bike->Speed();
    ASSERT_GT(braking, 25.0f);
    Point(0, -150);
    bool frontBrake = false, reversed = false;
    ASSERT_TRUE(RunUntil([&] { return bike->Speed() < 3.0f; }, 6.0,
                         [&] {
                             frontBrake = frontBrake || bike->frontBrake;
                             reversed = reversed || bike->reverse;
                         }))
        << "stopped";
    EXPECT_TRUE(frontBrake);
    EXPECT_TRUE(reversed);
    EXPECT_FALSE(bike->Crashed());
    ASSERT_GE(frontMarks.size(), 10u) << "a track of marks behind the braked front wheel";
    for (std::size_t i = 1; i < frontMarks.size(); ++i)
        EXPECT_GE(glm::length(frontMarks[i] - frontMarks[i - 1]), skids->density - 1e-4f);
    const auto marks = engine.FindObjectsOfType<helpers::SkidMarkFade>();
    EXPECT_EQ(marks.size(), frontMarks.size() + rearMarks.size()) << "all still on the ground";
    for (const helpers::SkidMarkFade* mark : marks)
        EXPECT_NEAR(mark->GetTransform().Position().y, 0.01f, 0.05f) << "on the path";

    // Crash: the pull back swung the bicycle round, so ride back toward the wall the way a
    // player does: push the stick sideways until the bicycle faces up the screen again, then
    // straight at the wall, flat out.
    ASSERT_TRUE(RunUntil([&] { return bike->Crashed(); }, 12.0,
                         [&] {
                             Aim({0, -27.0f});
                         }))
        << "hit the wall";
    const float impact = bike->Speed();
    EXPECT_GT(impact, 10.0f);
    const auto& hit = engine.FindObjectOfType<framework::CollidableAttribute>()->GetCollision();
    ASSERT_TRUE(hit.has_value());
    ASSERT_NE(hit->entity->GetTransform().Parent(), nullptr);
    EXPECT_EQ(hit->entity->GetTransform().Parent()->GetEntity().GetName(), "Wall")
        << hit->entity->GetName();
    RunFor(0.1);
    const auto dolls = engine.FindObjectsOfType<Ragdoll>();
    ASSERT_EQ(dolls.size(), 1u);
    EXPECT_EQ(dolls[0]->Bodies().size(), 11u);
    EXPECT_EQ(dolls[0]->Joints().size(), 10u);
    EXPECT_FALSE(engine.FindObjectOfType<BikerAttribute>() &&
                 engine.FindObjectOfType<BikerAttribute>()->GetEntity().ActiveInHierarchy())
        << "the riding rider is hidden";
    EXPECT_EQ(Label("Message")->text, "CRASH!");
    const Vector3 thrown = dolls[0]->Bodies()[0]->Velocity();
    EXPECT_GT(glm::length(thrown), 3.0f) << "the ragdoll flies on";
    Transform& restart = engine.Find("HUD/Safe Area")
                             ->GetTransform()
                             .Find("Restart Button")
                             ->GetEntity()
                             .GetTransform();
    float beat = 0.0f;
    RunFor(2.0, [&] { beat = std::max(beat, restart.LocalScale().x); });
    EXPECT_GT(beat, 1.05f) << "the restart button calls for a tap";
    EXPECT_EQ(Wheels()->rearWheelCollider->motorTorque, 0.0f) << "nobody pedals";
    EXPECT_LT(bike->Speed(), impact) << "the riderless bicycle rolls to a stop";
    Lift();
    RunFor(0.1);

    // Restart: the button reloads the park with a new bicycle at the start.
    auto* button =
        &engine.Find("HUD/Safe Area")->GetTransform().Find("Restart Button")->GetEntity();
    const auto corners = button->GetComponent<RectTransform>()->GetWorldCorners();
    const Vector3 middle = (corners[0] + corners[2]) * 0.5f;
    ASSERT_GT(middle.x, 0.0f);
    ASSERT_LT(middle.x, 720.0f);
    ASSERT_GT(middle.y, 0.0f);
    ASSERT_LT(middle.y, 1280.0f);
    Play("[{\"time\": 0.1, \"type\": \"tap\", \"finger\": 0, \"position\": [" +
         std::to_string(middle.x) + ", " + std::to_string(middle.y) + "], \"duration\": 0.05}]");
    RunFor(0.6);
    BicycleAttribute* fresh = Bike();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->Crashed());
    EXPECT_TRUE(fresh->Active());
    EXPECT_LT(fresh->Speed(), 1.0f);
    EXPECT_LT(glm::length(fresh->GetTransform().Position() - start), 0.2f);
    EXPECT_TRUE(engine.FindObjectsOfType<Ragdoll>().empty());
    EXPECT_TRUE(engine.FindObjectsOfType<helpers::SkidMarkFade>().empty());
    ASSERT_NE(engine.FindObjectOfType<BikerAttribute>(), nullptr);
    EXPECT_TRUE(engine.FindObjectOfType<BikerAttribute>()->GetEntity().ActiveInHierarchy());
    EXPECT_EQ(engine.FindObjectOfType<helpers::ParkHud>()->Stars(), 0);
    EXPECT_NE(Label("Message")->text, "CRASH!");
    EXPECT_EQ(Label("Top Bar/Speed")->text, "0 km/h");
    EXPECT_EQ(Label("Top Bar/Speed")->color, Color::white);
    EXPECT_FLOAT_EQ(
        engine.Find("HUD/Safe Area")->GetTransform().Find("Restart Button")->LocalScale().x, 1.0f);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

// Flat out along the centre line, over the ramp: the wall stops the ride there, with no
// joint between bricks wide enough to slip the frame through.
TEST_F(BicycleParkTest, StraightUpThePathCrashesIntoTheWall) {
    BicycleAttribute* bike = Bike();
    ASSERT_NE(bike, nullptr);
    RunFor(0.5);
    Press(0, 150);
    ASSERT_TRUE(RunUntil([&] { return bike->Crashed(); }, 8.0))
        << "rode on to z = " << bike->GetTransform().Position().z;
    EXPECT_NEAR(bike->GetTransform().Position().x, 0.0f, 0.1f);
    EXPECT_NEAR(bike->GetTransform().Position().z, -26.0f, 1.0f);
    EXPECT_GT(bike->Speed(), 40.0f);
    RunFor(0.1);
    EXPECT_EQ(engine.FindObjectsOfType<Ragdoll>().size(), 1u);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

// Off the paths, flat out toward the side of the park: the hedge round the ground keeps the
// bicycle on it.
TEST_F(BicycleParkTest, TheHedgeKeepsTheRideInThePark) {
    BicycleAttribute* bike = Bike();
    ASSERT_NE(bike, nullptr);
    RunFor(0.5);
    Press(0, 0);
    // Round toward the camera, then flat out past it to the south edge of the ground.
    float fastest = 0.0f, farthest = 0.0f, lowest = 1.0f;
    RunFor(16.0, [&] {
        Aim({-4.0f, 90.0f});
        const Vector3 p = bike->GetTransform().Position();
        fastest = std::max(fastest, bike->Speed());
        farthest = std::max(farthest, p.z);
        lowest = std::min(lowest, p.y);
    });
    EXPECT_GT(fastest, 30.0f);
    EXPECT_GT(farthest, 45.0f) << "rode down to the edge";
    EXPECT_LT(farthest, 54.5f) << "and no further than the hedge";
    EXPECT_GT(lowest, 0.0f) << "always on the ground";
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

}  // namespace
}  // namespace ck::bicycle::test
