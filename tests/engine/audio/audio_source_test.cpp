/*
 * Runs audio sources on fixed 0.05 s frames and checks playback position, voice gains and lifetime
 * without listening to any output. The main voice and the one-shots advance with scaled game time
 * multiplied by pitch, and Voices() lists the main voice first, followed by the one-shots. Sources
 * use clips owned by the fixture or the test, so a clip can disappear while it plays. Listener
 * volume and pause are static and act on every source.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/errors.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

// Twenty of these frames make one second, the length of the longer clip.
constexpr float kDt = 0.05f;

class AudioSourceTest : public EngineTest {
  protected:
    std::unique_ptr<AudioClip> second = AudioClip::Create("second", 1000, 1, 1000);  // 1 s
    std::unique_ptr<AudioClip> half = AudioClip::Create("half", 500, 1, 1000);       // 0.5 s

    // The entity is inactive while the component is set up, so the clip and the flag are in place
    // before activation, which is when playOnAwake takes effect.
    AudioSource* Source(bool playOnAwake = false) {
        Entity* e = Make("speaker");
        e->SetActive(false);
        auto* s = e->AddComponent<AudioSource>();
        s->clip = second.get();
        s->playOnAwake = playOnAwake;
        e->SetActive(true);
        return s;
    }
};

TEST_F(AudioSourceTest, PlaybackTimeFollowsGameTimeTimesPitch) {
    struct Case {
        float pitch;
        int frames;
        double time;
    };
    // Expected time is frames * 0.05 * pitch, for example 4 * 0.05 * 2 = 0.4. At pitch 0 the
    // position stands still, yet the source still counts as playing.
    for (Case c :
         {Case{1.0f, 4, 0.2}, Case{2.0f, 4, 0.4}, Case{0.5f, 4, 0.1}, Case{0.0f, 4, 0.0}}) {
        AudioSource* s = Source();
        s->pitch = c.pitch;
        s->Play();
        Frames(c.frames, kDt);
        EXPECT_TRUE(s->IsPlaying()) << "pitch " << c.pitch;
        EXPECT_NEAR(s->Time(), c.time, 1e-6) << "pitch " << c.pitch;
    }
}

TEST_F(AudioSourceTest, TimeScaleSlowsPlaybackAndPauseStopsIt) {
    AudioSource* s = Source();
    s->Play();
    Time::SetTimeScale(0.5f);
    // Four frames at half speed: 4 * 0.05 * 0.5 = 0.1 s of clip.
    Frames(4, kDt);
    EXPECT_NEAR(s->Time(), 0.1, 1e-6);
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    Frames(4, kDt);
    EXPECT_NEAR(s->Time(), 0.1, 1e-6);
    s->UnPause();
    // Playback goes on from the paused position: 0.1 + 2 * 0.05 * 0.5 = 0.15.
    Frames(2, kDt);
    EXPECT_NEAR(s->Time(), 0.15, 1e-6);
}

TEST_F(AudioSourceTest, AClipEndsOrLoops) {
    AudioSource* once = Source();
    once->Play();
    // Nineteen frames reach 0.95 s, just short of the end, and the twentieth ends the clip and
    // sets the time back to 0.
    Frames(19, kDt);
    EXPECT_TRUE(once->IsPlaying());
    Frames(1, kDt);
    EXPECT_FALSE(once->IsPlaying()) << "one second of clip, twenty frames of 0.05 s";
    EXPECT_EQ(once->Time(), 0.0);

    AudioSource* looped = Source();
    looped->loop = true;
    looped->Play();
    // 1.25 s of playback wraps around the one-second clip and leaves 0.25.
    Frames(25, kDt);
    EXPECT_TRUE(looped->IsPlaying());
    EXPECT_NEAR(looped->Time(), 0.25, 1e-6);
}

TEST_F(AudioSourceTest, NegativePitchPlaysBackwardsFromTheEnd) {
    AudioSource* s = Source();
    s->pitch = -1.0f;
    s->Play();
    // Play puts the position at the end of the clip when pitch is negative, before any frame has
    // run. Four frames then take off 0.2 s.
    EXPECT_DOUBLE_EQ(s->Time(), 1.0);
    Frames(4, kDt);
    EXPECT_NEAR(s->Time(), 0.8, 1e-6);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndEndOnTheirOwn) {
    AudioSource* s = Source();
    s->volume = 0.8f;
    s->Play();
    s->PlayOneShot(half.get(), 0.5f);
    // Two frames between the one-shots give them different positions, so the checks can tell them
    // apart.
    Frames(2, kDt);
    s->PlayOneShot(half.get());
    ASSERT_EQ(s->OneShots().size(), 2u);
    EXPECT_NEAR(s->OneShots()[0].time, 0.1, 1e-6);
    EXPECT_NEAR(s->OneShots()[1].time, 0.0, 1e-6);

    auto voices = s->Voices();
    ASSERT_EQ(voices.size(), 3u);
    EXPECT_FALSE(voices[0].oneShot);
    // A one-shot's gain is the source volume times its own scale: 0.8 * 0.5 = 0.4, and 0.8 for the
    // one without a scale.
    EXPECT_FLOAT_EQ(voices[0].gain, 0.8f);
    EXPECT_FLOAT_EQ(voices[1].gain, 0.4f);
    EXPECT_FLOAT_EQ(voices[2].gain, 0.8f);

    Frames(8, kDt);  // the first one-shot reaches its end at 0.5 s
    ASSERT_EQ(s->OneShots().size(), 1u);
    EXPECT_NEAR(s->OneShots()[0].time, 0.4, 1e-6);
    EXPECT_TRUE(s->IsPlaying()) << "the main voice is not disturbed";
    // Stop ends the one-shots along with the main voice.
    s->Stop();
    EXPECT_TRUE(s->OneShots().empty());
    EXPECT_TRUE(s->Voices().empty());
}

TEST_F(AudioSourceTest, PitchAppliesToOneShots) {
    AudioSource* s = Source();
    s->pitch = 2.0f;
    s->PlayOneShot(second.get());
    Frames(3, kDt);
    ASSERT_EQ(s->OneShots().size(), 1u);
    EXPECT_NEAR(s->OneShots()[0].time, 0.3, 1e-6);
}

TEST_F(AudioSourceTest, MuteAndListenerVolumeScaleGains) {
    AudioSource* s = Source();
    s->Play();
    AudioListener::SetVolume(0.5f);
    // Gains are worked out when Voices() is called, so a changed volume or mute shows without
    // running a frame. A muted source keeps its voice, at gain 0.
    EXPECT_FLOAT_EQ(s->Voices()[0].gain, 0.5f);
    s->mute = true;
    EXPECT_FLOAT_EQ(s->Voices()[0].gain, 0.0f);
    AudioListener::SetPause(true);
    Frames(3, kDt);
    EXPECT_EQ(s->Time(), 0.0) << "a paused listener stops every source";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
    AudioSource* s = Source(true);
    EXPECT_TRUE(s->IsPlaying());
    s->SetEnabled(false);
    EXPECT_FALSE(s->IsPlaying());
    // Play on a disabled source is refused with a warning. The later start comes from playOnAwake
    // when the source is enabled.
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Can not play a disabled audio source"));
    s->SetEnabled(true);
    EXPECT_TRUE(s->IsPlaying()) << "enabled again, it plays on awake again";
}

TEST_F(AudioSourceTest, MissingClipsWarnOrThrow) {
    AudioSource* s = Source();
    s->clip = nullptr;
    // Play without a clip only warns, while PlayOneShot with an empty reference throws.
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AudioSource has no clip to play"));
    EXPECT_THROW(s->PlayOneShot(Ref<AudioClip>()), MissingReferenceError);
}

TEST_F(AudioSourceTest, ADestroyedClipEndsItsVoices) {
    auto doomed = AudioClip::Create("doomed", 1000, 1, 1000);
    AudioSource* s = Source();
    s->clip = doomed.get();
    s->Play();
    s->PlayOneShot(doomed.get());
    // The source does not keep the clip alive. The next frame finds it gone and drops both the
    // main voice and the one-shot.
    doomed.reset();
    Frames(1, kDt);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(s->OneShots().empty());
}

TEST_F(AudioSourceTest, TheSystemTracksEnabledSourcesAndOneListener) {
    AudioSource* a = Source();
    AudioSource* b = Source();
    auto& system = engine.GetModule<AudioSystem>();
    // Sources are listed in the order they were enabled, and a disabled one leaves the list at
    // once.
    EXPECT_EQ(system.Sources(), (std::vector<AudioSource*>{a, b}));
    a->SetEnabled(false);
    EXPECT_EQ(system.Sources(), (std::vector<AudioSource*>{b}));
    auto* ears = Make("camera")->AddComponent<AudioListener>();
    Make("second camera")->AddComponent<AudioListener>();
    EXPECT_EQ(system.Listener(), ears);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "There are 2 audio listeners in the scene; only the first is heard."));
}

}  // namespace
}  // namespace ck::test
