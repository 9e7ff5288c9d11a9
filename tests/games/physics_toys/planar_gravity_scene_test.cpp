// Scene test: planar_gravity, loaded from assets/ and played headless. The bot drops crates
// in space around the planets and makes the walker jump; everything ends up standing
// upright on some planet's surface, and the walker has walked round its planet.
#include <cmath>

#include "engine/physics/rigidbody.hpp"
#include "games/physics_toys/planar_gravity/planar_gravity.hpp"
#include "games/physics_toys/scene/planet_pieces.hpp"
#include "tests/games/physics_toys/scene_fixture.hpp"

namespace ck::physics_toys::test {
namespace {

class PlanarGravitySceneTest : public ToySceneTest {
  protected:
    // The nearest planet's surface distance and how upright the body stands on it (1 is
    // straight up).
    void OnPlanet(Transform& body, float& height, float& upright) {
        height = 1e9f;
        for (AttractorAttribute* a : engine.FindObjectsOfType<AttractorAttribute>()) {
            const Vector3 c = a->GetTransform().Position();
            const float r = a->GetTransform().LossyScale().x * 0.5f;
            const float h = glm::distance(body.Position(), c) - r;
            if (h < height) {
                height = h;
                upright = glm::dot(body.Up(), glm::normalize(body.Position() - c));
            }
        }
    }
};

TEST_F(PlanarGravitySceneTest, CratesAndTheWalkerSettleUprightOnThePlanets) {
    ASSERT_NO_FATAL_FAILURE(Load("physics_toys/planar_gravity"));
    auto* system = engine.FindObjectOfType<PlanarGravitySystem>();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->Attractors().size(), 3u);
    const std::size_t startBodies = system->Attractives().size();
    Entity* walker = engine.Find("Walker");
    ASSERT_NE(walker, nullptr);
    const Vector3 home = engine.Find("Planets/Home")->GetTransform().Position();
    const Vector3 start = walker->GetTransform().Position() - home;
    auto* legs = walker->GetComponent<PlanetWalker>();
    int jumps = 0;
    legs->onJump.AddListener(legs, [&] { ++jumps; });

    // Three crates inside the glows, then the jump button (twice).
    Play({Tap(0.5, ScreenOf({-1.0f, 0.5f, 0})), Tap(0.9, ScreenOf({2.6f, 4.3f, 0})),
          Tap(1.3, ScreenOf({-2.3f, 6.6f, 0})), Tap(4.0, {360, 110}), Tap(7.0, {360, 110})});
    RunTo(12.0);
    EXPECT_EQ(system->Attractives().size(), startBodies + 3) << "each dropped crate is pulled";
    for (AttractiveAttribute* body : engine.FindObjectsOfType<AttractiveAttribute>()) {
        float height = 0, upright = 0;
        OnPlanet(body->GetTransform(), height, upright);
        SCOPED_TRACE(body->GetEntity().GetName());
        EXPECT_LT(height, 1.3f) << "resting on a surface (or on a crate on it)";
        EXPECT_GT(upright, 0.95f) << "standing upright";
        EXPECT_LT(std::abs(body->GetTransform().Position().z), 0.06f) << "in the plane";
    }
    const Vector3 now = walker->GetTransform().Position() - home;
    const float turned =
        std::acos(std::clamp(glm::dot(glm::normalize(now), glm::normalize(start)), -1.0f, 1.0f));
    EXPECT_GT(turned, 0.5f) << "the walker walked round";
    EXPECT_EQ(jumps, 2);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

}  // namespace
}  // namespace ck::physics_toys::test
