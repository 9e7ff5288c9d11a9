#include <gtest/gtest.h>

#include "engine/render/screen.hpp"
#include "engine/ui/rect_transform_utility.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace ck::test {
namespace {

using RectTransformTest = UiTest;

TEST_F(RectTransformTest, OverlayCanvasCoversTheScreenInPixels) {
    Canvas* canvas = MakeCanvas();
    auto* rt = canvas->GetComponent<RectTransform>();
    EXPECT_EQ(rt->GetRect(), Rect(-640, -360, 1280, 720));
    auto corners = rt->GetWorldCorners();
    EXPECT_VEC_NEAR(corners[0], Vector3(0, 0, 0), 1e-4f);
    EXPECT_VEC_NEAR(corners[2], Vector3(1280, 720, 0), 1e-4f);
    // A new screen size is picked up by the next layout.
    Screen::SetResolution(1000, 500);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(rt->GetRect(), Rect(-500, -250, 1000, 500));
}

// Anchored to the parent's top-right corner (640, 360 from the canvas centre), 200 left and
// 100 down; the pivot a quarter across and three quarters up a 100 x 40 box. So the pivot
// sits at screen (1080, 620) and the box spans x -25..75, y -30..10 around it.
TEST_F(RectTransformTest, ScreenPointToLocalPointWithOffCentreAnchorsAndPivot) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt =
        MakeElement("Box", canvas, {1, 1}, {1, 1}, {0.25f, 0.75f}, {-200, -100}, {100, 40});
    EXPECT_EQ(rt->GetRect(), Rect(-25, -30, 100, 40));
    EXPECT_VEC_NEAR(rt->GetTransform().Position(), Vector3(1080, 620, 0), 1e-4f);
    struct Case {
        Vector2 screen;
        Vector2 local;
        bool inside;
    } cases[] = {
        {{1090, 630}, {10, 10}, true},    {{1080, 620}, {0, 0}, true},
        {{1050, 600}, {-30, -20}, false}, {{1155, 590}, {75, -30}, true},  // a corner counts
        {{0, 0}, {-1080, -620}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.screen.x << ", " << c.screen.y);
        Vector2 local;
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, c.screen, nullptr,
                                                                             local));
        EXPECT_VEC_NEAR(local, c.local, 1e-3f);
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(*rt, c.screen, nullptr),
                  c.inside);
    }
}

TEST_F(RectTransformTest, CameraCanvasGivesTheSameLocalPoints) {
    Camera* cam = MakeCamera({3, -2, 7});
    cam->GetTransform().SetRotation(Euler(10, 20, 0));
    Canvas* canvas = MakeCanvas("Canvas", RenderMode::ScreenSpaceCamera, cam);
    canvas->planeDistance = 10;
    Canvas::ForceUpdateCanvases();
    RectTransform* rt =
        MakeElement("Box", canvas, {1, 1}, {1, 1}, {0.25f, 0.75f}, {-200, -100}, {100, 40});
    // The canvas fills the camera's view at 10 in front of it.
    auto corners = canvas->GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_VEC_NEAR(cam->WorldToScreenPoint(corners[0]), Vector3(0, 0, 10), 1e-2f);
    EXPECT_VEC_NEAR(cam->WorldToScreenPoint(corners[2]), Vector3(1280, 720, 10), 1e-2f);
    Vector2 local;
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {1090, 630}, cam, local));
    EXPECT_VEC_NEAR(local, Vector2(10, 10), 1e-2f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rt, {1090, 630}, cam));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rt, {1050, 600}, cam));
}

// A camera at the origin with a 90 degree view (tan 45 = 1) on a 16:9 screen, and a 4 x 2
// world-space rectangle with its pivot at its bottom-left corner, placed at (1, 1, 10).
// Screen (960, 540) is 0.5 across and up from the centre: the ray meets z = 10 at
// (10 * 0.5 * 16/9, 5) = (8.888889, 5), which is (7.888889, 4) from the pivot.
TEST_F(RectTransformTest, WorldSpaceRectangleSeenThroughACamera) {
    Camera* cam = MakeCamera({0, 0, 0}, 90);
    Entity* e = Make("Sign");
    auto* canvas = e->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    auto* rt = e->GetComponent<RectTransform>();
    rt->pivot = {0, 0};
    rt->SetSizeDelta({4, 2});
    rt->SetAnchoredPosition3D({1, 1, 10});
    EXPECT_VEC_NEAR(e->GetTransform().Position(), Vector3(1, 1, 10), 1e-6f);

    Vector2 local;
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {960, 540}, cam, local));
    EXPECT_VEC_NEAR(local, Vector2(7.888889f, 4.0f), 1e-4f);
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {640, 360}, cam, local));
    EXPECT_VEC_NEAR(local, Vector2(-1, -1), 1e-5f);
    // (3, 2, 10) is at screen (640 + 640 * 3 / (10 * 16/9), 360 + 360 * 2 / 10).
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rt, {748, 432}, cam));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rt, {960, 540}, cam));

    // Failures leave the output alone.
    local = Vector2(-7, -7);
    e->GetTransform().SetRotation(Euler(0, 90, 0));  // edge-on: the sight line lies in the plane
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {640, 360}, cam, local));
    e->GetTransform().SetRotation(QuaternionIdentity);
    rt->SetAnchoredPosition3D({1, 1, -10});  // behind the camera
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {640, 360}, cam, local));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rt, {640, 360}, cam));
    EXPECT_EQ(local, Vector2(-7, -7));
}

TEST_F(RectTransformTest, ScalerSizesTheCanvasFromTheScreen) {
    Canvas* canvas = MakeCanvas();
    auto* scaler = canvas->GetEntity().AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {640, 360};
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    EXPECT_EQ(canvas->GetComponent<RectTransform>()->GetRect().Size(), Vector2(640, 360));
    RectTransform* box = Box("Box", canvas, {0, 0});
    auto corners = box->GetWorldCorners();
    EXPECT_VEC_NEAR(corners[0], Vector3(540, 260, 0), 1e-3f);
    EXPECT_VEC_NEAR(corners[2], Vector3(740, 460, 0), 1e-3f);
    Vector2 local;
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*box, {740, 460}, nullptr, local));
    EXPECT_VEC_NEAR(local, Vector2(50, 50), 1e-3f);

    // Matching halfway between width (x1.6) and height (x1.2) of 800 x 600, in log space.
    scaler->referenceResolution = {800, 600};
    scaler->matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt(1.6f * 1.2f), 1e-5f);
    scaler->screenMatchMode = ScreenMatchMode::Expand;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.2f);
    scaler->screenMatchMode = ScreenMatchMode::Shrink;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.6f);
}

TEST_F(RectTransformTest, StretchedElementsFollowTheirParent) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel =
        MakeElement("Panel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel->SetOffsetMin({10, 20});
    panel->SetOffsetMax({-30, -40});
    EXPECT_EQ(panel->GetRect().Size(), Vector2(1240, 660));
    auto corners = panel->GetWorldCorners();
    EXPECT_VEC_NEAR(corners[0], Vector3(10, 20, 0), 1e-3f);
    EXPECT_VEC_NEAR(corners[2], Vector3(1250, 680, 0), 1e-3f);
    EXPECT_VEC_NEAR(panel->OffsetMin(), Vector2(10, 20), 1e-4f);
    EXPECT_VEC_NEAR(panel->OffsetMax(), Vector2(-30, -40), 1e-4f);

    // A bar across the bottom of the panel, then the panel narrows: the bar follows.
    RectTransform* bar = MakeElement("Bar", panel, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 50});
    EXPECT_EQ(bar->GetRect().Size(), Vector2(1240, 50));
    panel->SetOffsetMax({-630, -40});
    EXPECT_EQ(bar->GetRect().Size(), Vector2(640, 50));
    EXPECT_VEC_NEAR(bar->GetWorldCorners()[3], Vector3(650, 20, 0), 1e-3f);

    bar->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 300);
    EXPECT_FLOAT_EQ(bar->GetRect().width, 300);
    EXPECT_FLOAT_EQ(bar->sizeDelta.x, -340);
    bar->SetInsetAndSizeFromParentEdge(RectEdge::Top, 5, 30);
    corners = bar->GetWorldCorners();
    EXPECT_NEAR(corners[1].y, 680 - 5, 1e-3f);
    EXPECT_NEAR(corners[0].y, 680 - 35, 1e-3f);

    // Fields written directly are applied by the next layout pass.
    bar->anchoredPosition.x += 100;
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(bar->GetTransform().LocalPosition().x, 100, 1e-4f);
}

// Layout remembers each element's parent rectangle owner between queries; moving the element
// or taking the parent's rectangle away must be seen by the very next query.
TEST_F(RectTransformTest, AStretchedElementFollowsANewParentAndALostParentRectangle) {
    Canvas* canvas = MakeCanvas();
    RectTransform* wide = MakeElement("Wide", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform* narrow = Box("Narrow", canvas, {300, 0});
    RectTransform* bar = MakeElement("Bar", wide, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 50});
    EXPECT_EQ(bar->GetRect().Size(), Vector2(1240, 50));

    bar->GetTransform().SetParent(&narrow->GetTransform(), false);
    EXPECT_EQ(bar->GetRect().Size(), Vector2(60, 50));
    // Bottom edge of the 100 x 100 box centred 300 right of the screen centre.
    auto corners = bar->GetWorldCorners();
    EXPECT_VEC_NEAR(corners[0], Vector3(640 + 300 - 30, 360 - 50, 0), 1e-3f);

    DestroyImmediate(narrow);
    EXPECT_EQ(bar->GetRect().Size(), Vector2(-40, 50)) << "no parent rectangle: an empty one";
}

}  // namespace
}  // namespace ck::test
