#include <gtest/gtest.h>

#include "engine/camera_rig/camera_brain.hpp"
#include "engine/camera_rig/virtual_camera.hpp"
#include "engine/math/rotation.hpp"
#include "engine/render/camera.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::test {
namespace {

class CameraRigTest : public EngineTest {
  protected:
    void SetUp() override {
        Entity* e = Make("Main Camera");
        e->SetTag("MainCamera");
        camera = e->AddComponent<Camera>();
        brain = e->AddComponent<CameraBrain>();
        brain->defaultBlendTime = 0;  // cuts unless a test wants a blend
    }
    VirtualCamera* Vcam(const char* name, int priority, const Vector3& position) {
        Entity* e = Make(name);
        e->GetTransform().SetPosition(position);
        auto* v = e->AddComponent<VirtualCamera>();
        v->priority = priority;
        return v;
    }
    Vector3 Seen() const { return camera->GetTransform().Position(); }

    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(CameraRigTest, TheHighestPriorityDrivesTheCamera) {
    VirtualCamera* build = Vcam("Build", 11, {0, 10, -10});
    VirtualCamera* car = Vcam("Car", 9, {5, 2, -4});
    car->lens.fieldOfView = 40;
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), build);
    EXPECT_VEC_NEAR(Seen(), Vector3(0, 10, -10), 1e-6f);
    EXPECT_TRUE(build->IsLive());
    EXPECT_FALSE(car->IsLive());

    // Swapping priorities switches the view at the next frame.
    build->SetPriority(9);
    car->SetPriority(11);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), car);
    EXPECT_VEC_NEAR(Seen(), Vector3(5, 2, -4), 1e-6f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40);

    // A priority written straight into the field counts too.
    build->priority = 20;
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), build);

    // A disabled camera is out of the running.
    build->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), car);
}

TEST_F(CameraRigTest, TiesGoToTheMostRecentlyEnabledOrRaised) {
    VirtualCamera* a = Vcam("A", 10, {1, 0, 0});
    VirtualCamera* b = Vcam("B", 10, {2, 0, 0});
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    a->SetPriority(10);  // the same value is no change
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    a->SetPriority(9);
    a->SetPriority(10);  // back to equal, and the latest to get there
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    b->GetEntity().SetActive(false);
    b->GetEntity().SetActive(true);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
}

TEST_F(CameraRigTest, FollowBodyKeepsItsOffsetFromTheTarget) {
    Entity* car = Make("Car");
    car->GetTransform().SetPosition({3, 0, 0});
    VirtualCamera* v = Vcam("Chase", 10, {0, 0, 0});
    v->follow = &car->GetTransform();
    v->lookAt = &car->GetTransform();
    auto* body = v->GetEntity().AddComponent<FollowBody>();
    body->followOffset = {0, 2, -6};
    EXPECT_EQ(v->GetFollowBody(), body);
    Frames(1);
    EXPECT_VEC_NEAR(Seen(), Vector3(3, 2, -6), 1e-5f);
    // Looking at the car from above and behind.
    EXPECT_VEC_NEAR(camera->GetTransform().Forward(), glm::normalize(Vector3(0, -2, 6)), 1e-5f);

    car->GetTransform().SetPosition({3, 0, 20});
    Frames(1);
    EXPECT_VEC_NEAR(Seen(), Vector3(3, 2, 14), 1e-5f);

    // The offset turns with the car when bound to it.
    body->bindingMode = BindingMode::LockToTarget;
    car->GetTransform().SetRotation(Euler(0, 90, 0));  // facing +x: behind is -x
    Frames(1);
    EXPECT_VEC_NEAR(Seen(), Vector3(-3, 2, 20), 1e-4f);

    // Changing the offset moves the camera; damping makes it catch up over time.
    body->bindingMode = BindingMode::WorldSpace;
    body->damping = {1, 1, 1};
    body->SetFollowOffset({0, 10, 0});
    Frames(1);
    Vector3 early = Seen();
    EXPECT_GT(glm::length(early - Vector3(3, 10, 20)), 1.0f);
    Frames(120);
    EXPECT_VEC_NEAR(Seen(), Vector3(3, 10, 20), 1e-2f);
}

TEST_F(CameraRigTest, BlendsMoveFromTheOldViewToTheNew) {
    brain->defaultBlendTime = 1;
    brain->defaultBlendStyle = BlendStyle::Linear;
    VirtualCamera* a = Vcam("A", 10, {0, 0, 0});
    VirtualCamera* b = Vcam("B", 5, {10, 0, 0});
    a->lens.fieldOfView = 60;
    b->lens.fieldOfView = 30;
    Frames(1);
    EXPECT_FALSE(brain->IsBlending()) << "the first camera is cut to";
    b->SetPriority(20);
    Frames(1);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_EQ(brain->BlendingFrom(), a);
    EXPECT_VEC_NEAR(Seen(), Vector3(0, 0, 0), 1e-5f);
    Frames(30);  // half a second in
    EXPECT_VEC_NEAR(Seen(), Vector3(5, 0, 0), 1e-3f);
    EXPECT_NEAR(camera->fieldOfView, 45, 1e-2f);
    EXPECT_TRUE(a->IsLive());
    Frames(31);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_VEC_NEAR(Seen(), Vector3(10, 0, 0), 1e-5f);
    EXPECT_FALSE(a->IsLive());

    // Switching back mid-blend starts from where the view is.
    a->SetPriority(30);
    Frames(31);
    Vector3 mid = Seen();
    b->SetPriority(40);
    Frames(1);
    EXPECT_VEC_NEAR(Seen(), mid, 1e-4f);
    Frames(61);
    EXPECT_VEC_NEAR(Seen(), Vector3(10, 0, 0), 1e-5f);
}

TEST_F(CameraRigTest, WithoutAVirtualCameraTheViewStays) {
    camera->GetTransform().SetPosition({1, 2, 3});
    Frames(2);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    EXPECT_VEC_NEAR(Seen(), Vector3(1, 2, 3), 0);
}

}  // namespace
}  // namespace ck::test
