// Scene test: the input playground, loaded from assets/ and played headless on a phone held
// upright (720 x 1280) through an input script: one finger drags the floating stick round
// the arena while a second one taps the shoot button.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_script.hpp"
#include "engine/render/screen.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "hud/progress_bar_attribute.hpp"
#include "input/joystick/input.hpp"
#include "input/joystick/joystick_attribute.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/math_expect.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::input::test {
namespace {

// Finger 0 goes down in the stick's area and steers up, right, down, left and up again,
// passing the five coins; finger 1 taps the shoot button meanwhile.
constexpr const char* kRound = R"([
  {"time": 0.30, "type": "touchBegin", "finger": 0, "position": [300, 250]},
  {"time": 0.35, "type": "touchMove", "finger": 0, "position": [300, 350]},
  {"time": 1.12, "type": "touchMove", "finger": 0, "position": [400, 250]},
  {"time": 1.87, "type": "touchMove", "finger": 0, "position": [300, 150]},
  {"time": 2.50, "type": "tap", "finger": 1, "position": [600, 150], "duration": 0.1},
  {"time": 3.35, "type": "touchMove", "finger": 0, "position": [200, 250]},
  {"time": 4.90, "type": "touchMove", "finger": 0, "position": [300, 350]},
  {"time": 6.40, "type": "touchEnd", "finger": 0, "position": [300, 350]}
])";

class InputPlaygroundTest : public ck::test::EngineTest {
  protected:
    void SetUp() override {
        AssetRoot::ClearOverride();
        DataFolder::SetOverride(folder.Path());
        Screen::SetResolution(720, 1280);
        Input::HorizontalOffset = Input::VerticalOffset = 0.0f;
        ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
        engine.GetModule<EventSystem>();
        ASSERT_TRUE(engine.LoadSceneNow("input/input_playground"))
            << ::testing::PrintToString(log.Messages());
        AttachInputScript(engine, InputScript::FromJson(kRound));
    }
    void TearDown() override {
        DataFolder::ClearOverride();
        Input::HorizontalOffset = Input::VerticalOffset = 0.0f;
    }
    // 60 frames a second until `seconds` since the start, checking the ball stays on the
    // ground plane.
    void RunTo(double seconds) {
        while (Time::UnscaledTimeSinceStart() + 1e-6 < seconds) {
            Frames(1, 1.0f / 60.0f);
            EXPECT_FLOAT_EQ(Ball().y, 0.5f);
        }
    }
    Vector3 Ball() { return engine.Find("Ball")->GetTransform().Position(); }
    std::string Shown(const std::string& path) {
        Entity* e = engine.Find(path);
        Text* t = e ? e->GetComponent<Text>() : nullptr;
        return t ? t->GetText() : "<no text at " + path + ">";
    }
    int Coins() {
        int n = 0;
        for (int i = 1; i <= 5; ++i)
            n += engine.Find("Coin " + std::to_string(i)) != nullptr;
        return n;
    }
    int Count(const std::string& line) const {
        const auto lines = log.Messages(LogLevel::Info);
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    ck::testing::ScratchFolder folder;
};

TEST_F(InputPlaygroundTest, AWholeRoundSteersTheBallPastEveryCoinAndShoots) {
    RunTo(0.2);
    EXPECT_EQ(Shown("HUD/Safe Area/Top Panel/Coin Count"), "0");
    EXPECT_EQ(Coins(), 5);
    EXPECT_VEC_NEAR(Ball(), Vector3(0, 0.5f, 0), 1e-5f);

    // Up the middle to the first coin.
    RunTo(1.1);
    EXPECT_NEAR(Ball().x, 0.0f, 1e-4f);
    EXPECT_GT(Ball().z, 2.3f);
    EXPECT_EQ(Coins(), 4);
    // Move's started and performed notices both reach the mover.
    EXPECT_EQ(Count("Set Dir: (0.0, 1.0)"), 2);

    // Right, then down the east side with the second finger shooting.
    RunTo(3.3);
    EXPECT_GT(Ball().x, 2.3f);
    EXPECT_LT(Ball().z, -2.0f);
    EXPECT_EQ(Coins(), 2);
    EXPECT_EQ(Count("Shoot"), 1);
    EXPECT_EQ(Count("SHOOT"), 1);
    EXPECT_TRUE(engine.Find("HUD/Safe Area/Joystick")->GetComponent<JoystickAttribute>()->IsHeld());

    // Left along the south side and up the west side to the last coin.
    RunTo(6.35);
    EXPECT_LT(Ball().x, -2.3f);
    EXPECT_GT(Ball().z, 2.3f);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(Count("All coins collected"), 1);
    EXPECT_EQ(Shown("HUD/Safe Area/Top Panel/Goal"), "All coins collected!");

    // The finger lifts: the stick lets go and the ball stops where it was.
    RunTo(7.2);
    const Vector3 rest = Ball();
    RunTo(7.6);
    EXPECT_VEC_NEAR(Ball(), rest, 1e-5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);

    // The HUD: five coins counted up, the bar full, the timer stopped at the last coin.
    EXPECT_EQ(Shown("HUD/Safe Area/Top Panel/Coin Count"), "5");
    auto* bar = engine.Find("HUD/Safe Area/Top Panel/Bar/Fill")->GetComponent<hud::ProgressBarAttribute>();
    EXPECT_FLOAT_EQ(bar->ProgressValue(), 100.0f);
    EXPECT_NEAR(bar->ProgressBarAmountTransform().Get()->OffsetMax().x, bar->InitialOffsetMax().x,
                1e-3f);
    const std::string stopped = Shown("HUD/Safe Area/Top Panel/Timer");
    EXPECT_TRUE(std::regex_match(stopped, std::regex("0[5-6]:[0-9]{2}"))) << stopped;
    RunTo(8.0);
    EXPECT_EQ(Shown("HUD/Safe Area/Top Panel/Timer"), stopped);
    EXPECT_THAT(log.Messages(LogLevel::Error), ::testing::IsEmpty());
}

}  // namespace
}  // namespace ck::input::test
