// Guns turning towards the shooting target at their speed, on the manual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "games/road_shooter/actions/gun_actions.hpp"
#include "tests/games/road_shooter/road_shooter_fixture.hpp"

namespace ck::road_shooter::test {
namespace {

float AngleBetween(Vector3 a, Vector3 b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

class AimingTest : public RoadShooterTest {};

TEST_F(AimingTest, GunTurnsTowardsTheTargetByAtMostItsSpeedPerTick) {
    struct Case {
        Vector3 target;     // the gun sits at (0, 1, 0) facing +z
        float rotateSpeed;  // radians per second
    };
    const float tick = Time::FixedDeltaTime();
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
        attribute->onUpdate.AddListener(rotate, [&] {
            const Vector3 before = gun->GetTransform().Forward();
            rotate->DoAction();
            forwards.push_back(before);
            forwards.push_back(gun->GetTransform().Forward());
        });
        Frames(30);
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
        if (allowance > 3.2f)
            EXPECT_NEAR(left, 0.0f, 2e-3f);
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
    attribute->shootingRealtimeData = &data;
    Frames(10);
    EXPECT_GT(updates, 0);
}

}  // namespace
}  // namespace ck::road_shooter::test
