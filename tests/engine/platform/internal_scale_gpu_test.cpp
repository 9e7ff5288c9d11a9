// The last way of giving way: the cameras draw into a smaller target that is stretched over
// the surface. The picture must still fill the window, in the same place, with the UI drawn
// sharp at full size over it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/gpu/frame_rate_governor.hpp"
#include "tests/engine/platform/gpu_fixture.hpp"

namespace ck::test {
namespace {

using gpu::Rgba8;

bool IsBackground(const Rgba8& c) {
    return std::abs(c.r - 51) <= 3 && std::abs(c.g - 102) <= 3 && std::abs(c.b - 230) <= 3;
}
bool IsWhite(const Rgba8& c) {
    return c.r > 240 && c.g > 240 && c.b > 240;
}
// Nearer the quad's white than the background (a blurred edge counts by halves).
bool MostlyQuad(const Rgba8& c) {
    return c.r + c.g + c.b > (255 * 3 + 51 + 102 + 230) / 2;
}

// What the picture shows: the quad's pixels, their centre, and the pixels that are neither
// its white nor the background (its blurred edge).
struct Look {
    int white = 0;
    int between = 0;
    double cx = 0.0, cy = 0.0;
};

Look LookAt(const gpu::Image& image, int uiTop) {
    Look look;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (y >= uiTop)
                continue;  // the UI strip along the top
            const Rgba8 c = image.AtScreen(x, y);
            if (MostlyQuad(c)) {
                ++look.white;
                look.cx += x;
                look.cy += y;
            }
            if (!IsWhite(c) && !IsBackground(c))
                ++look.between;
        }
    }
    if (look.white > 0) {
        look.cx /= look.white;
        look.cy /= look.white;
    }
    return look;
}

class InternalScaleTest : public GpuTest {
  protected:
    static constexpr int kUiTop = kHeight - 40;

    void SetUp() override {
        GpuTest::SetUp();
        camera = MakeCamera({0.0f, 0.0f, -10.0f}, Vector3(0.0f), CameraClearFlags::SolidColor);
        camera->backgroundColor = Color(0.2f, 0.4f, 0.9f, 1.0f);
        // A white quad facing the camera, unlit so it is one flat colour: its edge is the
        // only place the picture blends.
        Entity* quad = MakeShape(PrimitiveType::Quad, Color::white, {0.7f, -0.4f, 0.0f});
        quad->GetTransform().SetLocalScale(Vector3(3.3f));
        auto unlit = std::make_unique<Material>("Unlit");
        unlit->SetColor("_BaseColor", Color::white);
        quad->GetComponent<MeshRenderer>()->SetSharedMaterial(
            RenderWorld::Get().Adopt(std::move(unlit), &scene()));
        // A red bar across the top of the screen on the overlay canvas.
        Canvas* canvas = MakeOverlayCanvas();
        Entity* bar = Make("Bar", &canvas->GetTransform());
        auto* rt = bar->AddComponent<RectTransform>();
        rt->anchorMin = Vector2(0.0f, 1.0f);
        rt->anchorMax = Vector2(1.0f, 1.0f);
        rt->pivot = Vector2(0.5f, 1.0f);
        rt->anchoredPosition = Vector2(0.0f, -10.0f);
        rt->SetSizeDelta({-21.0f, 17.0f});
        bar->AddComponent<ck::Image>()->color = Color::red;
    }
    gpu::Image ShotAt(float scale) {
        gpu::RenderQuality q;
        q.internalScale = scale;
        Renderer().SetQuality(q);
        return Shot();
    }

    Camera* camera = nullptr;
};

TEST_F(InternalScaleTest, AReducedSceneFillsTheWholeSurfaceInTheSamePlace) {
    const gpu::Image full = ShotAt(1.0f);
    EXPECT_EQ(Renderer().Stats().sceneWidth, kWidth);
    EXPECT_EQ(Renderer().Stats().sceneHeight, kHeight);
    const Look sharp = LookAt(full, kUiTop);
    ASSERT_GT(sharp.white, 2000) << "the quad should cover a good part of the screen";

    for (const float scale : {0.75f, 0.5f, 0.25f}) {
        const gpu::Image shot = ShotAt(scale);
        ASSERT_EQ(shot.Width(), kWidth);
        ASSERT_EQ(shot.Height(), kHeight);
        EXPECT_EQ(Renderer().Stats().sceneWidth, std::lround(kWidth * scale)) << scale;
        EXPECT_EQ(Renderer().Stats().sceneHeight, std::lround(kHeight * scale)) << scale;
        // Every corner and the middle of every edge shows the background, not an undrawn
        // black border.
        for (const auto& [x, y] : {std::pair{0, 0},
                                   {kWidth - 1, 0},
                                   {0, kUiTop - 1},
                                   {kWidth - 1, kUiTop - 1},
                                   {kWidth / 2, 0},
                                   {0, kHeight / 3},
                                   {kWidth - 1, kHeight / 3}})
            EXPECT_TRUE(IsBackground(shot.AtScreen(x, y)))
                << "scale " << scale << " at " << x << "," << y;
        const Look look = LookAt(shot, kUiTop);
        EXPECT_NEAR(look.white, sharp.white, sharp.white * 0.05) << scale;
        EXPECT_NEAR(look.cx, sharp.cx, 1.5) << scale;
        EXPECT_NEAR(look.cy, sharp.cy, 1.5) << scale;
    }
}

TEST_F(InternalScaleTest, TheSceneIsSofterButTheUiStaysSharp) {
    const gpu::Image full = ShotAt(1.0f);
    const gpu::Image quarter = ShotAt(0.25f);
    // Stretched pixels blend along the quad's edge over several screen pixels.
    EXPECT_GT(LookAt(quarter, kUiTop).between, LookAt(full, kUiTop).between * 2);
    // The overlay bar is drawn after the stretch, at full size: the same pixels.
    int differing = 0;
    for (int y = kUiTop; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgba8 a = full.AtScreen(x, y), b = quarter.AtScreen(x, y);
            if (a.r == 255 && a.g == 0 && (a.r != b.r || a.g != b.g || a.b != b.b))
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    int red = 0;
    for (int x = 0; x < kWidth; ++x)
        red += full.AtScreen(x, kHeight - 19) == Rgba8{255, 0, 0, 255} ? 1 : 0;
    EXPECT_GT(red, kWidth / 2) << "the bar should be on screen";
}

TEST_F(InternalScaleTest, TheGovernorsLastStepsReduceTheScene) {
    Renderer().SetQuality(gpu::FrameRateGovernor::QualityAt(gpu::FrameRateGovernor::kLevels - 1));
    const gpu::Image shot = Shot();
    EXPECT_EQ(Renderer().Stats().sceneWidth, kWidth / 2);
    EXPECT_TRUE(IsBackground(shot.AtScreen(kWidth - 1, 0)));
}

}  // namespace
}  // namespace ck::test
