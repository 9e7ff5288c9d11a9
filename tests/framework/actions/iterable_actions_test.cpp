/*
 * Tests actions that go on working frame after frame once StartAction is called: pushing a
 * rigidbody, spinning, moving, and turning towards mesh faces, the main camera or a velocity. The
 * fixtures derive from ActionTest, build an entity with the attribute the action works on, and
 * hand the action a pointer to it. A test then sets the action's fields, starts it and runs frames
 * of a chosen length, reading the outcome from the Rigidbody or Transform and the order of events
 * from the shared trace. A failure while starting is thrown to the caller, whereas a failure
 * inside a running step is found in log. Fixtures with a case struct run one body over several
 * inputs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <memory>

#include "engine/core/errors.hpp"
#include "engine/core/time.hpp"
#include "engine/math/rotation.hpp"
#include "engine/mesh/mesh.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/primitives.hpp"
#include "framework/actions/iterable/rigidbody_add_force.hpp"
#include "framework/actions/iterable/transform_facing_actions.hpp"
#include "framework/actions/iterable/transform_motion_actions.hpp"
#include "framework/actions/one_shot/destroy.hpp"
#include "framework/events/wired_event.hpp"
#include "tests/framework/actions/action_test_support.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::framework::test {
namespace {

using ::testing::ElementsAre;

// Frame time in seconds for the physics tests. Simulate also multiplies the step count by it, so
// it has to equal the length of one physics step, or the seconds it returns are wrong.
constexpr float kStep = 0.02f;

// --- RigidbodyAddForce ---

class RigidbodyAddForceTest : public ActionTest {
  protected:
    void SetUp() override {
        ActionTest::SetUp();
        // With no gravity, a change in the body's velocity comes from the push alone, so the
        // expected speeds are simply acceleration times time.
        Physics::SetGravity({0.0f, 0.0f, 0.0f});
        Entity* e = Make("ball");
        e->AddComponent<SphereCollider>();
        attribute = e->AddComponent<RigidbodyAttribute>();
        body = attribute->GetRigidbody().Get();
        push = e->AddComponent<RigidbodyAddForce>();
        push->rigidbodyAttribute = attribute;
    }
    // Seconds of simulation run by `frames` frames.
    float Simulate(int frames) {
        // The steps are counted instead of assuming one per frame, so the expected speed follows
        // the time really simulated. If 5 frames gave 4 steps, the result would be 4 * 0.02 = 0.08
        // s, not 0.1 s.
        const long long before = engine.GetModule<PhysicsWorld>().StepCount();
        Frames(frames, kStep);
        return static_cast<float>(engine.GetModule<PhysicsWorld>().StepCount() - before) * kStep;
    }
    RigidbodyAttribute* attribute = nullptr;
    Rigidbody* body = nullptr;
    RigidbodyAddForce* push = nullptr;
};

// movement is what goes into SetDirection and stored is what GetDirection must give back.
struct DirectionCase {
    Vector3 movement;
    Vector3 stored;
};
class SetDirectionTest : public RigidbodyAddForceTest,
                         public ::testing::WithParamInterface<DirectionCase> {};

// Vectors longer than one are normalised, shorter ones are kept, so a half-pressed stick can still
// push gently. (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8), while (0.3, 0, 0) stays as it is.
// The zero vector must come back as zero, which a plain normalise would turn into NaN by dividing
// by its length.
TEST_P(SetDirectionTest, ShortensLongerVectorsToLengthOne) {
    push->SetDirection(GetParam().movement);
    EXPECT_VEC_NEAR(push->GetDirection(), GetParam().stored, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Movements, SetDirectionTest,
                         ::testing::Values(DirectionCase{{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
                                           DirectionCase{{0.3f, 0.0f, 0.0f}, {0.3f, 0.0f, 0.0f}},
                                           DirectionCase{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
                                           DirectionCase{{0.0f, -2.0f, 0.0f},
                                                         {0.0f, -1.0f, 0.0f}}));

// The listener takes its argument from the event (ListenerArgument::Event), so the invoked vector
// reaches SetDirection and is shortened there just as in a direct call: length 5 along -z becomes
// length 1.
TEST_F(RigidbodyAddForceTest, SetDirectionTakesAWiredMovementVector) {
    WiredEventVector3 movement;
    Wire(movement, push, "SetDirection", ListenerArgument::Event);
    movement.Invoke(Vector3(0.0f, 0.0f, -5.0f));
    EXPECT_VEC_NEAR(push->GetDirection(), Vector3(0.0f, 0.0f, -1.0f), 1e-6f);
}

// With disableYLimit set, the cap measures x and z only and leaves y alone; otherwise it measures
// the whole velocity. maxSpeed is last and has a default, so that most cases can leave it out.
struct CapCase {
    bool disableYLimit;
    Vector3 velocity;
    Vector3 capped;
    float maxSpeed = 10.0f;
};
class SpeedCapTest : public RigidbodyAddForceTest, public ::testing::WithParamInterface<CapCase> {};

// Velocity is set after StartAction and FixedUpdate is called by hand, so the cap is seen without
// a physics step changing the velocity in between. For (20, -30, 0) and a cap of 10, the
// horizontal limit halves x and keeps y at -30. The whole limit scales by 10 / 36.06 and gives
// about (5.55, -8.32, 0).
TEST_P(SpeedCapTest, CapsTheHorizontalSpeedOrTheWholeSpeed) {
    push->disableYLimit = GetParam().disableYLimit;
    push->maxSpeed = GetParam().maxSpeed;
    push->StartAction();
    body->SetVelocity(GetParam().velocity);
    push->FixedUpdate();  // one step, without the simulation
    EXPECT_VEC_NEAR(body->Velocity(), GetParam().capped, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, SpeedCapTest,
    ::testing::Values(
        CapCase{true, {20.0f, -30.0f, 0.0f}, {10.0f, -30.0f, 0.0f}},
        CapCase{false, {20.0f, -30.0f, 0.0f}, glm::normalize(Vector3(20.0f, -30.0f, 0.0f)) * 10.0f},
        CapCase{true, {6.0f, 50.0f, 8.0f}, {6.0f, 50.0f, 8.0f}},  // exactly 10 across
        CapCase{true, {3.0f, 0.0f, 4.0f}, {3.0f, 0.0f, 4.0f}},
        // A negative cap stops the capped part instead of reversing it.
        CapCase{false, {3.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 0.0f}, -2.0f},
        CapCase{true, {3.0f, 7.0f, 4.0f}, {0.0f, 7.0f, 0.0f}, -2.0f}));

class RigidbodyAddForceMassTest : public RigidbodyAddForceTest,
                                  public ::testing::WithParamInterface<float> {};

TEST_P(RigidbodyAddForceMassTest, TheAccelerationDoesNotDependOnTheMass) {
    body->SetMass(GetParam());
    push->moveForce = 10.0f;
    push->SetDirection({1.0f, 0.0f, 0.0f});
    push->StartAction();
    const float seconds = Simulate(10);
    // Without a single physics step the division below would be by zero, so the test ends here
    // instead.
    ASSERT_GT(seconds, 0.0f);
    EXPECT_NEAR(body->Velocity().x / seconds, 10.0f, 0.1f);  // m/s²
}

INSTANTIATE_TEST_SUITE_P(Masses, RigidbodyAddForceMassTest, ::testing::Values(0.5f, 1.0f, 8.0f));

// Each stage compares with the speed left by the one before. With no gravity the body should coast
// after StopAction, so the middle stage expects the speed to stay, not to fall to zero. The second
// start sets no direction, which shows that StopAction does not clear the stored one.
TEST_F(RigidbodyAddForceTest, PushesOnlyWhileRunningAndKeepsItsDirectionBetweenRuns) {
    push->moveForce = 10.0f;
    push->SetDirection({0.0f, 0.0f, 1.0f});
    Simulate(5);
    EXPECT_FLOAT_EQ(body->Velocity().z, 0.0f);  // never started
    push->StartAction();
    const float firstRun = Simulate(5);
    push->StopAction();
    const float afterFirstRun = body->Velocity().z;
    EXPECT_NEAR(afterFirstRun, 10.0f * firstRun, 0.01f);
    Simulate(5);
    EXPECT_NEAR(body->Velocity().z, afterFirstRun, 1e-4f);
    push->StartAction();  // the stored direction again
    const float secondRun = Simulate(5);
    EXPECT_NEAR(body->Velocity().z, afterFirstRun + 10.0f * secondRun, 0.01f);
}

// --- TransformAutoRotate and TransformDirectionMove ---

class TransformMotionTest : public ActionTest {
  protected:
    void SetUp() override {
        ActionTest::SetUp();
        mover = Make("mover");
        attribute = mover->AddComponent<TransformableAttribute>();
    }
    Entity* mover = nullptr;
    TransformableAttribute* attribute = nullptr;
};

// degreesWhilePaused is the turn expected after one real second at time scale zero, at 90 degrees
// per second.
struct ClockCase {
    bool unscaledTime;
    float degreesWhilePaused;
};
class AutoRotateClockTest : public TransformMotionTest,
                            public ::testing::WithParamInterface<ClockCase> {};

// Four frames of 0.25 s make one real second but no game time. The unscaled clock therefore turns
// by 90 * 1 = 90 degrees and the scaled clock by 90 * 0 = 0.
TEST_P(AutoRotateClockTest, OnlyTheUnscaledClockTurnsAtTimeScaleZero) {
    auto* spin = mover->AddComponent<TransformAutoRotate>();
    spin->transformableAttribute = attribute;
    spin->rotationSpeed = {0.0f, 90.0f, 0.0f};
    spin->unscaledTime = GetParam().unscaledTime;
    spin->StartAction();
    Time::SetTimeScale(0.0f);
    Frames(4, 0.25f);
    EXPECT_SAME_ROTATION(mover->GetTransform().Rotation(),
                         Euler(0.0f, GetParam().degreesWhilePaused, 0.0f), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Clocks, AutoRotateClockTest,
                         ::testing::Values(ClockCase{true, 90.0f}, ClockCase{false, 0.0f}));

class AutoRotateSpaceTest : public TransformMotionTest,
                            public ::testing::WithParamInterface<bool> {};

// The start pose is rolled 90 degrees about z, so the mover's own y axis lies along world -x and
// the two spaces give different results. With an unrotated start both products would be equal and
// the test would prove nothing. Multiplying the turn on the right applies it about the mover's own
// axes, on the left about the world's.
TEST_P(AutoRotateSpaceTest, TurnsAboutItsOwnAxesOrTheWorlds) {
    const Quaternion start = Euler(0.0f, 0.0f, 90.0f);
    mover->GetTransform().SetRotation(start);
    auto* spin = mover->AddComponent<TransformAutoRotate>();
    spin->transformableAttribute = attribute;
    spin->rotationSpeed = {0.0f, 45.0f, 0.0f};
    spin->localSpace = GetParam();
    spin->StartAction();
    Frames(8, 0.25f);  // two seconds: 90 degrees about y
    const Quaternion turn = Euler(0.0f, 90.0f, 0.0f);
    EXPECT_SAME_ROTATION(mover->GetTransform().Rotation(), GetParam() ? start * turn : turn * start,
                         0.05f);
    // LastRotation holds the turn of a single frame, not the sum: 45 degrees per second * 0.25 s =
    // 11.25.
    EXPECT_VEC_NEAR(spin->LastRotation(), Vector3(0.0f, 11.25f, 0.0f), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Spaces, AutoRotateSpaceTest, ::testing::Bool());

// The three stages build on each other's position. First, 2 units per second for 1 s along world x
// gives x = 2 although the mover is turned. Then local space and half speed add 2 * 0.5 = 1 along
// the mover's right, which is world -z. After StopAction a further second must change nothing.
TEST_F(TransformMotionTest, DirectionMoveFollowsScaledTimeAlongTheChosenAxes) {
    mover->GetTransform().SetRotation(Euler(0.0f, 90.0f, 0.0f));  // its right is world -z
    auto* move = mover->AddComponent<TransformDirectionMove>();
    move->transformableAttribute = attribute;
    move->moveSpeed = {2.0f, 0.0f, 0.0f};
    move->StartAction();
    Frames(4, 0.25f);
    EXPECT_VEC_NEAR(mover->GetTransform().Position(), Vector3(2.0f, 0.0f, 0.0f), 1e-4f);

    move->localSpace = true;
    Time::SetTimeScale(0.5f);
    Frames(4, 0.25f);  // half a second of game time
    EXPECT_VEC_NEAR(mover->GetTransform().Position(), Vector3(2.0f, 0.0f, -1.0f), 1e-4f);

    move->StopAction();
    Frames(4, 0.25f);
    EXPECT_VEC_NEAR(mover->GetTransform().Position(), Vector3(2.0f, 0.0f, -1.0f), 1e-4f);
}

// StartAction accepts the missing attribute without throwing; the failure comes in the steps. One
// error per frame, three in all, shows that a failed step neither stops the action nor ends the
// frame loop.
TEST_F(TransformMotionTest, AMissingAttributeFailsEveryStepWhileRunning) {
    auto* move = mover->AddComponent<TransformDirectionMove>();
    move->StartAction();
    Frames(3);
    int errors = 0;
    // Records are matched on their context as well, so that errors logged by something else are
    // not counted.
    for (const auto& r : log.Records())
        errors += r.level == LogLevel::Error && r.context == move ? 1 : 0;
    EXPECT_EQ(errors, 3);
}

// --- TransformRotateByMeshFaces ---

// Arrival is a quaternion dot product above 0.999999: within about 0.16 degrees.
constexpr float kArrived = 3e-3f;

class RotateByMeshFacesTest : public TransformMotionTest {
  protected:
    // The cube mesh stays owned by the fixture; the action gets a bare pointer. The three notes
    // write each event's name into trace, which lets the tests check the order of events and not
    // just that they happened.
    void SetUp() override {
        TransformMotionTest::SetUp();
        cube = BuildPrimitiveMesh(PrimitiveType::Cube);
        faces = mover->AddComponent<TransformRotateByMeshFaces>();
        faces->transformableAttribute = attribute;
        faces->mesh = cube.get();
        Note(faces->onStart, "start");
        Note(faces->onStop, "stop");
        Note(faces->onComplete, "complete");
    }
    // Where the mover's up axis points in the world. This is the axis that the action lines up
    // with a face normal.
    Vector3 UpNow() const { return mover->GetTransform().Rotation() * Vector3(0.0f, 1.0f, 0.0f); }
    std::unique_ptr<Mesh> cube;
    TransformRotateByMeshFaces* faces = nullptr;
};

TEST_F(RotateByMeshFacesTest, EasesUntilUpPointsAlongTheFaceThenCompletesOnce) {
    faces->currentFace = 2;
    faces->StartAction();
    ASSERT_EQ(faces->FaceNormals().size(), 6u);  // 24 vertices, 6 distinct normals
    const Vector3 normal = faces->FaceNormals()[2];
    // One frame must move the mover without finishing the turn: the up axis has left its start,
    // yet trace holds no "stop". An action that snapped to the target would fail here.
    Frames(1, 0.1f);
    const float firstStep = glm::length(UpNow() - Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_GT(firstStep, 0.0f);
    EXPECT_THAT(trace, ElementsAre("start"));
    Frames(300, 0.02f);
    // A dot product of 0.999999 leaves about 0.0028 rad, so the tip of the unit up vector may be
    // off by about 0.0028, just inside kArrived.
    EXPECT_VEC_NEAR(UpNow(), normal, kArrived);
    // On arrival the action stops itself, so onStop comes before onComplete. The exact list also
    // shows that the frames left over after arrival raise nothing again.
    EXPECT_THAT(trace, ElementsAre("start", "stop", "complete"));
    EXPECT_FALSE(faces->IsActive());

    // Idle now: moving it away is not corrected until it is started again.
    mover->GetTransform().SetRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    Frames(30, 0.02f);
    EXPECT_VEC_NEAR(UpNow(), Vector3(0.0f, 1.0f, 0.0f), 1e-6f);
    faces->StartAction();
    Frames(300, 0.02f);
    EXPECT_VEC_NEAR(UpNow(), normal, kArrived);
}

// There are 6 faces, so index 5 is followed by 0, then 1. RotateNext works as a new start even
// while the action is running, hence the second "start" and no "stop" between them.
TEST_F(RotateByMeshFacesTest, RotateNextWrapsFromTheLastFaceToTheFirst) {
    faces->currentFace = 5;
    faces->StartAction();
    faces->RotateNext();
    EXPECT_EQ(faces->currentFace, 0);
    EXPECT_SAME_ROTATION(faces->TargetRotation(),
                         FromToRotation(Vector3(0.0f, 1.0f, 0.0f), faces->FaceNormals()[0]), 1e-3f);
    EXPECT_THAT(trace, ElementsAre("start", "start"));
    faces->RotateNext();
    EXPECT_EQ(faces->currentFace, 1);
}

TEST_F(RotateByMeshFacesTest, CompletesWhicheverWayRoundTheRotationIsWritten) {
    faces->currentFace = 1;
    faces->StartAction();
    // The same starting pose written as q and as -q: the second would make the short-way
    // interpolation approach -target, which is the target rotation too.
    const Quaternion near = faces->TargetRotation() * AngleAxis(40.0f, Vector3(1.0f, 0.0f, 0.0f));
    // q and -q are the same rotation but have dot products of opposite sign with the target. An
    // arrival check that uses the sign would never finish from one of them. Clearing trace on each
    // pass keeps the two runs apart, and "complete" must appear in both.
    for (const Quaternion& start : {near, -near}) {
        trace.clear();
        mover->GetTransform().SetRotation(start);
        faces->StartAction();
        Frames(400, 0.02f);
        EXPECT_THAT(trace, ElementsAre("start", "stop", "complete"));
    }
}

// The wired Destroy runs before the listener noted in SetUp, so the action is already gone while
// its own onStop is still being announced. The remaining listener must nevertheless be called, and
// nothing of the action may be touched afterwards.
TEST_F(RotateByMeshFacesTest, ArrivingCanDestroyTheEntityThroughOnStop) {
    auto* destroy = mover->AddComponent<Destroy>();
    destroy->destroyableAttribute = mover->AddComponent<DestroyableAttribute>();
    destroy->destroyImmediate = true;
    Wire(faces->onStop, destroy, "DoAction");
    Ref<Entity> ref(mover);
    faces->currentFace = 4;
    faces->StartAction();
    Frames(300, 0.02f);
    EXPECT_FALSE(ref);
    // The action went with its entity after onStop: nothing is left to announce onComplete.
    EXPECT_THAT(trace, ElementsAre("start", "stop"));
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

// The mesh is already assigned in SetUp, so what is missing here is the earlier start and not the
// mesh. The failed call must leave the action idle and announce nothing.
TEST_F(RotateByMeshFacesTest, RotateNextBeforeAnyStartIsAMissingReference) {
    EXPECT_THROW(faces->RotateNext(), MissingReferenceError);
    EXPECT_FALSE(faces->IsActive());
    EXPECT_TRUE(trace.empty());
}

// With 6 faces the valid indices are 0 to 5, so 6 and -1 are the nearest bad values on either
// side. The start has to check the index before it becomes active or raises onStart.
TEST_F(RotateByMeshFacesTest, AFaceOutsideTheListFailsTheStart) {
    for (int face : {6, -1}) {
        faces->currentFace = face;
        EXPECT_THROW(faces->StartAction(), IndexOutOfRangeError) << face;
    }
    EXPECT_FALSE(faces->IsActive());
    EXPECT_TRUE(trace.empty());
}

TEST_F(RotateByMeshFacesTest, WithoutAMeshTheStartFails) {
    faces->mesh = nullptr;
    EXPECT_THROW(faces->StartAction(), MissingReferenceError);
    EXPECT_FALSE(faces->IsActive());
}

// --- TransformRotateFaceToMainCamera ---

class FaceCameraTest : public TransformMotionTest {
  protected:
    // The tag is what makes this the main camera for the action.
    Camera* MakeCamera(const Vector3& at) {
        Entity* e = Make("camera");
        e->SetTag("MainCamera");
        e->GetTransform().SetPosition(at);
        return e->AddComponent<Camera>();
    }
    // Returns the action without starting it, because the tests depend on whether the camera
    // exists before or after StartAction.
    TransformRotateFaceToMainCamera* MakeAction(const Vector3& offset = Vector3(0.0f)) {
        auto* face = mover->AddComponent<TransformRotateFaceToMainCamera>();
        face->transformableAttribute = attribute;
        face->offset = offset;
        return face;
    }
};

// offset is in degrees about each axis and is applied after the mover faces the camera; forward is
// the direction expected from both together.
struct FaceCase {
    Vector3 offset;
    Vector3 forward;
};
class FaceCameraOffsetTest : public FaceCameraTest,
                             public ::testing::WithParamInterface<FaceCase> {};

// The camera is straight ahead on +z, so without an offset forward is +z. An offset of 90 about y
// swings it to +x, and 180 turns the mover's back to the camera.
TEST_P(FaceCameraOffsetTest, PointsItsForwardAtTheCameraThenTurnsByTheOffset) {
    MakeCamera({0.0f, 0.0f, 10.0f});
    mover->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    MakeAction(GetParam().offset)->StartAction();
    Frames(1);
    EXPECT_VEC_NEAR(mover->GetTransform().Forward(), GetParam().forward, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Offsets, FaceCameraOffsetTest,
                         ::testing::Values(FaceCase{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
                                           FaceCase{{0.0f, 180.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
                                           FaceCase{{0.0f, 90.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}));

// The camera is looked up once but its position is read in each frame: after it moves from +x to
// -z, the next frame turns the mover without a new start.
TEST_F(FaceCameraTest, FollowsTheCameraFoundAtTheStart) {
    Camera* camera = MakeCamera({10.0f, 0.0f, 0.0f});
    MakeAction()->StartAction();
    Frames(1);
    EXPECT_VEC_NEAR(mover->GetTransform().Forward(), Vector3(1.0f, 0.0f, 0.0f), 1e-4f);
    camera->GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    Frames(1);
    EXPECT_VEC_NEAR(mover->GetTransform().Forward(), Vector3(0.0f, 0.0f, -1.0f), 1e-4f);
}

TEST_F(FaceCameraTest, WithoutAMainCameraAtTheStartEveryStepFails) {
    auto* face = MakeAction();
    face->StartAction();
    MakeCamera({0.0f, 0.0f, 10.0f});  // too late: the camera is looked for when starting
    Frames(3);
    int errors = 0;
    // rfind with position 0 matches only at the start of the message, so the count takes records
    // whose text begins with the error's name.
    for (const auto& r : log.Records()) {
        if (r.level == LogLevel::Error && r.context == face &&
            r.message.rfind("MissingReferenceError", 0) == 0)
            ++errors;
    }
    EXPECT_EQ(errors, 3);
    // Starting again while still running repeats the lookup. The log is cleared afterwards, so the
    // check covers just the frame that follows.
    face->StartAction();  // found now
    log.Clear();
    Frames(1);
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

// --- TransformRotateTowardsRigidbodyVelocity ---

class VelocityFacingTest : public TransformMotionTest {
  protected:
    // The mover gets a 30 degree turn that no velocity in these tests would produce. A rotation
    // that was left alone can thus be told from one that was reset to identity. With gravity off,
    // the velocity handed to Fly is not bent before the action reads it.
    void SetUp() override {
        TransformMotionTest::SetUp();
        Physics::SetGravity({0.0f, 0.0f, 0.0f});
        mover->AddComponent<SphereCollider>();
        bodyAttribute = mover->AddComponent<RigidbodyAttribute>();
        look = mover->AddComponent<TransformRotateTowardsRigidbodyVelocity>();
        look->rigidbodyAttribute = bodyAttribute;
        look->transformableAttribute = attribute;
        look->StartAction();
        start = Euler(0.0f, 30.0f, 0.0f);
        mover->GetTransform().SetRotation(start);
    }
    void Fly(const Vector3& velocity) {
        bodyAttribute->GetRigidbody()->SetVelocity(velocity);
        Frames(1, kStep);
    }
    RigidbodyAttribute* bodyAttribute = nullptr;
    TransformRotateTowardsRigidbodyVelocity* look = nullptr;
    Quaternion start{1.0f, 0.0f, 0.0f, 0.0f};
};

TEST_F(VelocityFacingTest, LooksAlongTheVelocity) {
    Fly({3.0f, 0.0f, 0.0f});
    EXPECT_VEC_NEAR(mover->GetTransform().Forward(), Vector3(1.0f, 0.0f, 0.0f), 1e-4f);
    EXPECT_VEC_NEAR(look->ActualDirection(), Vector3(3.0f, 0.0f, 0.0f), 1e-3f);
}

// A flag set to true leaves its axis out. With x left out, (3, 0, 4) counts as (0, 0, 4), so the
// mover faces straight along +z instead of at an angle.
TEST_F(VelocityFacingTest, LeftOutAxesDoNotCount) {
    look->x = true;
    Fly({3.0f, 0.0f, 4.0f});
    EXPECT_VEC_NEAR(mover->GetTransform().Forward(), Vector3(0.0f, 0.0f, 1.0f), 1e-4f);
    EXPECT_VEC_NEAR(look->ActualDirection(), Vector3(0.0f, 0.0f, 4.0f), 1e-3f);
}

// threshold is compared with the speed that remains after the left-out axes are removed.
struct StillCase {
    bool leaveOutY;
    Vector3 velocity;
    float threshold;
};
class VelocityFacingStillTest : public VelocityFacingTest,
                                public ::testing::WithParamInterface<StillCase> {};

// Three ways of being too slow. A fall of 5 counts as 0 once y is left out, and 0.05 is under
// 0.09. A zero velocity with a zero threshold is not below the limit, but it has no direction to
// look along, so the rotation must stay there too.
TEST_P(VelocityFacingStillTest, BelowTheThresholdTheRotationStays) {
    look->y = GetParam().leaveOutY;
    look->activationThreshold = GetParam().threshold;
    Fly(GetParam().velocity);
    EXPECT_SAME_ROTATION(mover->GetTransform().Rotation(), start, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, VelocityFacingStillTest,
                         ::testing::Values(StillCase{true, {0.0f, -5.0f, 0.0f}, 0.09f},
                                           StillCase{false, {0.05f, 0.0f, 0.0f}, 0.09f},
                                           StillCase{false, {0.0f, 0.0f, 0.0f}, 0.0f}));

}  // namespace
}  // namespace ck::framework::test
