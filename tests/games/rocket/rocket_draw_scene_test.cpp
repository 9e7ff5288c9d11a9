// Scene test: rocket_draw, loaded from assets/ and played headless through an input script:
// a stroke on the pad, the launch button, the flight through the stars.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_script.hpp"
#include "engine/math/random.hpp"
#include "engine/render/screen.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "framework/systems/collect/collect_system.hpp"
#include "games/rocket/builder/rocket.hpp"
#include "games/rocket/builder/rocket_factory.hpp"
#include "games/rocket/builder/rocket_fly_burn_rate_segments.hpp"
#include "games/rocket/drawpad/draw_pad_attribute.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/math_expect.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::rocket::test {
namespace {

using builder::RocketSegmentType;

// A phone held upright. The pad spans x 60..660, y 144..524 (pixels from the bottom-left);
// the launch button sits at (205, 76), the last-rocket button at (435, 76).
constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// One stroke: right along the bottom of the pad, then up its right side (580 pixels in all),
// then the launch button; after the flight the last-rocket button and the launch button again.
std::string Playthrough() {
    std::string s = R"([{"time": 0.2, "type": "touchBegin", "position": [120, 200]})";
    double t = 0.2;
    auto move = [&](int x, int y) {
        t += 1.0 / 60;
        s += ",{\"time\": " + std::to_string(t) + ", \"type\": \"touchMove\", \"position\": [" +
             std::to_string(x) + ", " + std::to_string(y) + "]}";
    };
    for (int x = 140; x <= 600; x += 20)
        move(x, 200);
    for (int y = 210; y <= 300; y += 10)
        move(600, y);
    t += 1.0 / 60;
    s += ",{\"time\": " + std::to_string(t) + R"(, "type": "touchEnd", "position": [600, 300]})";
    s += R"(,{"time": 1.0, "type": "tap", "position": [280, 76], "duration": 0.05})";
    s += R"(,{"time": 8.0, "type": "tap", "position": [435, 76], "duration": 0.05})";
    s += R"(,{"time": 8.5, "type": "tap", "position": [280, 76], "duration": 0.05}])";
    return s;
}

class RocketDrawSceneTest : public ck::test::EngineTest {
  protected:
    void SetUp() override {
        AssetRoot::ClearOverride();
        DataFolder::SetOverride(folder.Path());
        Random::InitState(5);
        Screen::SetResolution(kWidth, kHeight);
        ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
        engine.GetModule<EventSystem>();
        ASSERT_TRUE(engine.LoadSceneNow("rocket/rocket_draw"))
            << ::testing::PrintToString(log.Messages());
    }
    void TearDown() override {
        PreferenceStore::CloseDefault();
        DataFolder::ClearOverride();
    }
    void RunTo(double seconds) {
        while (Time::UnscaledTimeSinceStart() + 1e-6 < seconds)
            Frames(1, 1.0f / 60.0f);
    }
    std::string Shown(const std::string& path) {
        Entity* e = engine.Find(path);
        Text* text = e ? e->GetComponent<Text>() : nullptr;
        return text ? text->GetText() : "<no text at " + path + ">";
    }

    ck::testing::ScratchFolder folder;
};

TEST_F(RocketDrawSceneTest, AStrokeBuildsARocketThatFliesThroughTheStars) {
    auto* pad = engine.FindObjectOfType<drawpad::DrawPadAttribute>();
    auto* factory = engine.FindObjectOfType<builder::RocketFactory>();
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(factory, nullptr);
    AttachInputScript(engine, InputScript::FromJson(Playthrough()));
    Frames(1);
    EXPECT_EQ(Shown("HUD/Safe Area/Segments/Count"), "20");
    EXPECT_EQ(Shown("HUD/Safe Area/Stars/Count"), "5");

    // The stroke makes eight segments (seven along, one round the corner); the counter follows.
    RunTo(0.9);
    ASSERT_EQ(pad->DrawnSegmentsCount(), 8);
    EXPECT_EQ(Shown("HUD/Safe Area/Segments/Count"), "12");
    std::vector<Vector2> drawn;
    for (const auto& s : *pad->DrawnSegments())
        drawn.push_back(s->anchoredPosition);

    // Launch: the factory builds from the drawing and the pad is cleared for the next one.
    double built = -1;
    factory->onBuild.AddListener([&](const Ref<Entity>&) { built = Time::TimeSinceStart(); });
    RunTo(1.1);
    ASSERT_GT(built, 0.0);
    const Ref<Entity> rocket = factory->GetCurrentRocket();
    ASSERT_TRUE(rocket);
    const builder::RocketDataModel model = rocket->GetComponent<builder::Rocket>()->GetDataModel();
    ASSERT_EQ(model.Count(), 8);
    std::string types;
    for (const auto& s : model.Segments())
        types += "HTXWL"[static_cast<int>(s.prefabDataModel->segmentType)];
    EXPECT_EQ(types, "LWWXTTTH");
    EXPECT_EQ(pad->DrawnSegmentsCount(), 0);
    EXPECT_EQ(Shown("HUD/Safe Area/Segments/Count"), "20");

    // It lifts off and drops a burnt segment every 0.3 s, bottom first.
    auto* flight = rocket->GetComponent<builder::RocketFlyBurnRateSegments>();
    std::vector<double> drops;
    bool burntOut = false;
    flight->onBurnAllSegments.AddListener([&] { burntOut = true; });
    int count = model.Count();
    while (Time::TimeSinceStart() < built + 6.0) {
        Frames(1, 1.0f / 60.0f);
        if (model.Count() != count) {
            count = model.Count();
            drops.push_back(Time::TimeSinceStart() - built);
        }
    }
    ASSERT_EQ(drops.size(), 8u);
    const double launch = drops[0] - 0.3;
    EXPECT_NEAR(launch, 0.45, 0.02) << "the launch waits for the countdown";
    for (std::size_t i = 0; i < drops.size(); ++i)
        EXPECT_NEAR(drops[i] - launch, 0.3 * static_cast<double>(i + 1), 0.02) << i;
    EXPECT_TRUE(burntOut);

    // Eight segments reach the lower stars, not all of them.
    auto* stars = engine.FindObjectOfType<framework::CollectSystem>();
    const int left = static_cast<int>(stars->Collectibles().size());
    EXPECT_GE(5 - left, 2);
    EXPECT_LT(left, 5);
    EXPECT_EQ(Shown("HUD/Safe Area/Stars/Count"), std::to_string(left));

    // The last-rocket button puts the stored drawing back on the pad, segment by segment,
    // and it launches again as the same rocket.
    RunTo(8.2);
    ASSERT_EQ(pad->DrawnSegmentsCount(), 8);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const auto& record = pad->DrawnSegments()->at(i);
        ASSERT_TRUE(record->instance) << i;
        EXPECT_EQ(record->instance->GetTransform().Parent(), &pad->GetTransform());
        EXPECT_VEC_NEAR(record->instance->GetComponent<RectTransform>()->anchoredPosition, drawn[i],
                        1e-3f)
            << i;
    }
    EXPECT_EQ(Shown("HUD/Safe Area/Segments/Count"), "12");
    RunTo(8.7);
    const Ref<Entity> again = factory->GetCurrentRocket();
    ASSERT_TRUE(again);
    EXPECT_NE(again.Get(), rocket.TryGet()) << "a new rocket";
    EXPECT_EQ(again->GetComponent<builder::Rocket>()->GetDataModel().Count(), 8);
    EXPECT_EQ(pad->DrawnSegmentsCount(), 0);
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty())
        << ::testing::PrintToString(log.Messages(LogLevel::Error));
}

}  // namespace
}  // namespace ck::rocket::test
