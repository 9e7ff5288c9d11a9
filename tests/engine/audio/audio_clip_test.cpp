/*
 * Checks generated audio clips by measuring their samples: the largest absolute value stands for
 * loudness and the rate of sign changes for pitch. The tone, sweep, noise and click factories are
 * called directly. One test takes the data file route instead, where registered fields are read
 * from JSON and OnLoaded is called before the samples are inspected. The last test covers
 * descriptions and sample layouts that must throw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/field_context.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::test {
namespace {

// Takes absolute values, so a negative swing counts as much as a positive one. A clip without
// samples gives 0.
float Peak(const AudioClip& clip) {
    float peak = 0.0f;
    for (float s : clip.samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

// Zero crossings per second of a mono clip: twice its frequency for a sine.
float Crossings(const AudioClip& clip, std::size_t from, std::size_t to) {
    int n = 0;
    // Compares each sample with the one before it, hence the start at from + 1. Zero counts as
    // positive, so touching zero from above is no crossing. The range must not be empty, as its
    // length is the divisor below.
    for (std::size_t i = from + 1; i < to; ++i) {
        if ((clip.samples[i - 1] < 0.0f) != (clip.samples[i] < 0.0f))
            ++n;
    }
    // Crossings divided by the window's seconds. For a 440 Hz tone over a quarter of a second, 220
    // crossings / 0.25 s = 880.
    return static_cast<float>(n) * static_cast<float>(clip.frequency) /
           static_cast<float>(to - from);
}

TEST(AudioClip, ToneHasItsLengthPitchAndEnvelope) {
    auto tone = AudioClip::Tone("beep", 440.0f, 0.5f, 0.6f, 0.01f, 0.1f);
    EXPECT_EQ(tone->GetName(), "beep");
    EXPECT_EQ(tone->channels, 1);
    EXPECT_EQ(tone->SampleFrames(), AudioClip::kDefaultSampleRate / 2);
    EXPECT_FLOAT_EQ(tone->Length(), 0.5f);
    EXPECT_NEAR(Peak(*tone), 0.6f, 0.01f);
    EXPECT_FLOAT_EQ(tone->samples.front(), 0.0f);
    EXPECT_NEAR(tone->samples.back(), 0.0f, 0.01f) << "the release ends in silence";
    std::size_t n = tone->samples.size();
    // The middle half keeps clear of the attack and the release. The window is 0.25 s, so one
    // crossing more or less shifts the result by 4.
    EXPECT_NEAR(Crossings(*tone, n / 4, 3 * n / 4), 880.0f, 10.0f);
}

TEST(AudioClip, SweepRisesFromItsStartToItsEndFrequency) {
    auto sweep = AudioClip::Sweep("up", 200.0f, 2000.0f, 1.0f);
    std::size_t n = sweep->samples.size();
    float early = Crossings(*sweep, 0, n / 10);
    float late = Crossings(*sweep, 9 * n / 10, n);
    // Each window averages the frequencies it spans. With a linear rise, the first tenth centres
    // on 200 + 1800 * 0.05 = 290 Hz and the last on 200 + 1800 * 0.95 = 1910 Hz, doubled for
    // crossings.
    EXPECT_NEAR(early, 2 * 290.0f, 40.0f);
    EXPECT_NEAR(late, 2 * 1910.0f, 80.0f);
}

TEST(AudioClip, NoiseFollowsItsSeed) {
    auto a = AudioClip::NoiseBurst("a", 0.1f, 0.5f, 7);
    auto b = AudioClip::NoiseBurst("b", 0.1f, 0.5f, 7);
    auto c = AudioClip::NoiseBurst("c", 0.1f, 0.5f, 8);
    EXPECT_EQ(a->samples, b->samples);
    EXPECT_NE(a->samples, c->samples);
    EXPECT_LE(Peak(*a), 0.5f);
    // The lower bound keeps a silent or almost silent burst from passing.
    EXPECT_GT(Peak(*a), 0.2f);
}

TEST(AudioClip, ClickIsShortAndDecays) {
    auto click = AudioClip::Click("tick");
    EXPECT_LE(click->Length(), 0.021f);
    std::size_t n = click->samples.size();
    float head = 0, tail = 0;
    // The peak of the first quarter is set against the peak of the last, so the test does not
    // depend on the exact decay curve.
    for (std::size_t i = 0; i < n / 4; ++i)
        head = std::max(head, std::fabs(click->samples[i]));
    for (std::size_t i = 3 * n / 4; i < n; ++i)
        tail = std::max(tail, std::fabs(click->samples[i]));
    EXPECT_GT(head, 10 * tail);
}

TEST(AudioClip, AFileDescribesAProceduralClipThroughTheRegistry) {
    const TypeInfo* type = TypeRegistry::Instance().Find("Engine.AudioClip");
    ASSERT_NE(type, nullptr);
    auto object = type->Create();
    auto* clip = dynamic_cast<AudioClip*>(object.get());
    ASSERT_NE(clip, nullptr);
    Json j = Json::parse(R"({"frequency": 8000, "channels": 2,
        "procedural": {"shape": "Tone", "frequency": 1000, "duration": 0.25, "volume": 0.5}})");
    ReadContext ctx;
    // Only keys present in the JSON are read, and the other fields keep their defaults. Read
    // errors gather in ctx and are checked before the clip is used.
    type->ForEachField(type->FromObject(clip), [&](const FieldInfo& f, void* owner) {
        if (j.contains(f.name))
            f.read(owner, j[f.name], ctx);
    });
    ASSERT_EQ(ctx.ErrorCount(), 0) << ctx.Errors().front();
    clip->OnLoaded();
    // 8000 Hz * 0.25 s = 2000 frames, and two channels make 4000 samples.
    EXPECT_EQ(clip->SampleFrames(), 2000);
    EXPECT_EQ(clip->samples.size(), 4000u);
    // Channels are interleaved: samples 200 and 201 are the left and right of frame 100.
    EXPECT_EQ(clip->samples[200], clip->samples[201]) << "channels carry the same sound";
    EXPECT_NEAR(Peak(*clip), 0.5f, 0.01f);
}

TEST(AudioClip, BadDescriptionsAreRefused) {
    ProceduralSound s;
    s.shape = ProceduralShape::Tone;
    s.duration = 3600.0f;  // an hour of samples from one line of a data file
    EXPECT_THROW(AudioClip::FromSound("long", s), ArgumentError);
    // Each value is put back in range before the next is spoiled, so every throw has a single
    // cause.
    s.duration = 0.1f;
    s.volume = 2.0f;
    EXPECT_THROW(AudioClip::FromSound("loud", s), ArgumentError);
    s.volume = 0.5f;
    EXPECT_THROW(AudioClip::FromSound("rate", s, 0), ArgumentError);
    EXPECT_THROW(AudioClip::Create("chan", 10, 0, 44100), ArgumentError);
    AudioClip odd;
    odd.channels = 2;
    // Three samples can not be split into frames of two channels.
    odd.samples = {0.0f, 0.1f, 0.2f};
    EXPECT_THROW(odd.OnLoaded(), ArgumentError);
}

}  // namespace
}  // namespace ck::test
