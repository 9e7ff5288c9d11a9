// Planar gravity: the pull of gravity × step ÷ distance inside the radius, the upright turn,
// and the switches that turn either off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/rotation.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "games/physics_toys/planar_gravity/planar_gravity.hpp"
#include "tests/games/physics_toys/physics_toys_fixture.hpp"

namespace ck::physics_toys::test {
namespace {

// Checks how a gravity system pulls crates towards planets and turns them upright, using bodies
// built in code and stepped by hand. The system gathers the bodies that exist when it is created,
// so planets and crates come first and the system last, unless a test is about joining late. The
// force is not read directly: it is worked out from the velocity a crate gains in a single step
// from rest. The last test instead lets a crate fall and come to rest over many steps.
class PlanarGravityTest : public PhysicsToysTest {
  protected:
    AttractorAttribute* Planet(const Vector3& at) {
        Entity* e = Make("Planet");
        e->GetTransform().SetPosition(at);
        return e->AddComponent<AttractorAttribute>();
    }
    AttractiveAttribute* Crate(const Vector3& at, bool autoRotate = true, bool attractive = true) {
        // Both flags are set before the batch ends, so the component starts with them in place.
        // That matters for autoRotate, which decides whether the rigid body gets rotation
        // constraints.
        scene().BeginBatch();
        Entity* e = Make("Crate");
        e->GetTransform().SetPosition(at);
        e->AddComponent<SphereCollider>()->radius = 0.1f;
        e->AddComponent<Rigidbody>()->angularDrag = 0.0f;
        auto* a = e->AddComponent<AttractiveAttribute>();
        a->autoRotate = autoRotate;
        a->isAttractive = attractive;
        scene().EndBatch();
        return a;
    }
    PlanarGravitySystem* System() {
        return Make("Planar Gravity")->AddComponent<PlanarGravitySystem>();
    }
    // Velocity after one physics step, started at rest: force × step ÷ mass.
    static Vector3 Pull(const AttractiveAttribute& a) {
        // A crate pulled by 2 towards -x gains -0.04 in one 0.02 step, and -0.04 / 0.02 gives -2
        // back. After more steps the velocity has added up and this no longer reads as a force.
        return a.GetRigidbody().Velocity() / kStep;
    }
};

TEST_F(PlanarGravityTest, ThePullWeakensWithDistanceAndStopsPastTheRadius) {
    struct Case {
        float distance;
        float force;
    };
    // The forces follow 20 / distance: 20 / 10 = 2, 20 / 100 = 0.2 and 20 / 4 = 5. At 100 the pull
    // still acts, at 100.5 it is cut to zero rather than fading.
    const std::vector<Case> cases = {{10.0f, 2.0f}, {100.0f, 0.2f}, {100.5f, 0.0f}, {4.0f, 5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance));
        AttractorAttribute* planet = Planet({0, 0, 0});
        AttractiveAttribute* crate = Crate({c.distance, 0, 0});
        PlanarGravitySystem* system = System();
        Steps(1);
        const Vector3 pull = Pull(*crate);
        EXPECT_NEAR(pull.x, -c.force, 1e-3f);
        EXPECT_NEAR(pull.y, 0.0f, 1e-4f);
        // All three go before the next case; a planet left behind would add its pull to the next
        // crate's.
        for (Component* x : std::vector<Component*>{planet, crate, system})
            DestroyImmediate(&x->GetEntity());
    }
}

TEST_F(PlanarGravityTest, TheBodyLeavesTheEnginesGravityAndFreezesTurningAboutXAndZ) {
    AttractiveAttribute* turning = Crate({0, 5, 0});
    AttractiveAttribute* free = Crate({3, 5, 0}, false);
    EXPECT_FALSE(turning->GetRigidbody().useGravity);
    EXPECT_EQ(static_cast<int>(turning->GetRigidbody().constraints), 80);
    // Constraints come only with autoRotate: the crate made without it keeps a freely turning
    // body.
    EXPECT_EQ(free->GetRigidbody().constraints, RigidbodyConstraints::None);
    Steps(20);
    EXPECT_NEAR(turning->GetTransform().Position().y, 5.0f, 1e-5f) << "nothing pulls it";
}

TEST_F(PlanarGravityTest, TwoAttractorsPullInTheSameTick) {
    // At distance 10 the first planet pulls with 2 along -x, at distance 20 the second pulls with
    // 1 along +y. The pulls add up instead of the nearest one winning.
    Planet({-10, 0, 0});
    Planet({0, 20, 0});
    AttractiveAttribute* crate = Crate({0, 0, 0}, false);
    System();
    Steps(1);
    const Vector3 pull = Pull(*crate);
    EXPECT_NEAR(pull.x, -2.0f, 1e-3f);
    EXPECT_NEAR(pull.y, 1.0f, 1e-3f);
}

TEST_F(PlanarGravityTest, AnAttractorThatDoesNotAttractNeitherPullsNorTurns) {
    Planet({0, 0, 0})->attract = false;
    // The crate has both of its own flags on, so the planet's flag alone must stop both effects. A
    // turn would bring its up axis to +x and the dot product to 0.
    AttractiveAttribute* crate = Crate({5, 0, 0});
    System();
    Steps(3);
    EXPECT_EQ(crate->GetRigidbody().Velocity(), Vector3(0.0f));
    EXPECT_NEAR(glm::dot(crate->GetTransform().Up(), Vector3(0, 1, 0)), 1.0f, 1e-5f);
}

TEST_F(PlanarGravityTest, ABodyThatIsNotAttractiveIsStillTurnedUpright) {
    Planet({0, 0, 0});
    AttractiveAttribute* crate = Crate({5, 0, 0}, true, false);
    System();
    Steps(1);
    EXPECT_EQ(crate->GetRigidbody().Velocity(), Vector3(0.0f));
    const Vector3 up = crate->GetTransform().Up();
    EXPECT_NEAR(up.x, 1.0f, 1e-4f) << "its up axis points away from the centre";
}

TEST_F(PlanarGravityTest, TheTurnIsShortestAndKeepsTheHeadingThenStaysPut) {
    Planet({0, 0, 0});
    // Without a pull the crate stays at (0, 0, 6), so the upright direction remains +z for the
    // whole test.
    AttractiveAttribute* crate = Crate({0, 0, 6}, true, false);
    // Turned 30 degrees about its up axis first: the turn upright keeps that heading.
    const Quaternion heading = AngleAxis(30.0f, Vector3(0, 1, 0));
    crate->GetTransform().SetRotation(heading);
    System();
    Steps(1);
    // The shortest turn is applied on the left, in world space after the heading. The absolute dot
    // product below is needed because q and -q are the same rotation.
    const Quaternion expected =
        FromToRotation(heading * Vector3(0, 1, 0), Vector3(0, 0, 1)) * heading;
    const Quaternion got = crate->GetTransform().Rotation();
    EXPECT_NEAR(std::abs(glm::dot(got, expected)), 1.0f, 1e-5f);
    Steps(10);
    EXPECT_NEAR(std::abs(glm::dot(crate->GetTransform().Rotation(), got)), 1.0f, 1e-5f)
        << "upright bodies stay unrotated";
}

TEST_F(PlanarGravityTest, ABodyAtTheCentreIsNeitherPulledNorTurned) {
    Planet({0, 0, 0});
    AttractiveAttribute* crate = Crate({0, 0, 0});
    // At distance zero there is no direction away from the centre and nothing to divide by. The 40
    // degree tilt makes an unwanted turn visible.
    crate->GetTransform().SetRotation(AngleAxis(40.0f, Vector3(1, 0, 0)));
    const Quaternion before = crate->GetTransform().Rotation();
    System();
    Steps(1);
    EXPECT_EQ(crate->GetRigidbody().Velocity(), Vector3(0.0f));
    EXPECT_NEAR(std::abs(glm::dot(crate->GetTransform().Rotation(), before)), 1.0f, 1e-6f);
}

TEST_F(PlanarGravityTest, BodiesMadeLaterJoinOnlyAfterRefresh) {
    Planet({0, 0, 0});
    PlanarGravitySystem* system = System();
    AttractiveAttribute* late = Crate({10, 0, 0}, false);
    Steps(1);
    EXPECT_EQ(late->GetRigidbody().Velocity(), Vector3(0.0f));
    system->Refresh();
    Steps(1);
    EXPECT_LT(late->GetRigidbody().Velocity().x, 0.0f);
}

TEST_F(PlanarGravityTest, ACrateOnAPlanetSettlesOnItsSurfaceUpright) {
    Entity* planet = Make("Planet");
    planet->AddComponent<SphereCollider>()->radius = 3.0f;
    auto* attractor = planet->AddComponent<AttractorAttribute>();
    attractor->gravity = 3000.0f;
    attractor->gravityRadius = 20.0f;
    scene().BeginBatch();
    Entity* e = Make("Crate");
    e->GetTransform().SetPosition({6, 2, 0});
    e->AddComponent<BoxCollider>()->size = {0.6f, 0.6f, 0.6f};
    e->AddComponent<Rigidbody>();
    auto* crate = e->AddComponent<AttractiveAttribute>();
    scene().EndBatch();
    System();
    Steps(400);
    const Vector3 at = e->GetTransform().Position();
    // The planet's radius of 3 plus half the 0.6 box gives 3.3 from centre to centre once the
    // crate lies flat on the surface.
    EXPECT_NEAR(glm::length(at), 3.3f, 0.1f);
    EXPECT_GT(glm::dot(crate->GetTransform().Up(), glm::normalize(at)), 0.99f);
}

}  // namespace
}  // namespace ck::physics_toys::test
