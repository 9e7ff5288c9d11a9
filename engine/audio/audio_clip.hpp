#pragma once
// Sound clips: interleaved float samples with a sample rate and channel count. Clips can
// be made by code (tones, noise bursts, clicks, sweeps) or described in an asset file by
// their `procedural` record, so scenes have sounds without shipped recordings.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"

namespace ck {

enum class ProceduralShape : int { None, Tone, Noise, Click, Sweep };

// A generated sound. Tones and sweeps are sines (a sweep glides from `frequency` to
// `endFrequency`); noise is white noise from `seed`; a click is a short decaying 2 kHz
// blip. The envelope rises over `attack` seconds and falls over the last `release`.
struct ProceduralSound {
    ProceduralShape shape = ProceduralShape::None;
    float frequency = 440.0f;     // Hz
    float endFrequency = 880.0f;  // Hz, sweeps
    float duration = 0.2f;        // seconds, at most 60
    float volume = 0.8f;          // peak amplitude, 0..1
    float attack = 0.005f;
    float release = 0.05f;
    int seed = 1;
    bool operator==(const ProceduralSound&) const = default;
};

class AudioClip : public Asset {
  public:
    static constexpr int kDefaultSampleRate = 22050;
    static constexpr float kMaxProceduralSeconds = 60.0f;

    // --- Registered fields. ---
    int frequency = kDefaultSampleRate;  // samples per second per channel
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1
    ProceduralSound procedural;

    // Frames (samples per channel) and seconds.
    int SampleFrames() const;
    float Length() const;

    // Checks the format and, for a procedural clip without samples, generates them.
    // ArgumentError for a bad sample rate, channel count or sound description.
    void OnLoaded() override;
    // The same checks, reported to the asset database while the file loads.
    void Validate(ReadContext& ctx) override;
    // Replaces the samples with the procedural sound's (same checks).
    void Generate();

    // A silent clip; ArgumentError for bad sizes.
    static std::unique_ptr<AudioClip> Create(std::string name, int frames, int channels,
                                             int sampleRate);
    static std::unique_ptr<AudioClip> FromSound(std::string name, const ProceduralSound& sound,
                                                int sampleRate = kDefaultSampleRate);
    static std::unique_ptr<AudioClip> Tone(std::string name, float hz, float duration,
                                           float volume = 0.8f, float attack = 0.005f,
                                           float release = 0.05f);
    static std::unique_ptr<AudioClip> NoiseBurst(std::string name, float duration,
                                                 float volume = 0.8f, int seed = 1);
    static std::unique_ptr<AudioClip> Click(std::string name, float volume = 0.8f);
    static std::unique_ptr<AudioClip> Sweep(std::string name, float fromHz, float toHz,
                                            float duration, float volume = 0.8f);

  private:
    void CheckFormat() const;
};

}  // namespace ck
