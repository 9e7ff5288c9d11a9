#include <gtest/gtest.h>

#include "engine/core/errors.hpp"

#include "engine/math/rotation.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::test {
namespace {

class CameraTest : public EngineTest {
  protected:
    Camera* MakeCamera(const Vector3& position, const Quaternion& rotation = QuaternionIdentity,
                       const std::string& tag = "MainCamera") {
        Entity* e = Make("Camera");
        e->SetTag(tag);
        e->GetTransform().SetPositionAndRotation(position, rotation);
        return e->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, HeadlessScreenIs1280By720) {
    EXPECT_EQ(Screen::Width(), 1280);
    EXPECT_EQ(Screen::Height(), 720);
    Screen::SetResolution(800, 600);
    EXPECT_EQ(Screen::Size(), Vector2(800, 600));
    EXPECT_THROW(Screen::SetResolution(0, 600), ArgumentOutOfRangeError);
}

// Worked by hand: tan(30 deg) = 0.5773503, aspect 1280/720 = 1.7777778, so a corner ray runs
// along (1.0264005, 0.5773503, 1) in camera space and starts 0.3 of that from the camera.
TEST_F(CameraTest, PerspectiveScreenPointRays) {
    Camera* cam = MakeCamera({0, 1, -10});
    struct Case {
        Vector2 screen;
        Vector3 origin;
        Vector3 direction;
    } cases[] = {
        {{640, 360}, {0, 1, -9.7f}, {0, 0, 1}},
        {{1280, 720}, {0.3079201f, 1.1732051f, -9.7f}, {0.6643638f, 0.3737047f, 0.6472755f}},
        {{0, 180}, {-0.3079201f, 0.9133975f, -9.7f}, {-0.7021530f, -0.1974805f, 0.6840926f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "screen " << c.screen.x << ", " << c.screen.y);
        Ray ray = cam->ScreenPointToRay(c.screen);
        EXPECT_VEC_NEAR(ray.origin, c.origin, 1e-5f);
        EXPECT_VEC_NEAR(ray.direction, c.direction, 1e-5f);
    }
}

// A camera turned to look along +x: its right is -z. Orthographic size 5 gives a view
// 10 high and 17.777778 wide; the top-left pixel lies 8.888889 to the left and 5 up.
TEST_F(CameraTest, OrthographicScreenPointRays) {
    Camera* cam = MakeCamera({2, 3, -10}, Euler(0, 90, 0));
    cam->orthographic = true;
    Ray corner = cam->ScreenPointToRay(Vector2(0, 720));
    EXPECT_VEC_NEAR(corner.origin, Vector3(2.3f, 8.0f, -1.1111111f), 1e-5f);
    EXPECT_VEC_NEAR(corner.direction, Vector3(1, 0, 0), 1e-6f);
    Ray center = cam->ScreenPointToRay(Vector2(640, 360));
    EXPECT_VEC_NEAR(center.origin, Vector3(2.3f, 3.0f, -10.0f), 1e-5f);
    EXPECT_VEC_NEAR(center.direction, Vector3(1, 0, 0), 1e-6f);
}

TEST_F(CameraTest, ScreenAndWorldPointsConvertBothWays) {
    Camera* cam = MakeCamera({0, 1, -10});
    // z is the depth in front of the camera.
    Vector3 world = cam->ScreenToWorldPoint({1280, 720, 10});
    EXPECT_VEC_NEAR(world, Vector3(10.264005f, 6.7735027f, 0.0f), 1e-4f);
    EXPECT_VEC_NEAR(cam->WorldToScreenPoint(world), Vector3(1280, 720, 10), 1e-3f);
    // Depth 0 is the camera's own position for a perspective camera.
    EXPECT_VEC_NEAR(cam->ScreenToWorldPoint({100, 200, 0}), Vector3(0, 1, -10), 1e-6f);
    // Behind the camera the depth comes back negative.
    EXPECT_LT(cam->WorldToScreenPoint({0, 1, -20}).z, 0.0f);
    EXPECT_VEC_NEAR(cam->WorldToViewportPoint({0, 1, 5}), Vector3(0.5f, 0.5f, 15.0f), 1e-6f);

    cam->orthographic = true;
    // Orthographic depth 0 lands in the camera plane, offset by the view size.
    EXPECT_VEC_NEAR(cam->ScreenToWorldPoint({1280, 360, 0}), Vector3(8.888889f, 1, -10), 1e-4f);
    EXPECT_VEC_NEAR(cam->ViewportToWorldPoint({0.5f, 1.0f, 3.0f}), Vector3(0, 6, -7), 1e-5f);
}

TEST_F(CameraTest, ViewportRectPlacesTheCameraOnTheScreen) {
    Camera* cam = MakeCamera({0, 0, 0});
    cam->rect = Rect(0.5f, 0.0f, 0.5f, 1.0f);
    cam->fieldOfView = 90;  // tan(45 deg) = 1
    EXPECT_EQ(cam->PixelRect(), Rect(640, 0, 640, 720));
    EXPECT_FLOAT_EQ(cam->Aspect(), 640.0f / 720.0f);
    // The left edge of this camera's half of the screen.
    Ray ray = cam->ScreenPointToRay(Vector2(640, 360));
    EXPECT_VEC_NEAR(ray.direction, glm::normalize(Vector3(-640.0f / 720.0f, 0, 1)), 1e-6f);
    EXPECT_VEC_NEAR(cam->ScreenToViewportPoint({960, 180, 2}), Vector3(0.5f, 0.25f, 2), 1e-6f);
}

TEST_F(CameraTest, ProjectionMapsNearAndFarToTheClipRange) {
    Camera* cam = MakeCamera({0, 1, -10}, Euler(0, 30, 0));
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam->orthographic = ortho;
        Matrix4x4 viewProj = cam->ProjectionMatrix() * cam->WorldToCameraMatrix();
        for (float depth : {cam->nearClipPlane, cam->farClipPlane}) {
            Vector3 world = cam->ViewportToWorldPoint({1.0f, 0.75f, depth});
            Vector4 clip = viewProj * Vector4(world, 1.0f);
            Vector3 ndc = Vector3(clip) / clip.w;
            EXPECT_NEAR(ndc.x, 1.0f, 1e-3f);
            EXPECT_NEAR(ndc.y, 0.5f, 1e-3f);
            EXPECT_NEAR(ndc.z, depth == cam->nearClipPlane ? -1.0f : 1.0f, 1e-3f);
        }
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* untagged = MakeCamera({0, 0, 0}, QuaternionIdentity, "Untagged");
    Camera* first = MakeCamera({0, 0, 0});
    Camera* second = MakeCamera({0, 0, 0});
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    second->GetEntity().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    first->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), first);
    EXPECT_EQ(Camera::AllCameras().size(), 2u);
    EXPECT_EQ(Camera::AllCameras().front(), untagged);
}

}  // namespace
}  // namespace ck::test
