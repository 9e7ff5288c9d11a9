// Tweens: the easing curves, loops and yoyo, punch and shake, unscaled time, and the wired
// component with its completion event.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/entity.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/juice/ease.hpp"
#include "engine/juice/tween.hpp"
#include "engine/juice/tween_system.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

// One curve and its value at t = 0.5, the point that tells the curves apart, as they share their
// ends.
struct EaseCase {
    Ease ease;
    float atHalf;
};

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, StartsAtZeroEndsAtOneAndPassesItsMiddle) {
    const EaseCase& c = GetParam();
    EXPECT_FLOAT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(EaseValue(c.ease, 1.0f), 1.0f);
    // The overshooting curves leave the range 0 to 1 here, so only the input is clamped and not
    // the result.
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.atHalf, 1e-3f);
    // Outside the range it clamps.
    EXPECT_FLOAT_EQ(EaseValue(c.ease, -0.5f), 0.0f);
    EXPECT_FLOAT_EQ(EaseValue(c.ease, 1.5f), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, EaseTable,
    ::testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::InSine, 0.29289f},
                      EaseCase{Ease::OutSine, 0.70711f}, EaseCase{Ease::InOutSine, 0.5f},
                      EaseCase{Ease::InQuad, 0.25f}, EaseCase{Ease::OutQuad, 0.75f},
                      EaseCase{Ease::InOutQuad, 0.5f}, EaseCase{Ease::InCubic, 0.125f},
                      EaseCase{Ease::OutCubic, 0.875f}, EaseCase{Ease::InOutCubic, 0.5f},
                      EaseCase{Ease::InBack, -0.08770f}, EaseCase{Ease::OutBack, 1.08770f},
                      EaseCase{Ease::InOutBack, 0.5f}, EaseCase{Ease::OutElastic, 1.01563f},
                      EaseCase{Ease::OutBounce, 0.76563f}));

TEST(EaseCurves, BackOvershootsAndBounceStaysInside) {
    // Each extreme starts at the opposite end of the range, so it can only reach its bound through
    // a sampled value.
    float lowest = 1.0f, highest = 0.0f, bounceMax = 0.0f;
    for (int i = 0; i <= 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        lowest = std::min(lowest, EaseValue(Ease::InBack, t));
        highest = std::max(highest, EaseValue(Ease::OutBack, t));
        bounceMax = std::max(bounceMax, EaseValue(Ease::OutBounce, t));
    }
    EXPECT_LT(lowest, -0.05f);
    EXPECT_GT(highest, 1.05f);
    // The small slack is for float rounding; a bounce touches 1 but does not pass it.
    EXPECT_LE(bounceMax, 1.0f + 1e-5f);
}

// Many of these tests call Advance with chosen seconds instead of running frames, which makes the
// expected positions exact. The same number is passed for both arguments, so neither clock lags
// behind.
class TweenTest : public EngineTest {
  protected:
    TweenSystem& Tweens() { return TweenSystem::Get(); }
    // Linear by default, so the share of the way covered equals the share of the time passed and
    // expected values can be worked out by hand.
    TweenSettings Move(Vector3 to, float duration, Ease ease = Ease::Linear) {
        TweenSettings s;
        s.property = TweenProperty::Position;
        s.value = Vector4(to, 0.0f);
        s.duration = duration;
        s.ease = ease;
        return s;
    }
    // Reads the local position, the one the tween writes, so a parent would not disturb the check.
    float X(Entity* e) { return e->GetTransform().LocalPosition().x; }
};

TEST_F(TweenTest, MovesAlongTheCurveAndStopsAtTheEnd) {
    Entity* e = Make();
    TweenSettings settings = Move({10.0f, 0.0f, 0.0f}, 1.0f, Ease::InQuad);
    int completed = 0;
    settings.onComplete = [&] { ++completed; };
    const TweenHandle h = Tweens().Start(*e, settings);
    Tweens().Advance(0.5f, 0.5f);
    // InQuad squares the time: 0.5 * 0.5 * 10 = 2.5.
    EXPECT_NEAR(X(e), 2.5f, 1e-4f);
    EXPECT_TRUE(Tweens().IsRunning(h));
    // 1.1 s in all. The extra 0.1 s must be dropped so that the value lands exactly on its target.
    Tweens().Advance(0.6f, 0.6f);
    EXPECT_FLOAT_EQ(X(e), 10.0f);
    EXPECT_FALSE(Tweens().IsRunning(h));
    EXPECT_EQ(completed, 1);
    // Advancing again shows that a finished tween does not raise its completion a second time.
    Tweens().Advance(1.0f, 1.0f);
    EXPECT_EQ(completed, 1);
}

// One way of looping with its expected samples. A loops value of -1 repeats without end, which is
// why just those rows are still running at the last sample.
struct LoopCase {
    const char* name;
    int loops;
    TweenLoop type;
    // x after 0.25, 1.25, 2.25 and 10.25 s of a 1 s linear move from 0 to 4.
    float x[4];
    bool runningAtEnd;
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, RestartAndYoyoRepeatAsAsked) {
    const LoopCase& c = GetParam();
    Entity* e = Make();
    TweenSettings settings = Move({4.0f, 0.0f, 0.0f}, 1.0f);
    settings.loops = c.loops;
    settings.loopType = c.type;
    const TweenHandle h = Tweens().Start(*e, settings);
    // These are increments, not times: they add up to 0.25, 1.25, 2.25 and 10.25 s. The last one
    // crosses eight loops in a single call, so whole loops must be counted and not just one wrap
    // handled.
    const float steps[4] = {0.25f, 1.0f, 1.0f, 8.0f};
    for (int i = 0; i < 4; ++i) {
        Tweens().Advance(steps[i], steps[i]);
        EXPECT_NEAR(X(e), c.x[i], 1e-4f) << "sample " << i;
    }
    EXPECT_EQ(Tweens().IsRunning(h), c.runningAtEnd);
}

// In yoyo3 the move is on its way back at 1.25 s, at 4 - 1 = 3, and forward again at 2.25 s, at 1;
// its third leg ends at 4. With two legs it ends back at 0. In yoyoForever ten legs have passed by
// 10.25 s, so an eleventh, forward one is at 1.
INSTANTIATE_TEST_SUITE_P(
    Loops, TweenLoops,
    ::testing::Values(LoopCase{"once", 1, TweenLoop::Restart, {1, 4, 4, 4}, false},
                      LoopCase{"restart3", 3, TweenLoop::Restart, {1, 1, 1, 4}, false},
                      LoopCase{"yoyo2", 2, TweenLoop::Yoyo, {1, 3, 0, 0}, false},
                      LoopCase{"yoyo3", 3, TweenLoop::Yoyo, {1, 3, 1, 4}, false},
                      LoopCase{"yoyoForever", -1, TweenLoop::Yoyo, {1, 3, 1, 1}, true},
                      LoopCase{"restartForever", -1, TweenLoop::Restart, {1, 1, 1, 1}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsFrozen) {
    Entity* scaled = Make("Scaled");
    Entity* unscaled = Make("Unscaled");
    Tweens().Start(*scaled, Move({1.0f, 0.0f, 0.0f}, 1.0f));
    TweenSettings settings = Move({1.0f, 0.0f, 0.0f}, 1.0f);
    settings.unscaledTime = true;
    Tweens().Start(*unscaled, settings);
    Time::SetTimeScale(0.0f);
    Frames(30, 1.0f / 60.0f);
    Time::SetTimeScale(1.0f);
    EXPECT_FLOAT_EQ(X(scaled), 0.0f);
    // 30 frames of 1/60 s are half of the move. The tolerance is a little more than one frame's
    // travel, 0.0167, so it does not matter whether the first frame counts.
    EXPECT_NEAR(X(unscaled), 0.5f, 0.02f);
}

TEST_F(TweenTest, DelayRelativeAndFromReadTheValueWhenTheyStart) {
    Entity* e = Make();
    e->GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    TweenSettings by = Move({2.0f, 0.0f, 0.0f}, 1.0f);
    by.relative = true;
    by.delay = 0.5f;
    // Started at x = 1, yet this value must not be stored now, as the delay has still to run.
    Tweens().Start(*e, by);
    // Moved by someone else during the delay: the tween starts from there.
    e->GetTransform().SetLocalPosition({5.0f, 0.0f, 0.0f});
    // Uses up exactly the delay, so the tween has begun but made no progress.
    Tweens().Advance(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(X(e), 5.0f);
    // The start is read as 5 when the delay ends, and the relative value adds 2, giving 7. Reading
    // it at Start would have given 3.
    Tweens().Advance(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(X(e), 7.0f);

    TweenSettings from = Move({0.0f, 0.0f, 0.0f}, 1.0f);
    from.kind = TweenKind::From;
    Tweens().Start(*e, from);
    // A From tween puts its value in place inside Start, before any Advance, so the target is not
    // seen at its old position for a frame. It then runs back to the 7 it found.
    EXPECT_FLOAT_EQ(X(e), 0.0f);
    Tweens().Advance(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(X(e), 7.0f);
}

TEST_F(TweenTest, PunchAndShakeComeBackToRest) {
    Entity* punched = Make("Punched");
    punched->GetTransform().SetLocalScale(Vector3(1.0f));
    TweenSettings punch;
    punch.property = TweenProperty::Scale;
    punch.kind = TweenKind::Punch;
    punch.value = Vector4(0.5f, 0.5f, 0.5f, 0.0f);
    punch.duration = 0.5f;
    punch.vibrato = 3;
    Tweens().Start(*punched, punch);
    Entity* shaken = Make("Shaken");
    // The z strength is 0, so the shake must stay in the x and y plane; the loop checks that at
    // every step.
    TweenSettings shake = Move({0.3f, 0.3f, 0.0f}, 0.5f);
    shake.kind = TweenKind::Shake;
    Tweens().Start(*shaken, shake);
    float biggest = 1.0f, farthest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Tweens().Advance(1.0f / 60.0f, 1.0f / 60.0f);
        // The peak falls between the two ends, so it has to be caught on the way.
        biggest = std::max(biggest, punched->GetTransform().LocalScale().x);
        farthest = std::max(farthest, glm::length(shaken->GetTransform().LocalPosition()));
        EXPECT_LE(std::abs(shaken->GetTransform().LocalPosition().z), 1e-6f);
    }
    // The 30 steps add up to 0.5 s only as far as rounding allows; this makes sure both tweens are
    // over before rest is checked.
    Tweens().Advance(0.1f, 0.1f);
    EXPECT_GT(biggest, 1.2f);
    EXPECT_GT(farthest, 0.05f);
    // Each of two axes may reach 0.3 at once, so the greatest length is 0.3 * sqrt(2), about
    // 0.424.
    EXPECT_LE(farthest, 0.3f * std::sqrt(2.0f) + 1e-4f);
    EXPECT_NEAR(punched->GetTransform().LocalScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(shaken->GetTransform().LocalPosition()), 0.0f, 1e-5f);
}

TEST_F(TweenTest, ColourAndAlphaTweensReachMaterialsAndGraphics) {
    Entity* cube = CreatePrimitive(PrimitiveType::Cube);
    TweenSettings paint;
    paint.property = TweenProperty::Color;
    paint.value = Vector4(1.0f, 0.0f, 0.0f, 1.0f);
    paint.duration = 1.0f;
    paint.ease = Ease::Linear;
    Tweens().Start(*cube, paint);
    Tweens().Advance(1.0f, 1.0f);
    // The renderer is asked for its material after the tween, so this holds even if the tween gave
    // the cube a copy of its own.
    EXPECT_EQ(cube->GetComponent<MeshRenderer>()->SharedMaterial()->MainColor(),
              (Color{1.0f, 0.0f, 0.0f, 1.0f}));

    Entity* panel = Make("Panel");
    panel->AddComponent<RectTransform>();
    auto* back = panel->AddComponent<Image>();
    back->color.a = 0.5f;
    // A child of the panel, left at its default alpha, while the tween is started on the panel
    // alone.
    auto* icon = Make("Icon", &panel->GetTransform())->AddComponent<Image>();
    TweenSettings fade;
    fade.property = TweenProperty::Alpha;
    fade.value = Vector4(0.0f);
    fade.duration = 1.0f;
    fade.ease = Ease::Linear;
    Tweens().Start(*panel, fade);
    Tweens().Advance(0.5f, 0.5f);
    // Each graphic fades from its own start: halfway to 0, the panel goes from 0.5 to 0.25 and the
    // icon from 1 to 0.5.
    EXPECT_NEAR(back->color.a, 0.25f, 1e-5f);
    EXPECT_NEAR(icon->color.a, 0.5f, 1e-5f);
}

TEST_F(TweenTest, ATweenEndsWithItsTargetAndKillCanFinishIt) {
    Entity* gone = Make("Gone");
    const TweenHandle a = Tweens().Start(*gone, Move({1, 0, 0}, 1.0f));
    // Destroyed at once, so the next Advance finds a running tween whose target is gone and must
    // drop it without writing to it.
    engine.DestroyImmediate(gone);
    Tweens().Advance(0.1f, 0.1f);
    EXPECT_FALSE(Tweens().IsRunning(a));

    Entity* e = Make();
    const TweenHandle b = Tweens().Start(*e, Move({3, 0, 0}, 1.0f));
    // The true asks for the end value, so x jumps to 3 though no time has passed.
    Tweens().Kill(b, true);
    EXPECT_FLOAT_EQ(X(e), 3.0f);
    EXPECT_FALSE(Tweens().IsRunning(b));
    // Counts what the system still holds: neither the orphaned tween nor the killed one may
    // linger.
    EXPECT_EQ(Tweens().RunningCount(), 0);
}

TEST_F(TweenTest, TheComponentPlaysOnEnableAndRaisesOnComplete) {
    Entity* e = Make();
    auto* tween = e->AddComponent<Tween>();
    tween->property = TweenProperty::Rotation;
    tween->value = Vector3(0.0f, 90.0f, 0.0f);
    tween->duration = 0.25f;
    int done = 0;
    tween->onComplete.AddListener([&] { ++done; });
    tween->Play();
    // 20 frames are about 0.33 s, past the 0.25 s duration, and leave time for a wrong second
    // completion to show.
    Frames(20);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(e->GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FALSE(tween->IsPlaying());

    // Switched off first, so that switching it on again below is a real enable with playOnEnable
    // already set.
    e->SetActive(false);
    tween->playOnEnable = true;
    tween->value = Vector3(0.0f, 0.0f, 0.0f);
    e->SetActive(true);
    // Checked without running a frame: the tween starts within SetActive itself.
    EXPECT_TRUE(tween->IsPlaying());
    e->SetActive(false);  // stops it where it is
    EXPECT_FALSE(tween->IsPlaying());
}

}  // namespace
}  // namespace ck::test
