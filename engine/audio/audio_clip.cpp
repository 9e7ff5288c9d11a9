/*
 * Holds sound clips as interleaved float samples and generates them from a short description. A
 * clip read from a file is checked by Validate, which reports to the read context, and by
 * OnLoaded, which throws and fills in missing samples. The factories for tones, noise, clicks and
 * sweeps fill a ProceduralSound and pass it through FromSound to Generate. Generate computes one
 * mono signal and copies it to each channel.
 */
#include "engine/audio/audio_clip.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/errors.hpp"
#include "engine/core/field_context.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/random.hpp"

namespace ck {

// The numbers are the enum's values in order of declaration. A new shape needs an entry here as
// well as a case in Generate.
CK_REGISTER_ENUM(ProceduralShape, "Engine.ProceduralShape",
                 {{"None", 0}, {"Tone", 1}, {"Noise", 2}, {"Click", 3}, {"Sweep", 4}});
CK_REGISTER_RECORD(ProceduralSound, "Engine.ProceduralSound") {
    type.Field("shape", &ProceduralSound::shape)
        .Field("frequency", &ProceduralSound::frequency)
        .Field("endFrequency", &ProceduralSound::endFrequency)
        .Field("duration", &ProceduralSound::duration)
        .Field("volume", &ProceduralSound::volume)
        .Field("attack", &ProceduralSound::attack)
        .Field("release", &ProceduralSound::release)
        .Field("seed", &ProceduralSound::seed);
}
CK_REGISTER_TYPE(AudioClip, "Engine.AudioClip") {
    type.Base<Asset>()
        .Field("frequency", &AudioClip::frequency)
        .Field("channels", &AudioClip::channels)
        .Field("samples", &AudioClip::samples)
        .Field("procedural", &AudioClip::procedural);
}

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kMaxSampleRate = 192000;
constexpr int kMaxChannels = 8;

bool Finite(float f) {
    return std::isfinite(f);
}

// A sound of shape None is not checked at all. For the others each value is checked whether or not
// the shape uses it, so a tone with a bad `endFrequency` is refused too. The finite tests are
// needed because NaN fails both range comparisons and would otherwise pass.
void CheckSound(const ProceduralSound& s) {
    if (s.shape == ProceduralShape::None)
        return;
    if (!Finite(s.duration) || s.duration <= 0.0f || s.duration > AudioClip::kMaxProceduralSeconds)
        throw ArgumentError(
            fmt::format("procedural sound duration {} must be above 0 and at most {} s", s.duration,
                        AudioClip::kMaxProceduralSeconds));
    if (!Finite(s.volume) || s.volume < 0.0f || s.volume > 1.0f)
        throw ArgumentError(
            fmt::format("procedural sound volume {} must be within 0..1", s.volume));
    if (!Finite(s.attack) || !Finite(s.release) || s.attack < 0.0f || s.release < 0.0f)
        throw ArgumentError("procedural sound attack and release must not be negative");
    if (!Finite(s.frequency) || !Finite(s.endFrequency) || s.frequency <= 0.0f ||
        s.endFrequency <= 0.0f)
        throw ArgumentError("procedural sound frequencies must be above 0 Hz");
}

// Rises over `attack`, falls over the last `release` seconds (each at most half the sound).
float Envelope(double t, double duration, double attack, double release) {
    // Capping both ramps at half the sound keeps them from overlapping. With a duration of 0.2, an
    // attack of 1 becomes 0.1. With a release of 0.05, the level at 0.175 s is 0.025 / 0.05 = 0.5.
    attack = std::min(attack, duration / 2);
    release = std::min(release, duration / 2);
    double e = 1.0;
    if (attack > 0 && t < attack)
        e = t / attack;
    if (release > 0 && t > duration - release)
        e = std::min(e, (duration - t) / release);
    return static_cast<float>(std::clamp(e, 0.0, 1.0));
}

}  // namespace

int AudioClip::SampleFrames() const {
    // Integer division drops an incomplete last frame, and a clip with no channels counts as empty
    // instead of dividing by zero.
    return channels > 0 ? static_cast<int>(samples.size() / static_cast<std::size_t>(channels)) : 0;
}

float AudioClip::Length() const {
    // 4410 frames at 22050 Hz last 0.2 s.
    return frequency > 0 ? static_cast<float>(SampleFrames()) / static_cast<float>(frequency)
                         : 0.0f;
}

void AudioClip::CheckFormat() const {
    if (frequency <= 0 || frequency > kMaxSampleRate)
        throw ArgumentError(fmt::format("audio clip sample rate {} must be within 1..{}", frequency,
                                        kMaxSampleRate));
    if (channels < 1 || channels > kMaxChannels)
        throw ArgumentError(fmt::format("audio clip channel count {} must be within 1..{}",
                                        channels, kMaxChannels));
}

// The checks run in separate blocks so that a bad format does not hide a bad sound; each block
// reports the first fault it meets.
void AudioClip::Validate(ReadContext& ctx) {
    // The same checks as OnLoaded, reported where the file says the value.
    try {
        CheckFormat();
    } catch (const ArgumentError& e) {
        ctx.Error(e.what());
    }
    try {
        CheckSound(procedural);
    } catch (const ArgumentError& e) {
        PathScope scope(ctx, "procedural");
        ctx.Error(e.what());
    }
    // A bad channel count has been reported but has not stopped the method, so zero must be kept
    // away from the remainder.
    if (channels > 0 && samples.size() % static_cast<std::size_t>(channels) != 0) {
        PathScope scope(ctx, "samples");
        ctx.Error(fmt::format("{} samples are not a whole number of {}-channel frames",
                              samples.size(), channels));
    }
}

void AudioClip::OnLoaded() {
    // Has to come first: it guarantees at least one channel for the remainder below.
    CheckFormat();
    CheckSound(procedural);
    // Samples that came with the clip win over the description, which is rendered only when there
    // are none.
    if (procedural.shape != ProceduralShape::None && samples.empty())
        Generate();
    if (samples.size() % static_cast<std::size_t>(channels) != 0)
        throw ArgumentError(
            fmt::format("audio clip has {} samples, not a whole number of {}-channel frames",
                        samples.size(), channels));
}

void AudioClip::Generate() {
    // Repeated here because FromSound calls Generate without going through OnLoaded.
    CheckFormat();
    CheckSound(procedural);
    const ProceduralSound& s = procedural;
    if (s.shape == ProceduralShape::None) {
        samples.clear();
        return;
    }
    const double rate = frequency;
    // A click is cut to 0.02 s however long a duration is given; shorter ones are kept.
    const double duration =
        s.shape == ProceduralShape::Click ? std::min(s.duration, 0.02f) : s.duration;
    // Rounded, not truncated: 0.02f is slightly below 0.02, so at 22050 Hz truncation would give
    // 440 frames instead of 441.
    const auto frames = static_cast<std::size_t>(std::llround(duration * rate));
    std::vector<float> mono(frames);
    // A fresh generator for each call, so the same seed and settings give the same noise when a
    // clip is generated again.
    RandomState noise(static_cast<std::uint32_t>(s.seed));
    double phase = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        double v = 0.0;
        switch (s.shape) {
            case ProceduralShape::Tone:
                v = std::sin(kTwoPi * s.frequency * t);
                break;
            case ProceduralShape::Sweep: {
                double f = s.frequency + (s.endFrequency - s.frequency) * (t / duration);
                // The phase is summed step by step because the frequency changes. Using
                // sin(2π·f·t) with the gliding f would move the pitch twice as far: a sweep from
                // 440 to 880 Hz would end near 1320.
                phase += kTwoPi * f / rate;
                v = std::sin(phase);
                break;
            }
            case ProceduralShape::Noise:
                v = noise.Range(-1.0f, 1.0f);
                break;
            case ProceduralShape::Click:
                // The decay is part of the wave: it falls to about 0.14 after 5 ms and 0.0003 at
                // 20 ms. That is why a click skips the envelope and ignores attack, release and
                // frequency.
                v = std::sin(kTwoPi * 2000.0 * t) * std::exp(-t * 400.0);
                break;
            case ProceduralShape::None:
                break;
        }
        float env =
            s.shape == ProceduralShape::Click ? 1.0f : Envelope(t, duration, s.attack, s.release);
        // The wave stays within -1..1, and the envelope and volume within 0..1, so the product
        // needs no clipping.
        mono[i] = static_cast<float>(v) * env * s.volume;
    }
    samples.assign(frames * static_cast<std::size_t>(channels), 0.0f);
    for (std::size_t i = 0; i < frames; ++i) {
        // Each channel gets the same value: in stereo, frame 3 fills samples 6 and 7.
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = mono[i];
    }
}

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int frames, int channelCount,
                                             int sampleRate) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->frequency = sampleRate;
    clip->channels = channelCount;
    // Checked before the length test, which multiplies by the sample rate. At the highest rate the
    // limit is 192000 * 600 = 115200000, which fits an int.
    clip->CheckFormat();
    // Allows up to ten times the procedural limit, 600 s or 13230000 frames at 22050 Hz. Zero
    // frames are accepted and give an empty clip.
    if (frames < 0 || frames > sampleRate * static_cast<int>(kMaxProceduralSeconds) * 10)
        throw ArgumentError(fmt::format("audio clip length of {} frames is out of range", frames));
    clip->samples.assign(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channelCount),
                         0.0f);
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromSound(std::string name, const ProceduralSound& sound,
                                                int sampleRate) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->frequency = sampleRate;
    // The description stays in the clip, so Generate can be called again later. The channel count
    // keeps its default of one.
    clip->procedural = sound;
    clip->Generate();
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::Tone(std::string name, float hz, float duration, float volume,
                                           float attack, float release) {
    ProceduralSound s;
    s.shape = ProceduralShape::Tone;
    s.frequency = hz;
    s.duration = duration;
    s.volume = volume;
    s.attack = attack;
    s.release = release;
    return FromSound(std::move(name), s);
}

std::unique_ptr<AudioClip> AudioClip::NoiseBurst(std::string name, float duration, float volume,
                                                 int seed) {
    ProceduralSound s;
    s.shape = ProceduralShape::Noise;
    s.duration = duration;
    s.volume = volume;
    s.seed = seed;
    s.attack = 0.002f;
    // Envelope caps this at half the duration: a burst of 0.1 s asks for 0.08 s of release and
    // gets 0.05, so it holds full level until the middle and then fades.
    s.release = duration * 0.8f;
    return FromSound(std::move(name), s);
}

std::unique_ptr<AudioClip> AudioClip::Click(std::string name, float volume) {
    ProceduralSound s;
    s.shape = ProceduralShape::Click;
    s.duration = 0.02f;
    s.volume = volume;
    return FromSound(std::move(name), s);
}

std::unique_ptr<AudioClip> AudioClip::Sweep(std::string name, float fromHz, float toHz,
                                            float duration, float volume) {
    // Attack and release keep the record's defaults, 0.005 s and 0.05 s; in a sweep shorter than
    // 0.1 s the release shrinks to half its length.
    ProceduralSound s;
    s.shape = ProceduralShape::Sweep;
    s.frequency = fromHz;
    s.endFrequency = toHz;
    s.duration = duration;
    s.volume = volume;
    return FromSound(std::move(name), s);
}

}  // namespace ck
