#pragma once
// Sound out of the speakers: mixes every sounding voice of the engine's audio sources into
// an SDL2 audio device, from the main thread (SDL's queue, no callback thread).
//
// The scene side is the authority on what plays and where: each frame, after the audio
// system has moved the sources on, the mixer plays the stretch of every voice that the
// frame covered (from its time a frame ago to its time now, so pitch and time scale come
// out as the sources computed them) into one frame's worth of samples. 3D voices are
// panned and faded by their distance from the listener (by spatialBlend).
//
// Without a device (no sound card, SDL_AUDIODRIVER=dummy, a failed open) it stays silent
// and harmless: sources keep their exact state either way.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/engine_module.hpp"

namespace ck {

class AudioOutput final : public EngineModule {
  public:
    static constexpr int kDefaultSampleRate = 44100;

    AudioOutput();
    ~AudioOutput() override;
    static AudioOutput& Get() { return Engine::Current().GetModule<AudioOutput>(); }

    // After the audio system (order 0) has advanced the sources.
    int Order() const override { return 50; }
    void OnFrameStart() override;

    // Opens the default output device. False (logged once, silence from then on) when no
    // device opens.
    bool Open(int sampleRate = kDefaultSampleRate);
    void Close();
    bool IsOpen() const { return device_ != 0; }
    const std::string& DeviceError() const { return error_; }
    int SampleRate() const { return sampleRate_; }
    // Stops the device while the window is in the background.
    void SetSuspended(bool suspended);

    // Mixes one block: `frames` stereo frames covering `gameDelta` seconds of the sources'
    // game time, into `out` (interleaved left, right). Used by OnFrameStart; callable
    // without a device.
    void Mix(int frames, double gameDelta, std::vector<float>& out);
    // The last block sent (or mixed while closed), for meters and tests.
    const std::vector<float>& LastBlock() const { return block_; }
    // Seconds of sound waiting in the device's queue.
    double QueuedSeconds() const;

  private:
    std::uint32_t device_ = 0;
    int sampleRate_ = kDefaultSampleRate;
    double fraction_ = 0.0;  // sample frames owed from earlier frames
    bool primed_ = false;
    bool subsystem_ = false;
    std::string error_;
    std::vector<float> block_;
};

}  // namespace ck
