// Driving: transform and rigid-body movement, turning wheels, and the timer-stepped tyre
// trails, on the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "games/road_shooter/actions/driving_actions.hpp"
#include "tests/games/road_shooter/road_shooter_fixture.hpp"

namespace ck::road_shooter::test {
namespace {

// Adds a drivable car to the shared fixture. `settings` and `car` point at whatever MakeCar built
// last, so a test that loops over cases gets a new car on each pass and has to destroy the old one
// itself.
class DrivingTest : public RoadShooterTest {
  protected:
    // Builds a CarSettings asset, a car that reads it through CarAttribute, and two child wheels
    // at local x -1 and 1. The speeds must be in the asset's data record, since the actions are
    // given only the attribute and reach the numbers through it.
    CarAttribute* MakeCar(Vector3 speed, float wheelSpeed) {
        settings = &MakeAsset<CarSettings>("CarSettings");
        settings->Data()->carSpeed = speed;
        settings->Data()->wheelRotateSpeed = wheelSpeed;
        car = Make("Car");
        auto* attribute = car->AddComponent<CarAttribute>();
        attribute->carSettings = settings;
        for (float x : {-1.0f, 1.0f}) {
            Entity* wheel = Make("Wheel", &car->GetTransform());
            wheel->GetTransform().SetLocalPosition({x, 0, 0});
            attribute->wheels.emplace_back(wheel);
        }
        return attribute;
    }
    // Looks at root entities only, so a piece parented under something else would not be counted.
    // Each name comparison adds 0 or 1.
    int CountNamed(const std::string& name) {
        int n = 0;
        for (Entity* e : scene().RootEntities())
            n += e->GetName() == name;
        return n;
    }
    CarSettings* settings = nullptr;
    Entity* car = nullptr;
};

TEST_F(DrivingTest, TransformDrivingCoversTheSameDistanceAtAnyFrameRate) {
    struct Case {
        float dt;
        bool localSpace;
        Vector3 expected;  // after one second, with the car turned 90 degrees about y
    };
    // World-space driving ignores the car's heading, so the move stays along z. With localSpace
    // the 90 degree yaw turns the car's own z axis onto world x, and the same speed of 10 gives
    // {10, 0, 0}.
    for (Case c : {Case{1 / 30.0f, false, {0, 0, 10}}, Case{1 / 60.0f, false, {0, 0, 10}},
                   Case{1 / 144.0f, false, {0, 0, 10}}, Case{1 / 60.0f, true, {10, 0, 0}}}) {
        CarAttribute* attribute = MakeCar({0, 0, 10}, 0);
        car->GetTransform().SetEulerAngles({0, 90, 0});
        car->AddComponent<framework::TransformableAttribute>();
        auto* move = car->AddComponent<PlayerDirectionMove>();
        move->transformableAttribute = car->GetComponent<framework::TransformableAttribute>();
        move->carAttribute = attribute;
        move->localSpace = c.localSpace;
        Frames(1, c.dt);  // first frame: Start, then ticks from the next one
        move->StartAction();
        // Read after StartAction with no frame in between, so the distance covers exactly the
        // frames counted below and not the warm-up frame.
        const Vector3 from = car->GetTransform().Position();
        // Rounded, not truncated: 1.0f / dt may land a hair under a whole number such as 144, and
        // a cast alone would then lose a frame and about 0.07 units of travel, far beyond the 1e-3
        // tolerance.
        const int frames = static_cast<int>(std::lround(1.0f / c.dt));
        Frames(frames, c.dt);
        const Vector3 moved = car->GetTransform().Position() - from;
        EXPECT_NEAR(glm::distance(moved, c.expected), 0.0f, 1e-3f)
            << "dt " << c.dt << " local " << c.localSpace << ": " << moved.x << " " << moved.z;
        move->StopAction();
        const Vector3 stopped = car->GetTransform().Position();
        Frames(10, c.dt);
        // Exact equality is right here: once stopped, nothing may write the position at all, not
        // even a tiny step.
        EXPECT_EQ(car->GetTransform().Position(), stopped);
        DestroyImmediate(car);
    }
}

// At 360 degrees a second and 60 frames a second a wheel turns 6 degrees per frame. 15 frames make
// 90 degrees and bring up to +z, 30 make 180 and point it down, and 60 complete the turn.
TEST_F(DrivingTest, WheelsTurnAboutTheirOwnXAxisAtTheirSpeed) {
    CarAttribute* attribute = MakeCar({0, 0, 0}, 360);
    auto* rotate = car->AddComponent<WheelRotate>();
    rotate->carAttribute = attribute;
    Frames(1);
    rotate->StartAction();
    struct Case {
        int frames;  // at 60 a second, cumulative
        Vector3 up;
    };
    for (Case c : {Case{15, {0, 0, 1}}, Case{15, {0, -1, 0}}, Case{30, {0, 1, 0}}}) {
        Frames(c.frames);
        // The car itself is not rotated, so the wheel's world up vector shows its local turn about
        // x directly.
        for (const Ref<Entity>& wheel : attribute->wheels)
            EXPECT_NEAR(glm::distance(wheel->GetTransform().Up(), c.up), 0.0f, 1e-3f);
    }
}

TEST_F(DrivingTest, SpeedActionsWriteAndClearTheRealtimeSpeed) {
    auto& data = MakeAsset<CarRealtimeData>("CarRealtimeData");
    auto* set = Make("Set")->AddComponent<SetPlayerSpeed>();
    set->speed = 600;
    set->DoAction();  // no asset: nothing
    EXPECT_EQ(data.speed, 0.0f);
    set->carRealtimeData = &data;
    set->DoAction();
    EXPECT_EQ(data.speed, 600.0f);
    auto* clear = Make("Clear")->AddComponent<ClearCarRealtimeData>();
    clear->carRealtimeData = &data;
    clear->DoAction();
    EXPECT_EQ(data.speed, 0.0f);
    // Only the event is checked for this action: it has no asset assigned, and one DoAction must
    // raise onAction once.
    auto* noop = Make("Noop")->AddComponent<SetPlayerMoveSpeed>();
    int actions = 0;
    noop->onAction.AddListener(noop, [&] { ++actions; });
    noop->DoAction();
    EXPECT_EQ(actions, 1);
}

TEST_F(DrivingTest, RigidBodyDrivingReplacesTheVelocityEveryTick) {
    struct Case {
        float speed;
        float expectedZ;  // velocity along z: speed * tick
    };
    // 500 becomes 10 because a physics tick lasts 0.02 s. The zero case shows that a speed of 0
    // also overwrites the velocity, instead of leaving the body's old motion alone.
    for (Case c : {Case{0, 0}, Case{500, 10}}) {
        auto& data = MakeAsset<CarRealtimeData>("CarRealtimeData");
        data.speed = c.speed;
        Entity* body = Make("Car Body");
        body->GetTransform().SetPosition({0, 10, 0});
        body->AddComponent<BoxCollider>();
        auto* rigidbody = body->AddComponent<Rigidbody>();
        auto* movable = body->AddComponent<MovableAttribute>();
        movable->rigidbody = rigidbody;
        movable->carRealtimeData = &data;
        auto* add = body->AddComponent<AddVelocity>();
        add->movableAttribute = movable;
        std::vector<Vector3> afterAction;
        // The action is driven by hand from the fixed update event. The velocity is read in the
        // same callback, right after DoAction, so it shows what the action wrote before that
        // tick's gravity is mixed in.
        movable->onFixedUpdate.AddListener(add, [&] {
            add->DoAction();
            afterAction.push_back(rigidbody->Velocity());
        });
        Frames(1);
        // An action that merely added to the velocity would keep the 3 along x and the fall along
        // y, and the comparison with {0, 0, expectedZ} would fail.
        rigidbody->SetVelocity({3, -20, 0});  // thrown sideways and falling
        const float y0 = body->GetTransform().Position().y;
        // One second, about 50 ticks of 0.02 s. Falling from rest in each tick costs roughly 9.81
        // * 0.02 * 0.02 = 0.004 units, or 0.2 in total, which is why the height check below allows
        // 0.25.
        Frames(60);
        // Without this, a fixed update event that never fired would leave the loop below with
        // nothing to check, and the test would pass.
        ASSERT_FALSE(afterAction.empty());
        for (const Vector3& v : afterAction)
            EXPECT_NEAR(glm::distance(v, Vector3(0, 0, c.expectedZ)), 0.0f, 1e-4f);
        // Each tick starts from rest: a second of free fall would be about 5 units.
        EXPECT_GT(body->GetTransform().Position().y, y0 - 0.25f) << "speed " << c.speed;
        // A sideways speed of 3 that survived would have carried the body about 3 units by now.
        EXPECT_NEAR(body->GetTransform().Position().x, 0.0f, 0.1f);
        // The listener captured this pass's locals by reference, so its body has to go before they
        // do. It also clears the spot where the next case puts its own body.
        DestroyImmediate(body);
    }
}

TEST_F(DrivingTest, TrailsAppearAtOnceAndThenEveryIterateRate) {
    Entity* trail = Template("Trail");
    car = Make("Car");
    car->GetTransform().SetPosition({2, 0, 4});
    auto* trails = car->AddComponent<TireTrailInstantiate>();
    trails->trailPrefab = trail;
    trails->instantiateRotation = {90, 0, 0};
    Frames(1);  // first frame: iterateRate takes iterateRateValue (2)
    EXPECT_EQ(trails->iterateRate, 2.0f);
    trails->StartAction();
    // No frame has run since StartAction, so the first piece must have been made inside that call
    // and not by the timer.
    EXPECT_EQ(CountNamed("Trail(Clone)"), 1);
    for (Entity* e : scene().RootEntities()) {
        if (e->GetName() == "Trail(Clone)") {
            EXPECT_EQ(e->GetTransform().Position(), Vector3(2, 0, 4));
            // A turn of 90 degrees about x takes up from +y to +z, which shows that
            // instantiateRotation reached the clone.
            EXPECT_NEAR(glm::distance(e->GetTransform().Up(), Vector3(0, 0, 1)), 0.0f, 1e-4f);
        }
    }
    // Seconds after the start, and how many pieces there are then.
    struct Case {
        int frames;
        int count;
    };
    // The running totals are 119, 121 and 241 frames, or 1.98, 2.02 and 4.02 s. Each check sits a
    // frame to one side of a 2 s mark, so rounding in the summed frame times cannot flip the
    // count.
    for (Case c : {Case{119, 1}, Case{2, 2}, Case{120, 3}}) {
        Frames(c.frames);
        EXPECT_EQ(CountNamed("Trail(Clone)"), c.count) << "after " << c.frames << " more frames";
    }
    trails->StopAction();
    // Five more seconds would hold two further 2 s marks, so a timer still running would show up
    // in the count.
    Frames(300);
    EXPECT_EQ(CountNamed("Trail(Clone)"), 3);
    EXPECT_FALSE(trails->IsActive());
}

TEST_F(DrivingTest, ANewIterateRateCountsFromTheNextWait) {
    car = Make("Car");
    auto* trails = car->AddComponent<TireTrailInstantiate>();
    trails->trailPrefab = Template("Trail");
    Frames(1);
    trails->StartAction();  // piece 1 at t = 0, then a 2 s wait
    Frames(60);             // t = 1
    trails->SetIterateRate(0.5f);
    struct Case {
        int frames;
        int count;
    };
    // The running 2 s wait ends at t = 2; then 0.5 s waits: 2.5, 3.0.
    for (Case c : {Case{55, 1}, Case{10, 2}, Case{30, 3}, Case{30, 4}}) {
        // The totals since the start are 1.92, 2.08, 2.58 and 3.08 s. If the new rate cut the
        // running wait short, a second piece would already be there at 1.92 s and the first case
        // would fail.
        Frames(c.frames);
        EXPECT_EQ(CountNamed("Trail(Clone)"), c.count);
    }
}

TEST_F(DrivingTest, WithoutATemplateTheTrailCompletesInsideStartAction) {
    car = Make("Car");
    auto* trails = car->AddComponent<TireTrailInstantiate>();
    Frames(1);
    std::vector<std::string> events;
    trails->onStart.AddListener(trails, [&] { events.push_back("start"); });
    trails->onStop.AddListener(trails, [&] { events.push_back("stop"); });
    trails->onComplete.AddListener(trails, [&] { events.push_back("complete"); });
    trails->StartAction();
    // The order shows that the routine ends within the StartAction call: stop and complete are
    // raised first, and only then does StartAction get to raise start.
    EXPECT_EQ(events, (std::vector<std::string>{"stop", "complete", "start"}));
    EXPECT_TRUE(trails->IsActive()) << "marked active with no routine running";
    // Five seconds is longer than two default waits of 2 s, so a late retry or a second completion
    // would be noticed.
    Frames(300);
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(CountNamed("Trail(Clone)"), 0);
}

}  // namespace
}  // namespace ck::road_shooter::test
