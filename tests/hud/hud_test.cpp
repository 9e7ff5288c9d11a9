/*
 * Runs the coin counter, the progress bar and the level timer frame by frame on a small canvas and
 * compares what their labels and rectangles show. Counter and bar move from a start value to a
 * destination over a set time; the timer adds up game time until it is restarted. A start made
 * between frames shows its first step in the next frame, so a one-second slide in steps of 1/8 s
 * takes nine frames to reach its end. The bar is driven through its change event, which starts the
 * slide, so a test sets a value and then lets frames pass.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "hud/progress_bar_attribute.hpp"
#include "hud/refresh_coin_value_action.hpp"
#include "hud/refresh_progress_amount_action.hpp"
#include "hud/update_level_timer_action.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::hud::test {
namespace {

// Frames of 1/8 s: binary fractions, so sums of them are exact.
constexpr float kDt = 0.125f;

class HudTest : public ck::test::EngineTest {
  protected:
    void SetUp() override {
        Entity* canvas = Make("HUD");
        canvas->AddComponent<Canvas>();
        canvasEntity = canvas;
    }
    // The label is created under the canvas, so SetUp has to have run before this is called.
    Text* Label(const std::string& text) {
        Entity* e = Make("Label", &canvasEntity->GetTransform());
        auto* label = e->AddComponent<Text>();
        label->text = text;
        return label;
    }
    // Listens to an iterable action's three events.
    void Note(framework::IterableAction& a) {
        // The three events write into one list, so a test can check their order as well as their
        // number.
        a.onStart.AddListener([this] { trace.push_back("start"); });
        a.onStop.AddListener([this] { trace.push_back("stop"); });
        a.onComplete.AddListener([this] { trace.push_back("complete"); });
    }
    Entity* canvasEntity = nullptr;
    std::vector<std::string> trace;
};

// --- Coins ---

class CoinTest : public HudTest {
  protected:
    // The tests begin with a label of 10 and a destination of 20 unless they change them before
    // the start.
    void SetUp() override {
        HudTest::SetUp();
        label = Label("10");
        coins = Make("Coins")->AddComponent<RefreshCoinValueAction>();
        coins->text = label;
        coins->value = 20;
        Note(*coins);
    }
    // The label after each of `n` frames.
    std::vector<std::string> Shown(int n) {
        // The label is read after the frame has run, so the first entry is what the first frame
        // drew and not the text from before it.
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            Frames(1, kDt);
            out.push_back(label->text);
        }
        return out;
    }
    Text* label = nullptr;
    RefreshCoinValueAction* coins = nullptr;
};

// The ninth frame is at t = 1 and shows 20; the tenth shows that the label then stays. Rounding to
// even takes 12.5 down to 12 but 17.5 up to 18. Stop comes before complete, and both come once.
TEST_F(CoinTest, CountsFromTheLabelToTheValueInOneSecondRoundingHalvesToEven) {
    coins->StartAction();
    // 10 + 10·t at t = 0, 1/8, ... 1: 11.25, 12.5 (to 12), 13.75, 15, 16.25, 17.5 (to 18) ...
    EXPECT_EQ(Shown(10), (std::vector<std::string>{"10", "11", "12", "14", "15", "16", "18", "19",
                                                   "20", "20"}));
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "stop", "complete"}));
    EXPECT_FALSE(coins->IsActive());
}

// Half a second is four steps of 1/8 s, and 20 to 12 is a change of -8, so each frame takes off 2
// after the first, which shows the start value.
TEST_F(CoinTest, CountsDownToo) {
    label->text = "20";
    coins->value = 12;
    coins->actionTime = 0.5f;
    coins->StartAction();
    EXPECT_EQ(Shown(5), (std::vector<std::string>{"20", "18", "16", "14", "12"}));
}

// There is no distance to count, so no event is raised, not even complete. Code waiting for the
// event would wait in vain; the completed state is what tells it.
TEST_F(CoinTest, ALabelAlreadyShowingTheValueStartsNothing) {
    label->text = "20";
    coins->StartAction();
    Frames(3, kDt);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(coins->IsCompleted());
}

class CoinLabelTest : public CoinTest, public ::testing::WithParamInterface<const char*> {};

// The label is read before the action is marked as started, so a bad text leaves no half-started
// count behind.
TEST_P(CoinLabelTest, ALabelThatIsNotAnIntegerFailsAndNothingStarts) {
    label->text = GetParam();
    EXPECT_THROW(coins->StartAction(), FormatError);
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(coins->IsActive());
}

// "+-3" has two signs, and "99999999999" is all digits but too large for a 32-bit integer.
INSTANTIATE_TEST_SUITE_P(Labels, CoinLabelTest,
                         ::testing::Values("", " ", "abc", "12a", "1.5", "+-3", "99999999999"));

TEST(CoinParse, IntegersWithSpacesAndSignsAreRead) {
    EXPECT_EQ(RefreshCoinValueAction::ParseCoins(" 7 "), 7);
    EXPECT_EQ(RefreshCoinValueAction::ParseCoins("-3"), -3);
    EXPECT_EQ(RefreshCoinValueAction::ParseCoins("+4"), 4);
}

// Five frames reach t = 4/8, which shows 15. The restart reads that text as its new start, so the
// label does not jump back to 10 or on to 20.
TEST_F(CoinTest, ARestartCountsOnFromWhatTheLabelShows) {
    coins->StartAction();
    Shown(5);  // shows 15
    coins->value = 5;
    coins->StartAction();
    EXPECT_EQ(coins->CurrentCoinValue(), 15);
    EXPECT_EQ(Shown(1), std::vector<std::string>{"15"});
}

class ZeroTimeTest : public CoinTest, public ::testing::WithParamInterface<float> {};

// With no time to spread the count over, the first frame shows the destination instead of the
// start value 10. A negative duration is treated like zero, and the events still come in full.
TEST_P(ZeroTimeTest, NoDurationEndsAtOnceOnTheDestination) {
    coins->actionTime = GetParam();
    coins->StartAction();
    EXPECT_EQ(Shown(1), std::vector<std::string>{"20"});
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "stop", "complete"}));
}

INSTANTIATE_TEST_SUITE_P(Durations, ZeroTimeTest, ::testing::Values(0.0f, -1.0f));

// --- Progress bar ---

class ProgressTest : public HudTest {
  protected:
    // The fill is anchored to both ends of a bar 400 wide with no size of its own, so it measures
    // 400 when the attribute is created. That measure is the basis of the later slides, so the
    // rectangles have to be complete before the entity is made active.
    void SetUp() override {
        HudTest::SetUp();
        Entity* frame = Make("Bar", &canvasEntity->GetTransform());
        auto* frameRect = frame->AddComponent<RectTransform>();
        frameRect->SetSizeDelta({400, 40});
        Entity* fillEntity = Make("Fill", &frame->GetTransform());
        fill = fillEntity->AddComponent<RectTransform>();
        fill->SetAnchorMin({0, 0});
        fill->SetAnchorMax({1, 1});
        fill->SetSizeDelta({0, 0});  // the full width of the bar
        Entity* e = Make("Progress");
        e->SetActive(false);  // fields first, then creation takes the fill's measures
        bar = e->AddComponent<ProgressBarAttribute>();
        bar->progressBarAmountTransform = fill;
        slide = e->AddComponent<RefreshProgressAmountAction>();
        slide->progressBarAttribute = bar;
        e->SetActive(true);
        // The wired listener is what makes a new value start the slide; without it the value would
        // change and the fill would stay where it is.
        bar->onChangeValue.AddWiredListener(slide, "StartAction");
        bar->onChangeValue.AddListener([this] { ++changes; });
    }
    // The fill's right edge relative to where it was at creation.
    float RightEdge() const { return fill->OffsetMax().x - bar->InitialOffsetMax().x; }
    RectTransform* fill = nullptr;
    ProgressBarAttribute* bar = nullptr;
    RefreshProgressAmountAction* slide = nullptr;
    int changes = 0;
};

TEST_F(ProgressTest, CreationTakesTheFullWidthAndTheUpperRightOffset) {
    EXPECT_FLOAT_EQ(bar->InitialWidth(), 400.0f);
    EXPECT_VEC_NEAR(bar->InitialOffsetMax(), Vector2(0, 0), 1e-5f);
}

// The slide runs over the value. The fifth frame is at t = 4/8 with the value 25, so the edge is
// at (0.25 - 1) · 400 = -300, and at 50 it rests at -200. The upper edge must not move.
TEST_F(ProgressTest, FromZeroToFiftySlidesTheRightEdgeFromAFullToHalfAWidthLeft) {
    bar->SetProgressValue(50.0f);
    EXPECT_FLOAT_EQ(bar->PreviousValue(), 0.0f);
    std::vector<float> edges;
    for (int i = 0; i < 9; ++i) {
        Frames(1, kDt);
        edges.push_back(RightEdge());
    }
    EXPECT_FLOAT_EQ(edges.front(), -400.0f);
    EXPECT_FLOAT_EQ(edges[4], -300.0f);  // halfway through the slide: 25 %
    EXPECT_FLOAT_EQ(edges.back(), -200.0f);
    EXPECT_FALSE(slide->IsActive());
    EXPECT_FLOAT_EQ(fill->OffsetMax().y, bar->InitialOffsetMax().y);
}

// Ten frames finish the first slide, so the second starts at 80 and ends at 80. The edge stays at
// (0.8 - 1) · 400 = -80 instead of starting over from empty.
TEST_F(ProgressTest, TheSameValueAgainStillAnnouncesAndSlidesToItself) {
    bar->SetProgressValue(80.0f);
    Frames(10, kDt);
    bar->SetProgressValue(80.0f);
    EXPECT_EQ(changes, 2);
    EXPECT_FLOAT_EQ(slide->CurrentValue(), 80.0f);
    EXPECT_FLOAT_EQ(slide->DestinationValue(), 80.0f);
    Frames(1, kDt);
    EXPECT_FLOAT_EQ(RightEdge(), -80.0f);
}

// --- Time scale 0 ---

TEST_F(ProgressTest, WithTheGamePausedCountsAndSlidesFinishButTheTimerStands) {
    Text* coinLabel = Label("0");
    auto* coins = Make("Coins")->AddComponent<RefreshCoinValueAction>();
    coins->text = coinLabel;
    coins->value = 8;
    Text* timerLabel = Label("");
    auto* timer = Make("Timer")->AddComponent<UpdateLevelTimerAction>();
    timer->timerTextValue = timerLabel;
    Frames(1, kDt);
    timer->StartAction();
    // The timer is started before the pause. The counter and the bar start after it and still
    // finish within twelve frames, so they do not run on scaled time. The timer does write its
    // label, but "00:00" is all it has to show.
    Time::SetTimeScale(0.0f);
    coins->StartAction();
    bar->SetProgressValue(100.0f);
    Frames(12, kDt);
    EXPECT_EQ(coinLabel->text, "8");
    EXPECT_FLOAT_EQ(RightEdge(), 0.0f);
    EXPECT_FALSE(coins->IsActive());
    EXPECT_EQ(timerLabel->text, "00:00");
    Time::SetTimeScale(1.0f);
}

// --- Level timer ---

struct TimeCase {
    double seconds;
    const char* shown;
};
class TimerFormatTest : public ::testing::TestWithParam<TimeCase> {};

// Cutting off instead of rounding keeps 0.999 at "00:99" rather than a second early. There are no
// minutes: 75.5 s is "75:50", with the seconds running past 59.
TEST_P(TimerFormatTest, SecondsAndHundredthsTruncatedAtLeastTwoDigitsEach) {
    EXPECT_EQ(UpdateLevelTimerAction::Format(GetParam().seconds), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Times, TimerFormatTest,
                         ::testing::Values(TimeCase{5.25, "05:25"}, TimeCase{0.999, "00:99"},
                                           TimeCase{75.5, "75:50"}, TimeCase{123.456, "123:45"},
                                           TimeCase{0.0, "00:00"}, TimeCase{9.05, "09:05"}));

TEST_F(HudTest, TheTimerShowsGameTimeSinceItsStartAndRestartsFromZero) {
    Text* label = Label("");
    auto* timer = Make("Timer")->AddComponent<UpdateLevelTimerAction>();
    timer->timerTextValue = label;
    Frames(3, kDt);  // time before the start does not count
    timer->StartAction();
    Frames(21, 0.25f);
    EXPECT_EQ(label->text, "05:25");
    EXPECT_FLOAT_EQ(timer->CurrentTime(), 5.25f);
    timer->StartAction();
    Frames(1, 0.25f);
    EXPECT_EQ(label->text, "00:25");
    EXPECT_TRUE(timer->IsActive());
}

}  // namespace
}  // namespace ck::hud::test
