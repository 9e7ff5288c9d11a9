/*
 * Drives an audio source in two ways: starting its own clip, or layering a separate clip over it
 * at a varied pitch.
 */
#include "framework/actions/one_shot/audio_actions.hpp"

#include "engine/core/type_registry.hpp"
#include "engine/math/random.hpp"

namespace ck::framework {

void PlayAudioSource::Action() {
    AudioSource& source = *audioSource;
    // With restarts on, the playing check is skipped and Play() is called every time.
    if (restartWhenIsPlaying || !source.IsPlaying())
        source.Play();
}

void PlayOneShotAudio::Action() {
    AudioSource& source = *audioSource;
    audioClip.Get();  // a missing clip fails before the pitch is touched
    // A randomPitch of 0.1 gives 0.9 to 1.1. The draw starts from 1 rather than the current pitch,
    // so repeated calls do not drift.
    source.pitch = 1.0f + Random::Range(-randomPitch, randomPitch);
    source.PlayOneShot(audioClip, 1.0f);
}

CK_REGISTER_TYPE(PlayAudioSource, "Brovik.Core.Actions.OneShot.PlayAudioSource") {
    type.Base<BaseAction<>>()
        .Field("audioSource", &PlayAudioSource::audioSource)
        .Field("restartWhenIsPlaying", &PlayAudioSource::restartWhenIsPlaying);
}

CK_REGISTER_TYPE(PlayOneShotAudio, "Brovik.Core.Actions.OneShot.PlayOneShotAudio") {
    type.Base<BaseAction<>>()
        .Field("audioSource", &PlayOneShotAudio::audioSource)
        .Field("audioClip", &PlayOneShotAudio::audioClip)
        .Field("randomPitch", &PlayOneShotAudio::randomPitch);
}

}  // namespace ck::framework
