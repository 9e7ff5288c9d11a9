/*
 * Tests the frame rate counter in two layers. The static functions for layout, rate and label text
 * are checked against tables of numbers, without an engine. The component is then run in the
 * fixture's engine, with frames stepped by hand, to see that it draws those results, measures by
 * scaled time and outlives a scene load. Resolution and time scale are set through static calls,
 * so a test that changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "framework/services/fps_counter_helper.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::framework::test {
namespace {

TEST(FpsCounterLayoutTest, TheBoxAndFontFollowTheLongerSide) {
    struct Row {
        int width, height;
        int longSide;
        float boxWidth, boxHeight;
        int fontSize;
    };
    // The box is a tenth of the longer side wide and a thirtieth high, with fractions dropped:
    // 1280 gives 128 by 42 (42.67 cut), and 29 gives 2 by 0. The last row shows that tiny screens
    // yield zero sizes and no error.
    const Row rows[] = {
        {1920, 1080, 1920, 192, 64, 52}, {1080, 1920, 1920, 192, 64, 52},  // portrait: the same
        {1280, 720, 1280, 128, 42, 34},  {800, 600, 800, 80, 26, 21},
        {2340, 1080, 2340, 234, 78, 63}, {29, 9, 29, 2, 0, 0},
    };
    for (const Row& r : rows) {
        const auto layout = FpsCounterHelper::ComputeLayout(r.width, r.height);
        SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
        EXPECT_EQ(layout.screenLongSide, r.longSide);
        EXPECT_EQ(layout.boxRect, Rect(1, 1, r.boxWidth, r.boxHeight));
        EXPECT_EQ(layout.fontSize, r.fontSize);
    }
}

TEST(FpsCounterLayoutTest, TheRateHasOneDecimalWithHalvesAwayFromZero) {
    struct Row {
        int frames;
        float elapsed;
        double rate;
    };
    // The two ties, 37 / 4 = 9.25 and 45 / 4 = 11.25, are exact in binary, so they really test the
    // rounding rule: rounding to even would give 9.2 and 11.2.
    const Row rows[] = {
        {31, 0.5f, 62.0}, {37, 4.0f, 9.3},  // 9.25: away from zero, not to even
        {45, 4.0f, 11.3}, {33, 0.625f, 52.8}, {1, 3.0f, 0.3}, {31, 0.515f, 60.2},
    };
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(FpsCounterHelper::MeasureRate(r.frames, r.elapsed), r.rate)
            << r.frames << " / " << r.elapsed;
}

TEST(FpsCounterLayoutTest, TheLabelShowsTheRateInItsShortestForm) {
    // The leading space is part of the label, and a whole rate loses its decimal: 60.0 becomes "
    // 60fps".
    EXPECT_EQ(FpsCounterHelper::FormatLabel(59.5), " 59.5fps");
    EXPECT_EQ(FpsCounterHelper::FormatLabel(60.0), " 60fps");
    EXPECT_EQ(FpsCounterHelper::FormatLabel(0.0), " 0fps");
    EXPECT_EQ(FpsCounterHelper::FormatLabel(FpsCounterHelper::MeasureRate(100, 3.0f)), " 33.3fps");
    EXPECT_EQ(FpsCounterHelper::FormatLabel(144.1), " 144.1fps");
}

class FpsCounterHelperTest : public ck::test::EngineTest {
  protected:
    // The resolution is set before a test adds the component, because the layout is worked out as
    // soon as it is added.
    void SetUp() override { Screen::SetResolution(1920, 1080); }
    void TearDown() override {
        Screen::SetResolution(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
};

TEST_F(FpsCounterHelperTest, DrawsABoxAndALabelAtTheTopLeft) {
    auto* fps = Make("Fps")->AddComponent<FpsCounterHelper>();
    // No frame has run yet, so these values must be ready straight after AddComponent().
    EXPECT_EQ(fps->ScreenLongSide(), 1920);
    EXPECT_EQ(fps->BoxRect(), Rect(1, 1, 192, 64));
    EXPECT_EQ(fps->Style().fontSize, 52);
    EXPECT_EQ(fps->Style().textColor, Color::white);

    Frames(1);
    Image* box = fps->BoxImage();
    Text* label = fps->Label();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(box->GetCanvas(), nullptr);
    EXPECT_EQ(box->GetCanvas()->EffectiveRenderMode(), RenderMode::ScreenSpaceOverlay);
    // Box and label fill the same rectangle. Corner 1 is top-left and corner 3 bottom-right, with
    // y counted upwards: 1080 - 1 = 1079 at the top, 1079 - 64 = 1015 at the bottom, and 1 + 192 =
    // 193 on the right. Neither graphic may catch pointer events meant for what lies beneath.
    for (Graphic* g : {static_cast<Graphic*>(box), static_cast<Graphic*>(label)}) {
        const auto corners = g->GetRectTransform()->GetWorldCorners();
        // Screen pixels from the bottom-left: the box's top-left corner is one pixel in.
        EXPECT_NEAR(corners[1].x, 1.0f, 1e-3f);
        EXPECT_NEAR(corners[1].y, 1079.0f, 1e-3f);
        EXPECT_NEAR(corners[3].x, 193.0f, 1e-3f);
        EXPECT_NEAR(corners[3].y, 1015.0f, 1e-3f);
        EXPECT_FALSE(g->raycastTarget);
    }
    EXPECT_EQ(label->fontSize, 52);
    EXPECT_EQ(label->color, Color::white);
    EXPECT_EQ(label->text, " 0fps");
}

TEST_F(FpsCounterHelperTest, MeasuresEveryHalfSecondOfScaledTime) {
    auto* fps = Make("Fps")->AddComponent<FpsCounterHelper>();
    // Steps of 1/8 and 1/16 s add up without rounding error, so the limit can be hit exactly.
    Frames(4, 0.125f);  // exactly 0.5 s: not past it yet
    EXPECT_EQ(fps->FrameRate(), 0.0);
    EXPECT_EQ(fps->Label()->text, " 0fps");
    Frames(1, 0.125f);  // 5 frames in 0.625 s
    EXPECT_DOUBLE_EQ(fps->FrameRate(), 8.0);
    EXPECT_EQ(fps->Label()->text, " 8fps");

    // Eight of these frames make exactly 0.5 s, which is not enough; the ninth triggers the
    // measurement, 9 / 0.5625 = 16. Had the earlier five frames still counted, the rate would
    // differ.
    Frames(9, 0.0625f);  // counting started again: 9 frames in 0.5625 s
    EXPECT_DOUBLE_EQ(fps->FrameRate(), 16.0);

    Time::SetTimeScale(0.0f);  // scaled time stands still: no new measurement
    // Over three seconds of unscaled time, enough for several measurements if the scale were
    // ignored.
    Frames(100, 1.0f / 30.0f);
    EXPECT_DOUBLE_EQ(fps->FrameRate(), 16.0);
    Time::SetTimeScale(1.0f);
}

TEST_F(FpsCounterHelperTest, LaysOutAgainWhenTheScreenTurns) {
    auto* fps = Make("Fps")->AddComponent<FpsCounterHelper>();
    Frames(2);
    Screen::SetResolution(720, 1280);
    // Only three short frames have passed in all, well under half a second, so the old layout must
    // still stand. The 40 frames below go past the limit and bring the new one.
    Frames(1);
    EXPECT_EQ(fps->ScreenLongSide(), 1920) << "only at the next measurement";
    Frames(40);
    EXPECT_EQ(fps->ScreenLongSide(), 1280);
    EXPECT_EQ(fps->BoxRect(), Rect(1, 1, 128, 42));
    EXPECT_EQ(fps->Label()->fontSize, 34);
    const auto corners = fps->BoxImage()->GetRectTransform()->GetWorldCorners();
    EXPECT_NEAR(corners[1].y, 1279.0f, 1e-3f);
}

TEST_F(FpsCounterHelperTest, SurvivesSceneLoads) {
    // The loader builds nothing and reports success, so whatever exists afterwards was carried
    // over.
    engine.RegisterScene("Next", [](Scene&, std::string&) { return true; });
    auto* fps = Make("Fps")->AddComponent<FpsCounterHelper>();
    // The handle is tested after the load because the raw pointer could not show whether the
    // component is still alive.
    Ref<FpsCounterHelper> ref(fps);
    ASSERT_TRUE(engine.LoadSceneNow("Next"));
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->GetEntity().GetScene(), &engine.PersistentScene());
    Frames(40);
    EXPECT_DOUBLE_EQ(ref->FrameRate(), 60.0);
    ASSERT_NE(ref->Label(), nullptr);
}

}  // namespace
}  // namespace ck::framework::test
