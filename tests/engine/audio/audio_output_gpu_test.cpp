// The SDL mixer: what the sources say is sounding comes out of the mix, at their pitch,
// panned by place; with no device everything stays silent and keeps working.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/output/audio_output.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

// Holds what the tests share: the clips, one reused output block, and two measurements on it.
// Blocks are interleaved stereo, left sample first. Measuring loudness and pitch lets the tests
// avoid comparing single samples.
class AudioOutputTest : public EngineTest {
  protected:
    // The fixture owns the clip and hands out a plain pointer. Each clip is held by its own
    // unique_ptr, so earlier pointers stay good when the vector grows.
    AudioClip* Tone(float hz, float seconds = 1.0f) {
        clips_.push_back(AudioClip::Tone("tone", hz, seconds, 0.5f, 0.0f, 0.0f));
        return clips_.back().get();
    }
    // Runs a frame and mixes the stretch it covered.
    const std::vector<float>& MixFrame(float dt = 1.0f / 60.0f) {
        // The frame must run before the mix, so that the mixer sees what the sources did in it. At
        // 1/60 s the block covers 44100 / 60 = 735 sample pairs. The returned reference is to
        // block_, which the next mix overwrites.
        engine.RunFrames(1, dt);
        AudioOutput::Get().Mix(static_cast<int>(std::lround(dt * 44100.0f)), dt, block_);
        return block_;
    }
    static double Rms(const std::vector<float>& block, int channel) {
        double sum = 0.0;
        std::size_t n = 0;
        for (std::size_t i = static_cast<std::size_t>(channel); i < block.size(); i += 2, ++n)
            sum += static_cast<double>(block[i]) * block[i];
        // An empty block counts as silence instead of dividing by zero.
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
    }
    // Frequency from sign changes of the left channel over a block of `seconds`.
    static double Frequency(const std::vector<float>& block, double seconds) {
        int crossings = 0;
        for (std::size_t i = 2; i < block.size(); i += 2) {
            if ((block[i - 2] < 0.0f) != (block[i] < 0.0f))
                ++crossings;
        }
        // A tone changes sign twice per cycle, hence the division by 2. At 441 Hz, 0.1 s holds
        // 44.1 cycles, so about 88 changes and a result near 440. One change more or less shifts
        // it by 5 Hz, which is why the tests allow a margin.
        return crossings / 2.0 / seconds;
    }

    std::vector<std::unique_ptr<AudioClip>> clips_;
    std::vector<float> block_;
};

TEST_F(AudioOutputTest, OneShotsSoundAtTheirPitchAndStopWhenStopped) {
    auto* source = Make("Speaker")->AddComponent<AudioSource>();
    source->PlayOneShot(Tone(441.0f));
    MixFrame();  // the one-shot started inside this frame's Update
    const double seconds = 0.1;
    engine.RunFrames(1, static_cast<float>(seconds));
    // 4410 sample pairs are 0.1 s at 44100 per second, matching the frame just run.
    AudioOutput::Get().Mix(4410, seconds, block_);
    // The RMS of a sine is its peak over the square root of 2, so a peak of 0.5 gives about 0.354.
    EXPECT_NEAR(Rms(block_, 0), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(Frequency(block_, seconds), 441.0, 15.0);

    // The first tone lasts a second and little more than a tenth has passed, so without Stop it
    // would still sound and spoil the count for the second.
    source->Stop();
    source->pitch = 2.0f;
    source->PlayOneShot(Tone(441.0f));
    MixFrame();
    engine.RunFrames(1, static_cast<float>(seconds));
    AudioOutput::Get().Mix(4410, seconds, block_);
    EXPECT_NEAR(Frequency(block_, seconds), 882.0, 25.0);

    source->Stop();
    EXPECT_EQ(Rms(MixFrame(), 0), 0.0);
}

TEST_F(AudioOutputTest, MutedAndPausedSourcesAreSilentButKeepTheirState) {
    auto* source = Make("Speaker")->AddComponent<AudioSource>();
    source->clip = Tone(300.0f, 5.0f);
    source->Play();
    MixFrame();
    EXPECT_GT(Rms(MixFrame(), 0), 0.1);
    source->mute = true;
    EXPECT_EQ(Rms(MixFrame(), 0), 0.0);
    EXPECT_TRUE(source->IsPlaying());
    source->mute = false;
    AudioListener::SetPause(true);
    EXPECT_EQ(Rms(MixFrame(), 0), 0.0);
    // The pause is set through a static call and not on the source, so it has to be lifted again.
    AudioListener::SetPause(false);
    EXPECT_GT(Rms(MixFrame(), 0), 0.1);
}

TEST_F(AudioOutputTest, PositionedSourcesPanTowardsTheirSideAndFadeWithDistance) {
    Make("Ears")->AddComponent<AudioListener>();
    Entity* e = Make("Speaker");
    e->GetTransform().SetPosition({3.0f, 0.0f, 0.0f});  // to the listener's right
    auto* source = e->AddComponent<AudioSource>();
    source->clip = Tone(300.0f, 5.0f);
    source->spatialBlend = 1.0f;
    source->Play();
    MixFrame();
    const std::vector<float>& near = MixFrame();
    // Both channels are measured before the next MixFrame, because near refers to the shared block
    // and would then show the distant position.
    const double right = Rms(near, 1), left = Rms(near, 0);
    EXPECT_GT(right, left * 5.0);
    e->GetTransform().SetPosition({30.0f, 0.0f, 0.0f});
    // Ten times farther away, the right channel must fall below a fifth of its earlier level.
    EXPECT_LT(Rms(MixFrame(), 1), right * 0.2);
}

TEST_F(AudioOutputTest, TheDummyDeviceOpensAndTakesTheMixFromTheFrameLoop) {
    // ctest runs this program with SDL_AUDIODRIVER=dummy.
    ASSERT_TRUE(AudioOutput::Get().Open()) << AudioOutput::Get().DeviceError();
    auto* source = Make("Speaker")->AddComponent<AudioSource>();
    source->clip = Tone(300.0f, 5.0f);
    source->Play();
    // Nothing calls Mix here: with the device open, the frame loop does the mixing, and
    // LastBlock() shows the result.
    engine.RunFrames(3);
    EXPECT_TRUE(AudioOutput::Get().IsOpen());
    EXPECT_GT(Rms(AudioOutput::Get().LastBlock(), 0), 0.1);
    EXPECT_GT(AudioOutput::Get().QueuedSeconds(), 0.0);
    AudioOutput::Get().Close();
}

TEST_F(AudioOutputTest, WithoutADeviceItIsSilentAndHarmless) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const bool opened = AudioOutput::Get().Open();
    // The variable is put back, or removed if it was not set before, right after Open, so the
    // false driver name does not reach later tests.
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(opened);
    EXPECT_FALSE(AudioOutput::Get().IsOpen());
    EXPECT_FALSE(AudioOutput::Get().DeviceError().empty());
    // SDL may refuse the driver when audio starts or when the device is opened, so either warning
    // is accepted.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No sound: cannot start SDL audio (" +
                                                    AudioOutput::Get().DeviceError() +
                                                    "); playing silently") ||
                log.Contains(LogLevel::Warning, "No sound: cannot open an audio device (" +
                                                    AudioOutput::Get().DeviceError() +
                                                    "); playing silently"));
    auto* source = Make("Speaker")->AddComponent<AudioSource>();
    source->clip = Tone(300.0f, 5.0f);
    source->Play();
    engine.RunFrames(10);
    EXPECT_TRUE(source->IsPlaying());
    // Playback time still advances with the frames: ten of 1/60 s make about 0.167 s.
    EXPECT_NEAR(source->Time(), 10.0 / 60.0, 1e-4);
}

}  // namespace
}  // namespace ck::test
