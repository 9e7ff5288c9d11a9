// Guns turning towards the shooting target at their speed, on the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input_feed.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "games/road_shooter/actions/bullet_pool.hpp"
#include "games/road_shooter/actions/gun_actions.hpp"
#include "games/road_shooter/attributes/aiming_attributes.hpp"
#include "games/road_shooter/systems/move_shooting_target_system.hpp"
#include "tests/games/road_shooter/road_shooter_fixture.hpp"

namespace ck::road_shooter::test {
namespace {

// Tests the chain from stick to bullet: a crosshair moves over the screen, a ray through it sets a
// shared target position, guns turn towards that target, and timed shots send bullets at it. Each
// stage is built alone in code, with its input written straight into the shared data asset or the
// stick, so a test does not depend on the stage before it. Time moves only when a test runs
// frames, often one fixed step each, which lets ticks and shots be counted exactly. Later tests
// cover bullet reuse and the stick and finger input.
float AngleBetween(Vector3 a, Vector3 b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

class AimingTest : public RoadShooterTest {
  protected:
    // The resolution is static state that outlives a test, and one test here changes it. It is put
    // back so that the next test's screen centre is the expected one.
    void TearDown() override {
        Screen::SetResolution(Screen::kDefaultWidth, Screen::kDefaultHeight);
        RoadShooterTest::TearDown();
    }

    // A camera at the origin looking along +z.
    Camera* MakeCamera() {
        Entity* e = Make("Main Camera");
        return e->AddComponent<Camera>();
    }

    // The force is fixed at 10, and the bullet tests rely on it: they divide a velocity by 10 to
    // get the direction back, or expect a speed of 10. The bullet may be null, which one test uses
    // to provoke the error.
    WeaponSettings& MakeWeapon(float rate, float randomRate, Vector3 spread, Entity* bullet) {
        auto& weapon = MakeAsset<WeaponSettings>("WeaponSettings");
        auto& data = *weapon.Data();
        data.shootingRate = rate;
        data.addRandomShootRateValue = randomRate;
        data.addRandomShootSpreading = spread;
        data.shootingForce = 10.0f;
        data.bulletPrefab = bullet;
        return weapon;
    }

    Entity* BulletTemplate() {
        // The template must not count as a bullet in play: tests look through the scene's roots
        // and expect exactly one bullet after one shot.
        Entity* bullet = Template("Bullet");
        bullet->AddComponent<BulletAttribute>();
        bullet->AddComponent<SphereCollider>()->radius = 0.1f;
        auto* body = bullet->AddComponent<Rigidbody>();
        body->useGravity = false;
        return bullet;
    }

    // Records the time (seconds since start) of every onShoot.
    static void RecordShots(GunShootAttribute& gun, std::vector<double>& times) {
        // The list is held by reference, so it must outlive the frames in which this gun can still
        // fire.
        gun.onShoot.AddListener(&gun, [&times] { times.push_back(Time::TimeSinceStart()); });
    }
};

TEST_F(AimingTest, CrosshairMovesSpeedPixelsPerTickAndMayLeaveTheScreen) {
    struct Case {
        Vector2 stick;
        Vector2 offset;
        int ticks;
        Vector2 expected;  // on the 1280 x 720 screen
    };
    // Speed 10 times the stick gives the pixels per tick, y growing upwards: 70 ticks at full
    // right add 700 to 640, and 10 ticks at half deflection add 50 on each axis to the offset
    // start (650, 340). The last case has the stick at rest, yet the position is still announced
    // each tick.
    for (Case c : {Case{{1, 0}, {0, 0}, 70, {640 + 700, 360}},   // past the right edge
                   Case{{0, -1}, {0, 0}, 40, {640, 360 - 400}},  // below the bottom
                   Case{{0.5f, 0.5f}, {10, -20}, 10, {650 + 50, 340 + 50}},
                   Case{{0, 0}, {-100, 0}, 25, {540, 360}}}) {
        Entity* e = Make("Aim");
        auto* stick = e->AddComponent<input::JoystickAttribute>();
        stick->horizontal = c.stick.x;
        stick->vertical = c.stick.y;
        Entity* systemEntity = Make("System");
        // The start position is worked out when the system comes to life, so the entity stays
        // inactive until the offset and the stick are set.
        systemEntity->SetActive(false);
        auto* system = systemEntity->AddComponent<MoveShootingTargetSystem>();
        system->speed = 10.0f;
        system->startPositionOffset = c.offset;
        system->joystickAttribute = stick;
        systemEntity->SetActive(true);
        std::vector<Vector2> announced;
        system->onPositionUpdate.AddListener(system,
                                             [&](const Vector2& p) { announced.push_back(p); });
        for (int i = 0; i < c.ticks; ++i)
            engine.RunFrames(1, Time::FixedDeltaTime());
        ASSERT_EQ(announced.size(), static_cast<size_t>(c.ticks));
        EXPECT_FLOAT_EQ(system->CurrentPosition().x, c.expected.x);
        EXPECT_FLOAT_EQ(system->CurrentPosition().y, c.expected.y);
        EXPECT_EQ(announced.back(), system->CurrentPosition());
        // The listener refers to this case's list, so the system must be gone before the list goes
        // out of scope.
        DestroyImmediate(e);
        DestroyImmediate(systemEntity);
    }
}

TEST_F(AimingTest, InactiveSystemAndCrosshairComponentsFollowTheirOwnRules) {
    Entity* e = Make("Aim");
    auto* stick = e->AddComponent<input::JoystickAttribute>();
    stick->horizontal = 1.0f;
    auto* system = e->AddComponent<MoveShootingTargetSystem>();
    system->speed = 4.0f;
    system->joystickAttribute = stick;
    // The stick is pushed fully right, so five ticks at speed 4 would have moved the position by
    // 20 pixels if the system were still running.
    system->SetActive(false);
    auto* crosshair = e->AddComponent<CrosshairAttribute>();
    crosshair->speed = 3.0f;
    auto* move = e->AddComponent<MoveCrosshair>();
    move->crosshairAttribute = crosshair;
    engine.RunFrames(5, Time::FixedDeltaTime());
    EXPECT_EQ(system->CurrentPosition(), Vector2(640, 360));
    // The crosshair's flag is only stored: moving it still works.
    crosshair->SetActive(false);
    move->DoAction(Vector2(1.0f, -2.0f));
    move->DoAction(Vector2(1.0f, -2.0f));
    // Each call adds speed times the argument: twice 3 * (1, -2) takes (640, 360) to (646, 348).
    EXPECT_EQ(crosshair->currentPosition, Vector2(646, 348));
}

TEST_F(AimingTest, StartPointUsesIntegerHalvesOfTheScreen) {
    // The size is set before the components are added, because they take their start point then.
    // 1081 / 2 gives 540, not 540.5, and 721 / 2 gives 360.
    Screen::SetResolution(1081, 721);
    Entity* e = Make("Aim");
    auto* system = e->AddComponent<MoveShootingTargetSystem>();
    auto* crosshair = e->AddComponent<CrosshairAttribute>();
    EXPECT_EQ(system->CurrentPosition(), Vector2(540, 360));
    EXPECT_EQ(crosshair->currentPosition, Vector2(540, 360));
}

TEST_F(AimingTest, AimingRayHitsTheDefaultLayerOrEndsAtItsLength) {
    struct Case {
        int layer;     // of a box whose near face is at z 9.5
        int distance;  // ray length
        bool expectHit;
    };
    // The first box is hit. The second lies on layer 8, which the ray ignores, and the third is
    // out of reach because its near face at 9.5 is beyond a ray of length 5.
    for (Case c : {Case{0, 50, true}, Case{8, 50, false}, Case{0, 5, false}}) {
        Camera* camera = MakeCamera();
        Entity* box = Make("Box");
        box->SetLayer(c.layer);
        box->GetTransform().SetPosition({0, 0, 10});
        box->AddComponent<BoxCollider>();
        auto& data = MakeAsset<ShootingRealtimeData>("ShootingRealtimeData");
        Entity* e = Make("Aim");
        auto* crosshair = e->AddComponent<CrosshairAttribute>();
        crosshair->mainCamera = camera;
        crosshair->raycastDistance = c.distance;
        crosshair->shootingRealtimeData = &data;
        auto* cast = e->AddComponent<CastRayToScreenPoint>();
        cast->crosshairAttribute = crosshair;
        cast->StartAction();
        engine.RunFrames(2, Time::FixedDeltaTime());
        // The crosshair has not been moved, so it still points at the screen's centre, and the
        // same ray can be rebuilt here for comparison.
        const Ray ray = camera->ScreenPointToRay(Vector2(640, 360));
        if (c.expectHit) {
            EXPECT_NEAR(data.targetPosition.z, 9.5f, 1e-3f) << "layer " << c.layer;
        } else {
            // A miss still writes a target: the point at the ray's full length, measured from the
            // ray's own origin. Guns therefore keep a point to aim at when nothing is hit.
            const Vector3 end = ray.origin + ray.direction * static_cast<float>(c.distance);
            EXPECT_NEAR(glm::distance(data.targetPosition, end), 0.0f, 1e-4f)
                << "layer " << c.layer << " distance " << c.distance;
        }
        EXPECT_NEAR(data.targetPosition.x, 0.0f, 1e-4f);
        EXPECT_NEAR(data.targetPosition.y, 0.0f, 1e-4f);
        // The box has to go as well, or the box on layer 0 from the first case would be hit in the
        // second, which expects a miss.
        for (Entity* x : {&camera->GetEntity(), box, e})
            DestroyImmediate(x);
    }
}

TEST_F(AimingTest, GunTurnsTowardsTheTargetByAtMostItsSpeedPerTick) {
    struct Case {
        Vector3 target;     // the gun sits at (0, 1, 0) facing +z
        float rotateSpeed;  // radians per second
    };
    const float tick = Time::FixedDeltaTime();
    // The last target is (5, 5, 5) from the gun, about 0.955 radians off +z. With a 0.02 s tick,
    // 50 radians per second allows 1.0, so one tick closes it. The target straight behind has no
    // unique shortest turn, so only angles are checked, not the path.
    for (Case c : {Case{{0, 1, 10}, 2.0f},     // already facing it: no turn
                   Case{{10, 1, 0}, 2.0f},     // a quarter turn, limited
                   Case{{0, 1, -10}, 3.0f},    // straight behind
                   Case{{5, 6, 5}, 50.0f}}) {  // fast enough to reach it in one tick
        auto& data = MakeAsset<ShootingRealtimeData>("ShootingRealtimeData");
        data.targetPosition = c.target;
        Entity* gun = Make("Gun");
        gun->GetTransform().SetPosition({0, 1, 0});
        auto* attribute = gun->AddComponent<GunRotateAttribute>();
        attribute->shootingRealtimeData = &data;
        attribute->rotateSpeed = c.rotateSpeed;
        auto* rotate = gun->AddComponent<GunRotate>();
        rotate->gunRotateAttribute = attribute;
        std::vector<Vector3> forwards;
        // The gun is turned by this listener and not by itself. Reading the forward axis on both
        // sides of DoAction stores one before and after pair per tick, which is why the loop below
        // goes in steps of two.
        attribute->onUpdate.AddListener(rotate, [&] {
            const Vector3 before = gun->GetTransform().Forward();
            rotate->DoAction();
            forwards.push_back(before);
            forwards.push_back(gun->GetTransform().Forward());
        });
        Frames(30);
        // Two pairs at least, so that the checks below cannot pass on an empty or nearly empty
        // list.
        ASSERT_GE(forwards.size(), 4u);
        const Vector3 toTarget = c.target - Vector3(0, 1, 0);
        for (size_t i = 0; i < forwards.size(); i += 2) {
            const float turned = AngleBetween(forwards[i], forwards[i + 1]);
            const float leftBefore = AngleBetween(forwards[i], toTarget);
            EXPECT_LE(turned, c.rotateSpeed * tick + 1e-3f) << "tick " << i / 2;
            // Each tick turns by its full allowance or closes the gap.
            EXPECT_NEAR(turned, std::min(leftBefore, c.rotateSpeed * tick), 2e-3f)
                << "tick " << i / 2 << " target " << c.target.x << " " << c.target.z;
            EXPECT_NEAR(glm::length(forwards[i + 1]), 1.0f, 1e-4f);
        }
        const float left = AngleBetween(gun->GetTransform().Forward(), toTarget);
        const float allowance = c.rotateSpeed * tick * static_cast<float>(forwards.size() / 2);
        // The largest possible gap is half a turn, about 3.14 radians. Only when the total
        // allowance exceeds that must the gun have arrived, whatever its target; otherwise it may
        // still be on its way.
        if (allowance > 3.2f) {
            EXPECT_NEAR(left, 0.0f, 2e-3f);
        }
        DestroyImmediate(gun);
    }
}

TEST_F(AimingTest, NoTargetSourceRaisesNothing) {
    Entity* gun = Make("Gun");
    auto* attribute = gun->AddComponent<GunRotateAttribute>();
    attribute->rotateSpeed = 5.0f;
    int updates = 0;
    attribute->onUpdate.AddListener(attribute, [&] { ++updates; });
    Frames(10);
    EXPECT_EQ(updates, 0);
    auto& data = MakeAsset<ShootingRealtimeData>("ShootingRealtimeData");
    // The data is given to an attribute that is already running and updates begin, so the source
    // is looked up as it goes and not fixed at the start.
    attribute->shootingRealtimeData = &data;
    Frames(10);
    EXPECT_GT(updates, 0);
}

TEST_F(AimingTest, ShotsComeExactlyEveryRateAndInactiveSkipsThemKeepingTheTimer) {
    struct Case {
        float inactiveFrom, inactiveTo;  // seconds; equal: never inactive
        std::vector<double> expected;
    };
    const float rate = 0.5f;
    // In the second case the timer runs on while the gun is inactive from 0.7 to 1.2: the shot due
    // at 1.0 is dropped, and the next comes at 1.5, not 0.5 s after the gun is active again. In
    // the third, the shots at 0.5, 1.0 and 1.5 are lost and 2.0 is the first.
    for (const Case& c : {Case{0, 0, {0.5, 1.0, 1.5, 2.0}},
                          Case{0.7f, 1.2f, {0.5, 1.5, 2.0}},  // the shot at 1.0 is skipped
                          Case{0.0f, 1.7f, {2.0}}}) {
        auto& weapon = MakeWeapon(rate, 0.0f, Vector3(0.0f), BulletTemplate());
        Entity* e = Make("Gun");
        e->SetActive(false);
        auto* gun = e->AddComponent<GunShootAttribute>();
        gun->weaponSettings = &weapon;
        e->SetActive(true);
        std::vector<double> times;
        RecordShots(*gun, times);
        // Frames of 0.1 s land exactly on every wait's end. The timer starts on the gun's
        // first frame.
        engine.RunFrames(1, 0.1f);
        const double start = Time::TimeSinceStart();
        // 21 frames reach 2.1 s, just past the last expected shot at 2.0 and well short of the
        // next at 2.5.
        for (int frame = 1; frame <= 21; ++frame) {
            const double t = Time::TimeSinceStart() - start;
            // The flag is set before the frame runs. The slack of 1e-4 keeps summed rounding
            // errors from moving a limit such as 0.7 into the neighbouring frame.
            if (c.inactiveTo > c.inactiveFrom)
                gun->SetActive(!(t >= c.inactiveFrom - 1e-4 && t < c.inactiveTo - 1e-4));
            engine.RunFrames(1, 0.1f);
        }
        ASSERT_EQ(times.size(), c.expected.size()) << "inactive from " << c.inactiveFrom;
        for (size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i] - start, c.expected[i], 1e-3) << "shot " << i;
        DestroyImmediate(e);
    }
}

TEST_F(AimingTest, BulletsFlyAtTheTargetWithAOneSidedSpread) {
    struct Case {
        Vector3 spread;
    };
    for (Case c : {Case{{0, 0, 0}}, Case{{0.5f, 0.3f, 0}}}) {
        auto& data = MakeAsset<ShootingRealtimeData>("ShootingRealtimeData");
        data.targetPosition = {3, 1, 10};
        auto& weapon = MakeWeapon(1.0f, 0.0f, c.spread, BulletTemplate());
        Entity* gunEntity = Make("Gun");
        Entity* muzzle = Make("Muzzle", &gunEntity->GetTransform());
        muzzle->GetTransform().SetLocalPosition({0, 1, 1});
        auto* gun = gunEntity->AddComponent<GunShootAttribute>();
        gun->weaponSettings = &weapon;
        gun->shootingRealtimeData = &data;
        auto* shoot = gunEntity->AddComponent<ShootAction>();
        shoot->gunShootAttribute = gun;
        shoot->startShootPosition = &gunEntity->GetTransform();
        shoot->endShootPosition = &muzzle->GetTransform();
        // The direction runs from the start point at the gun's origin to the target, not from the
        // muzzle where the bullet appears. For (3, 1, 10) that is about (0.286, 0.095, 0.953).
        const Vector3 aim = glm::normalize(data.targetPosition - Vector3(0.0f));
        // The spread is random, so several shots are sampled. Each bullet is destroyed after its
        // checks, which keeps the count at one for the next shot.
        for (int shot = 0; shot < 6; ++shot) {
            shoot->DoAction();
            std::vector<Entity*> bullets;
            for (Entity* root : scene().RootEntities())
                if (root->GetComponent<BulletAttribute>())
                    bullets.push_back(root);
            ASSERT_EQ(bullets.size(), 1u);
            Entity* bullet = bullets.front();
            EXPECT_NEAR(glm::distance(bullet->GetTransform().Position(), Vector3(0, 1, 1)), 0.0f,
                        1e-5f);
            // Impulse / mass 1: the velocity is direction * force.
            const Vector3 v = bullet->GetComponent<Rigidbody>()->Velocity() / 10.0f;
            const Vector3 offset = v - aim;
            for (int axis = 0; axis < 3; ++axis) {
                // Spread is added on each axis from zero up to its limit, never below. The z limit
                // is 0 in both cases, so z must keep its value: the direction is not normalised
                // again after the spread is added.
                EXPECT_GE(offset[axis], -1e-4f) << "axis " << axis;
                EXPECT_LE(offset[axis], c.spread[axis] + 1e-4f) << "axis " << axis;
            }
            if (c.spread == Vector3(0.0f)) {
                EXPECT_NEAR(glm::length(offset), 0.0f, 1e-4f);
            }
            DestroyImmediate(bullet);
        }
        DestroyImmediate(gunEntity);
    }
}

TEST_F(AimingTest, GunWithoutAUsableBulletLogsOnceAndStopsFiring) {
    struct Case {
        bool templateWithoutBody;  // otherwise no template at all
        const char* error;
    };
    for (Case c : {Case{false, "ShootAction: the weapon settings have no bullet template"},
                   Case{true, "ShootAction: the bullet template has no rigid body"}}) {
        Entity* bullet = nullptr;
        if (c.templateWithoutBody) {
            bullet = Template("Bare bullet");
            bullet->AddComponent<BulletAttribute>();
        }
        auto& weapon = MakeWeapon(0.2f, 0.0f, Vector3(0.0f), bullet);
        Entity* e = Make("Gun");
        e->SetActive(false);
        auto* gun = e->AddComponent<GunShootAttribute>();
        gun->weaponSettings = &weapon;
        auto* shoot = e->AddComponent<ShootAction>();
        shoot->gunShootAttribute = gun;
        shoot->startShootPosition = &e->GetTransform();
        shoot->endShootPosition = &e->GetTransform();
        // This listener joins before the recording one, so the failing shot is made and also
        // counted.
        gun->onShoot.AddListener(shoot, [shoot] { shoot->DoAction(); });
        e->SetActive(true);
        std::vector<double> times;
        RecordShots(*gun, times);
        LogCapture log;
        // Three seconds at a shot every 0.2 s would give well over ten shots. A single recorded
        // shot and a single message show that the first failure stops the gun, not just the
        // message.
        engine.RunFrames(30, 0.1f);
        EXPECT_EQ(times.size(), 1u);
        EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{c.error});
        DestroyImmediate(e);
    }
}

TEST_F(AimingTest, GunWithoutWeaponSettingsNeverFires) {
    Entity* e = Make("Gun");
    auto* gun = e->AddComponent<GunShootAttribute>();
    std::vector<double> times;
    RecordShots(*gun, times);
    // Three seconds pass without a shot or a crash: missing settings leave the gun silent.
    engine.RunFrames(30, 0.1f);
    EXPECT_TRUE(times.empty());
}

TEST_F(AimingTest, TargetMarkerFollowsTheTargetAndEndsWithoutData) {
    auto& data = MakeAsset<ShootingRealtimeData>("ShootingRealtimeData");
    Entity* marker = Make("Marker");
    Entity* e = Make("Mover");
    e->SetActive(false);
    auto* move = e->AddComponent<MoveTargetToHitPoint>();
    move->shootingRealtimeData = &data;
    move->targetObject = marker;
    e->SetActive(true);
    move->StartAction();
    // The target is set after the action has started, so the marker must read the data while it
    // runs and not only once at the start.
    data.targetPosition = {1, 2, 3};
    Frames(1);
    EXPECT_EQ(marker->GetTransform().Position(), Vector3(1, 2, 3));
    int completed = 0;
    move->onComplete.AddListener(move, [&] { ++completed; });
    // Losing the data ends the action and raises onComplete once, instead of leaving the marker's
    // action running with nothing to follow.
    move->shootingRealtimeData = nullptr;
    Frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(move->IsCompleted() || !move->IsActive());
}

TEST_F(AimingTest, PooledBulletsComeBackAndAreReusedFromTheMuzzle) {
    Entity* pooled = BulletTemplate();
    pooled->AddComponent<PooledBullet>()->seconds = 0.5f;
    auto& weapon = MakeWeapon(1.0f, 0.0f, Vector3(0.0f), pooled);
    auto& data = MakeAsset<ShootingRealtimeData>("ShootingRealtimeData");
    data.targetPosition = {0, 0, 10};
    Entity* gunEntity = Make("Gun");
    auto* gun = gunEntity->AddComponent<GunShootAttribute>();
    gun->weaponSettings = &weapon;
    gun->shootingRealtimeData = &data;
    auto* shoot = gunEntity->AddComponent<ShootAction>();
    shoot->gunShootAttribute = gun;
    shoot->startShootPosition = &gunEntity->GetTransform();
    shoot->endShootPosition = &gunEntity->GetTransform();
    // Parked bullets remain roots of the scene, so bullets in play are those not marked idle. A
    // bullet without PooledBullet counts as in play for as long as it exists.
    auto liveBullets = [&] {
        std::vector<Entity*> out;
        for (Entity* root : scene().RootEntities())
            if (root->GetComponent<BulletAttribute>() &&
                !(root->GetComponent<PooledBullet>() &&
                  root->GetComponent<PooledBullet>()->IsIdle()))
                out.push_back(root);
        return out;
    };
    shoot->DoAction();
    ASSERT_EQ(liveBullets().size(), 1u);
    Entity* first = liveBullets()[0];
    // Its time up, it is parked out of play, not destroyed; the next shot takes it again.
    engine.RunFrames(7, 0.1f);
    EXPECT_TRUE(liveBullets().empty());
    Ref<Entity> kept(first);
    EXPECT_TRUE(kept);
    EXPECT_LT(first->GetTransform().Position().y, -100.0f);
    // The count is static, so exactly 1 presumes a pool that was empty when the test began.
    EXPECT_EQ(BulletPool::IdleCount(), 1);
    shoot->DoAction();
    ASSERT_EQ(liveBullets().size(), 1u);
    EXPECT_EQ(liveBullets()[0], first);
    EXPECT_NEAR(glm::distance(first->GetTransform().Position(), Vector3(0.0f)), 0.0f, 1e-5f);
    // Velocity left over from the first flight would add to the new impulse and give (0, 0, 20)
    // instead of 10.
    EXPECT_NEAR(glm::distance(first->GetComponent<Rigidbody>()->Velocity(), Vector3(0, 0, 10)),
                0.0f, 1e-3f)
        << "a reused bullet starts from rest";
    // A hit hands it back at once; two shots in flight are two bullets.
    auto* release = gunEntity->AddComponent<ReleaseBullet>();
    release->DoAction(Ref<Entity>(first));
    EXPECT_TRUE(liveBullets().empty());
    // The first of these shots can take the released bullet, but the second finds the pool empty
    // and needs a new one, hence two in play.
    shoot->DoAction();
    shoot->DoAction();
    EXPECT_EQ(liveBullets().size(), 2u);
    // Without PooledBullet a released bullet is destroyed.
    Entity* plain = Instantiate(*BulletTemplate());
    Ref<Entity> plainRef(plain);
    release->DoAction(plainRef);
    Frames(1);
    EXPECT_FALSE(plainRef);
}

TEST_F(AimingTest, JoystickUsageRaisesTheDeflectionEveryTickWhileActiveAndKnown) {
    struct Case {
        bool joystickInScene;
        bool findOnAwake;
        bool active;
        bool expectEvents;
    };
    // A stick in the scene is not enough: with the search switched off the attribute does not know
    // it and stays silent. Nor does a known stick speak while the attribute is inactive, and
    // searching an empty scene raises nothing.
    for (Case c : {Case{true, true, true, true}, Case{true, false, true, false},
                   Case{true, true, false, false}, Case{false, true, true, false}}) {
        Entity* stickEntity = nullptr;
        if (c.joystickInScene) {
            stickEntity = Make("Stick");
            auto* stick = stickEntity->AddComponent<input::JoystickAttribute>();
            stick->horizontal = 0.5f;
            stick->vertical = -1.0f;
        }
        Entity* e = Make("Usage");
        // The search happens when the component wakes, so the entity is kept inactive until both
        // flags are set.
        e->SetActive(false);
        auto* usage = e->AddComponent<JoystickUsageAttribute>();
        usage->findJoystickOnAwake = c.findOnAwake;
        usage->active = c.active;
        e->SetActive(true);
        std::vector<Vector2> seen;
        usage->onFixedUpdate.AddListener(usage, [&](const Vector2& v) { seen.push_back(v); });
        engine.RunFrames(5, Time::FixedDeltaTime());
        if (c.expectEvents) {
            ASSERT_EQ(seen.size(), 5u);
            EXPECT_EQ(seen.back(), Vector2(0.5f, -1.0f));
        } else {
            EXPECT_TRUE(seen.empty()) << c.joystickInScene << c.findOnAwake << c.active;
        }
        // Found later from the scene, it speaks from then on.
        if (c.joystickInScene && !c.findOnAwake) {
            usage->FindJoystick();
            engine.RunFrames(2, Time::FixedDeltaTime());
            // Nothing was heard before the search, so these two events come from the two ticks run
            // after it.
            EXPECT_EQ(seen.size(), 2u);
        }
        DestroyImmediate(e);
        // The stick must go too, since the last case needs a scene in which no stick can be found.
        if (stickEntity)
            DestroyImmediate(stickEntity);
    }
}

TEST_F(AimingTest, TheInputListenerPassesTheFingersMovementEveryTickWhileEnabled) {
    const float tick = Time::FixedDeltaTime();
    Entity* e = Make("Input");
    auto* listener = e->AddComponent<InputListenerAttribute>();
    EXPECT_TRUE(listener->mainInput->Player().enabled()) << "on with its component";
    std::vector<Vector2> heard;
    listener->onGetTouchDelta.AddListener(listener, [&](const Vector2& v) { heard.push_back(v); });

    // The engine reads input after the frame's physics: a frame's finger movement reaches
    // the ticks of the next one.
    InputFeed::TouchBegin(0, {100, 100});
    engine.RunFrames(1, tick);
    InputFeed::TouchMove(0, {110, 105});
    engine.RunFrames(1, tick);
    InputFeed::TouchMove(0, {113, 105});
    engine.RunFrames(1, tick);
    engine.RunFrames(2, tick);  // the finger rests
    // One entry per frame: the first tick runs before the touch is read, the second hears the
    // touch that has only begun, the third gets (100, 100) to (110, 105), the fourth the 3 pixels
    // to the right, and the fifth the resting finger.
    EXPECT_EQ(heard, (std::vector<Vector2>{{0, 0}, {0, 0}, {10, 5}, {3, 0}, {0, 0}}));

    // A frame of two ticks reads the same movement twice.
    InputFeed::TouchMove(0, {120, 100});
    engine.RunFrames(1, tick);
    // The frame just run heard the resting finger. Its own move, from (113, 105) to (120, 100), is
    // still waiting for the next frame's ticks, so the list is emptied first.
    heard.clear();
    InputFeed::TouchMove(0, {127, 95});
    engine.RunFrames(1, 2 * tick);
    EXPECT_EQ(heard, (std::vector<Vector2>{{7, -5}, {7, -5}}));

    // Disabled, its input is off and it says nothing; enabled again, both come back.
    listener->SetEnabled(false);
    EXPECT_FALSE(listener->mainInput->Player().enabled());
    heard.clear();
    InputFeed::TouchMove(0, {150, 100});
    // Two frames are enough for the move to (150, 100) to be read and used up while the listener
    // is off.
    engine.RunFrames(2, tick);
    EXPECT_TRUE(heard.empty());
    listener->SetEnabled(true);
    EXPECT_TRUE(listener->mainInput->Player().enabled());
    InputFeed::TouchMove(0, {160, 110});
    engine.RunFrames(2, tick);
    // The delta is (10, 10), counted from (150, 100), so movement made while the listener was off
    // is not handed over later. The leading zero is the usual one-frame delay.
    EXPECT_EQ(heard, (std::vector<Vector2>{{0, 0}, {10, 10}}));
    // The feed is static, so the finger is lifted to keep the touch from reaching into a later
    // test.
    InputFeed::TouchEnd(0, {160, 110});
}

}  // namespace
}  // namespace ck::road_shooter::test
