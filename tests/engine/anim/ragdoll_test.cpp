#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/ragdoll.hpp"
#include "engine/math/rotation.hpp"
#include "engine/physics/joint.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

class RagdollTest : public EngineTest {
  protected:
    void Steps(int n) { Frames(n, 0.02f); }
    void Ground() {
        Entity* e = Make("Ground");
        e->GetTransform().SetPosition({0, -0.5f, 0});
        e->AddComponent<BoxCollider>()->size = {100, 1, 100};
    }
};

TEST_F(RagdollTest, ElevenBodiesTenJointsStartFromTheBonesPoseAndFallInOnePiece) {
    Ground();
    Entity* doll = Make("Ragdoll");
    doll->GetTransform().SetPosition({0, 1.2f, 0});
    auto* ragdoll = doll->AddComponent<Ragdoll>();
    // A pose written onto the bones right after waking is the one the bodies start from.
    Transform* arm = doll->GetTransform().Find("root/Hips/Spine/Chest/lShoulder/lArm");
    ASSERT_NE(arm, nullptr);
    arm->SetLocalRotation(Euler(0, 0, -90));
    Vector3 elbowBefore = arm->Find("lForearm")->Position();
    ragdoll->Launch({0, 0, 4});
    Steps(1);
    ASSERT_EQ(ragdoll->Bodies().size(), 11u);
    ASSERT_EQ(ragdoll->Joints().size(), 10u);
    Vector3 moved = arm->Find("lForearm")->Position() - elbowBefore;
    EXPECT_LT(std::hypot(moved.x, moved.y), 0.02f);  // the launch carries it along z
    EXPECT_GT(ragdoll->Bodies()[0]->Velocity().z, 3.0f);

    Steps(150);
    // It lies on the ground, limbs still joined, nothing flew off or sank.
    for (const Ref<Rigidbody>& b : ragdoll->Bodies()) {
        Vector3 p = b->GetTransform().Position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_GT(p.y, -0.05f);
        EXPECT_LT(p.y, 0.6f);
    }
    for (const Ref<Joint>& j : ragdoll->Joints())
        EXPECT_TRUE(j->IsFormed());
    Transform* hips = doll->GetTransform().Find("root/Hips");
    Transform* head = doll->GetTransform().Find("root/Hips/Spine/Chest/Neck/Head");
    float spread = glm::length(head->Position() - hips->Position());
    EXPECT_GT(spread, 0.4f);
    EXPECT_LT(spread, 0.8f);
    EXPECT_GT(hips->Position().z, 0.5f);  // carried forward by the launch
    // The bones follow their bodies.
    EXPECT_LT(glm::length(hips->Position() - ragdoll->Bodies()[0]->GetTransform().Position()),
              1e-4f);
}

}  // namespace
}  // namespace ck::test
