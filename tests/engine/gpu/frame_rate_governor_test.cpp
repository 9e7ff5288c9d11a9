// The governor's decisions on a fake clock: frames of a given length fed one after another.
#include "engine/gpu/frame_rate_governor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ck::gpu {
namespace {

// Feeds `seconds` of frames at `fps` from `now` on; returns the levels stepped to, in order,
// with the time each step came at.
struct FakeClockRun {
    // The governor under test has no clock of its own here: it learns the time only from what
    // Observe is given, so the tests run instantly and give the same result each time.
    FrameRateGovernor governor;
    double now = 0.0;
    std::vector<int> steps;
    std::vector<double> stepTimes;

    explicit FakeClockRun(FrameRateGovernor::Options options = {}) : governor(options) {}

    // Can be called repeatedly: now and the governor carry on from the previous call, which lets a
    // test string together stretches of different speed.
    void Frames(double fps, double seconds) {
        const double dt = 1.0 / fps;
        for (double t = 0.0; t < seconds; t += dt) {
            // The time moves first, so Observe gets the moment at which the frame ended together
            // with its length.
            now += dt;
            // A true result means the level has just changed, so Level gives the new one.
            if (governor.Observe(now, dt)) {
                steps.push_back(governor.Level());
                stepTimes.push_back(now);
            }
        }
    }
};

TEST(FrameRateGovernorTest, LevelsLeaveOutShadowDetailThenShadowsThenParticlesThenPixels) {
    const RenderQuality full = FrameRateGovernor::QualityAt(0);
    EXPECT_EQ(full, RenderQuality{});
    const RenderQuality smaller = FrameRateGovernor::QualityAt(1);
    EXPECT_LT(smaller.maxShadowResolution, full.maxShadowResolution);
    EXPECT_TRUE(smaller.softShadows);
    EXPECT_TRUE(smaller.shadows);
    // Zero means no cap: the particle limit only becomes a positive number at level 4.
    EXPECT_EQ(smaller.maxParticlesPerSystem, 0);
    const RenderQuality hard = FrameRateGovernor::QualityAt(2);
    EXPECT_EQ(hard.maxShadowResolution, smaller.maxShadowResolution);
    EXPECT_FALSE(hard.softShadows);
    EXPECT_TRUE(hard.shadows);
    const RenderQuality noShadows = FrameRateGovernor::QualityAt(3);
    EXPECT_FALSE(noShadows.shadows);
    EXPECT_EQ(noShadows.maxParticlesPerSystem, 0);
    const RenderQuality capped = FrameRateGovernor::QualityAt(4);
    EXPECT_FALSE(capped.shadows);
    EXPECT_GT(capped.maxParticlesPerSystem, 0);
    EXPECT_EQ(capped.internalScale, 1.0f);
    // The resolution is the last thing to go: it stays whole up to level 4, then drops to 0.75 at
    // level 5 and 0.5 at level 6.
    for (int level = 0; level <= 4; ++level)
        EXPECT_EQ(FrameRateGovernor::QualityAt(level).internalScale, 1.0f) << level;
    const RenderQuality threeQuarters = FrameRateGovernor::QualityAt(5);
    EXPECT_FALSE(threeQuarters.shadows);
    EXPECT_EQ(threeQuarters.maxParticlesPerSystem, capped.maxParticlesPerSystem);
    EXPECT_FLOAT_EQ(threeQuarters.internalScale, 0.75f);
    EXPECT_FLOAT_EQ(FrameRateGovernor::QualityAt(6).internalScale, 0.5f);
    EXPECT_EQ(FrameRateGovernor::QualityAt(FrameRateGovernor::kLevels - 1),
              FrameRateGovernor::QualityAt(6));
}

TEST(FrameRateGovernorTest, SlowFramesStepDownOneLevelAWindowUntilTheLast) {
    FakeClockRun run;
    // A step needs at least 1 s to settle and a 2 s window, so six steps take about 18 s. The
    // remaining time shows that nothing follows the last level.
    run.Frames(30.0, 30.0);
    ASSERT_EQ(run.steps, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Not before the start has settled and a whole window was slow; each later step waits
    // for the last to settle and a new window.
    EXPECT_GE(run.stepTimes[0], 1.0 + 2.0 - 1e-6);
    // The upper bound allows three frames of 1/30 s past the earliest possible moment.
    EXPECT_LT(run.stepTimes[0], 1.0 + 2.0 + 0.1);
    EXPECT_GE(run.stepTimes[1] - run.stepTimes[0], 1.0 + 2.0 - 1e-6);
    EXPECT_GE(run.stepTimes[2] - run.stepTimes[1], 1.0 + 2.0 - 1e-6);
    for (std::size_t i = 3; i < run.stepTimes.size(); ++i)
        EXPECT_GE(run.stepTimes[i] - run.stepTimes[i - 1], 1.0 + 2.0 - 1.5 / 30.0) << i;
    EXPECT_EQ(run.governor.Quality(), FrameRateGovernor::QualityAt(6));
}

TEST(FrameRateGovernorTest, TheLogLineSaysTheRateAndWhatWasLeftOut) {
    FakeClockRun run;
    // The first step comes at about 3 s, so 3.5 s holds exactly one. The half second left over
    // adds up from run to run, yet the sixth run, from 17.5 to 21 s, still holds only the step at
    // about 18 s. Longer runs would skip messages.
    run.Frames(40.0, 3.5);
    ASSERT_EQ(run.steps, (std::vector<int>{1}));
    EXPECT_EQ(run.governor.Message(),
              "The frame rate is 40 fps, under 60: shadow maps down to 512 pixels");
    run.Frames(40.0, 3.5);
    EXPECT_EQ(run.governor.Message(), "The frame rate is 40 fps, under 60: shadow edges hard");
    run.Frames(40.0, 3.5);
    EXPECT_EQ(run.governor.Message(), "The frame rate is 40 fps, under 60: real-time shadows off");
    run.Frames(40.0, 3.5);
    EXPECT_EQ(run.governor.Message(),
              "The frame rate is 40 fps, under 60: particles capped at 64 a system");
    run.Frames(40.0, 3.5);
    EXPECT_EQ(run.governor.Message(),
              "The frame rate is 40 fps, under 60: the 3D scene drawn at 75 % of the screen's "
              "resolution");
    run.Frames(40.0, 3.5);
    EXPECT_EQ(run.governor.Message(),
              "The frame rate is 40 fps, under 60: the 3D scene drawn at 50 % of the screen's "
              "resolution");
}

// One steady frame rate against one target, and whether the governor should react to it.
struct PaceCase {
    const char* name;
    double fps;
    double target;
    bool stepsDown;
};

class FrameRateGovernorPaceTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(FrameRateGovernorPaceTest, StepsDownOnlyWhenClearlyUnderTheTarget) {
    const PaceCase& c = GetParam();
    FrameRateGovernor::Options options;
    options.targetFps = c.target;
    FakeClockRun run(options);
    // Ten seconds is well past the 3 s that a first step needs, so a level still at 0 means the
    // pace was accepted.
    run.Frames(c.fps, 10.0);
    EXPECT_EQ(!run.steps.empty(), c.stepsDown) << c.fps << " fps against " << c.target;
    EXPECT_EQ(run.governor.Level() > 0, c.stepsDown);
}

// 57 against 60 is 5 % under and is tolerated; 50 is about 17 % under and is not. 30 fps is slow
// against 60 but right on target for a 30 Hz display. The names become test names, so they may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Paces, FrameRateGovernorPaceTest,
                         ::testing::Values(PaceCase{"at_target", 60.0, 60.0, false},
                                           PaceCase{"over_target", 120.0, 60.0, false},
                                           PaceCase{"a_little_under", 57.0, 60.0, false},
                                           PaceCase{"clearly_under", 50.0, 60.0, true},
                                           PaceCase{"half_on_a_slow_display", 15.0, 30.0, true},
                                           PaceCase{"a_slow_display_kept", 30.0, 30.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameRateGovernorTest, HitchesAreNotThePace) {
    // Smooth 60 fps with a half-second stall every second (a loading scene, a dragged window):
    // the stalls do not count as slow frames.
    FakeClockRun run;
    // Were the stalls counted, each round would be 61 frames in 1.5 s, about 41 fps, and the
    // governor would step down.
    for (int i = 0; i < 10; ++i) {
        run.Frames(60.0, 1.0);
        run.now += 0.5;
        if (run.governor.Observe(run.now, 0.5))
            run.steps.push_back(run.governor.Level());
    }
    EXPECT_TRUE(run.steps.empty());
    EXPECT_EQ(run.governor.Level(), 0);
}

TEST(FrameRateGovernorTest, ASlowStartIsForgiven) {
    // The first second builds programs and fills caches: slow frames there do not count.
    FakeClockRun run;
    // Kept within the settling second; the fast stretch after it then fills whole windows on its
    // own.
    run.Frames(10.0, 0.9);
    run.Frames(60.0, 10.0);
    EXPECT_EQ(run.governor.Level(), 0);
}

TEST(FrameRateGovernorTest, AShortSlowPatchInsideAFastWindowIsAveragedOut) {
    FakeClockRun run;
    run.Frames(60.0, 1.5);  // settled
    // Over a 2 s window, 0.3 s at 40 fps gives 12 frames and 1.7 s at 60 fps gives 102: 114
    // frames, or 57 fps, a rate that the pace table also lets pass.
    run.Frames(40.0, 0.3);
    run.Frames(60.0, 3.0);
    EXPECT_EQ(run.governor.Level(), 0);
}

TEST(FrameRateGovernorTest, RestartWaitsToSettleAgainAndKeepsTheLevel) {
    FakeClockRun run;
    run.Frames(30.0, 3.5);
    ASSERT_EQ(run.governor.Level(), 1);
    // Starts the settling second again from the given time without returning to full quality.
    run.governor.Restart(run.now);
    run.Frames(10.0, 0.9);  // the new scene's first second
    EXPECT_EQ(run.governor.Level(), 1);
    // Now 3.4 s past the restart, enough for the settling second and a full slow window, so the
    // next step goes on from level 1 to 2.
    run.Frames(30.0, 2.5);
    EXPECT_EQ(run.governor.Level(), 2);
}

}  // namespace
}  // namespace ck::gpu
