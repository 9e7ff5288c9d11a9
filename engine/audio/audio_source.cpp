/*
 * Keeps the playback state of a source: one main clip with a position, delay and loop, plus a list
 * of one-shot voices. Play and PlayOneShot set voices going, Advance moves them by elapsed time
 * and drops those that have ended, and Voices reports what should be heard now and how loud.
 * Enabling registers the source with the AudioSystem module; disabling stops it and takes it out
 * again. Pitch is the playback speed, and a negative one plays backwards.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"

namespace ck {

CK_REGISTER_RECORD(AudioVoice, "Engine.AudioVoice") {
    type.Field("clip", &AudioVoice::clip)
        .Field("time", &AudioVoice::time)
        .Field("volumeScale", &AudioVoice::volumeScale)
        .Field("oneShot", &AudioVoice::oneShot)
        .Field("gain", &AudioVoice::gain);
}
CK_REGISTER_TYPE(AudioSource, "Engine.AudioSource") {
    type.Base<Component>()
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("mute", &AudioSource::mute)
        .Operation("Play", &AudioSource::Play)
        .Operation("PlayDelayed", &AudioSource::PlayDelayed)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("UnPause", &AudioSource::UnPause)
        .Operation("PlayOneShot", static_cast<void (AudioSource::*)(const Ref<AudioClip>&)>(
                                      &AudioSource::PlayOneShot));
}

namespace {

constexpr float kMinPitch = -3.0f;
constexpr float kMaxPitch = 3.0f;

float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

float AudioSource::Pitch() const {
    // The field is public and can hold anything; a value that is not finite plays at normal speed.
    return std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
}

double AudioSource::Length() const {
    const AudioClip* c = clip.TryGet();
    return c ? c->Length() : 0.0;
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source", this);
        return;
    }
    if (!clip) {
        Log::Warning("AudioSource has no clip to play", this);
        playing_ = false;
        return;
    }
    playing_ = true;
    paused_ = false;
    delay_ = 0.0;
    // Backwards playback has to start at the end, as position 0 would be over at the first step.
    time_ = Pitch() < 0.0f ? Length() : 0.0;
}

void AudioSource::PlayDelayed(float delay) {
    // Play clears the delay, so the delay can only be set afterwards, and only if playback really
    // started.
    Play();
    if (playing_)
        delay_ = std::isfinite(delay) ? std::max(0.0f, delay) : 0.0;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    delay_ = 0.0;
    time_ = 0.0;
    oneShots_.clear();
}

void AudioSource::Pause() {
    // An idle source is not marked as paused.
    if (playing_ || !oneShots_.empty())
        paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

void AudioSource::SetTime(double seconds) {
    // Without a clip the length is 0, so the position becomes 0.
    time_ = std::isfinite(seconds) ? std::clamp(seconds, 0.0, Length()) : 0.0;
}

void AudioSource::PlayOneShot(const Ref<AudioClip>& oneShotClip, float volumeScale) {
    AudioClip* c = oneShotClip.Get();  // throws naming the clip type when missing
    if (!IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source", this);
        return;
    }
    AudioVoice voice;
    voice.clip = Ref<AudioClip>(c);
    voice.volumeScale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    voice.oneShot = true;
    voice.time = Pitch() < 0.0f ? c->Length() : 0.0;
    oneShots_.push_back(voice);
    // The pause flag covers the whole source, so this also resumes a paused main clip and earlier
    // one-shots.
    paused_ = false;
}

std::vector<AudioVoice> AudioSource::Voices() const {
    std::vector<AudioVoice> out;
    if (paused_)
        return out;
    const float master = Engine::HasCurrent() ? AudioListener::Volume() : 1.0f;
    // A muted source still reports its voices, with a gain of 0, and Advance keeps moving them, so
    // unmuting picks up at the right place.
    const float base = mute ? 0.0f : Clamp01(volume) * master;
    if (playing_ && delay_ <= 0.0) {
        AudioVoice main;
        main.clip = clip;
        main.time = time_;
        main.gain = base;
        out.push_back(main);
    }
    for (AudioVoice v : oneShots_) {
        v.gain = base * v.volumeScale;
        out.push_back(v);
    }
    return out;
}

void AudioSource::Advance(double dt) {
    if (paused_ || dt <= 0.0)
        return;
    const double speed = Pitch();
    if (playing_) {
        // A delay that ends within the step uses up only its share: with 0.03 s left and a step of
        // 0.1 s, the clip runs for 0.07 s.
        double run = dt;
        if (delay_ > 0.0) {
            double wait = std::min(delay_, run);
            delay_ -= wait;
            run -= wait;
        }
        const double length = Length();
        time_ += run * speed;
        if (loop && length > 0.0) {
            // fmod keeps the sign. In a 2 s loop, 2.1 wraps to 0.1, while -0.1 from backwards
            // playback stays negative and needs the length added to become 1.9.
            time_ = std::fmod(time_, length);
            if (time_ < 0.0)
                time_ += length;
        } else if (time_ >= length || time_ < 0.0 || !clip) {
            playing_ = false;
            time_ = 0.0;
        }
    }
    // One-shots ignore loop and delay but follow the current pitch. They move before the check
    // below, so a backwards voice that starts exactly at its length is not dropped at once.
    for (AudioVoice& v : oneShots_)
        v.time += dt * speed;
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [](const AudioVoice& v) {
                                       const AudioClip* c = v.clip.TryGet();
                                       return !c || v.time >= c->Length() || v.time < 0.0;
                                   }),
                    oneShots_.end());
}

void AudioSource::OnEnable() {
    Engine::Current().GetModule<AudioSystem>().Register(*this);
    if (playOnAwake && clip)
        Play();
}

void AudioSource::OnDisable() {
    // Clears the main clip and the one-shots, so enabling the source again does not resume old
    // sounds.
    Stop();
    if (AudioSystem* system = Engine::Current().FindModule<AudioSystem>())
        system->Unregister(*this);
}

}  // namespace ck
