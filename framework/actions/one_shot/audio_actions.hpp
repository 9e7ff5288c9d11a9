#pragma once
// Sound actions on an audio source: play its own clip, or fire a clip once over whatever
// the source is playing.
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "framework/bases/base_action.hpp"

namespace ck::framework {

// Plays the source's clip from the start, unless it is already playing and restarts are off.
class PlayAudioSource : public BaseAction<> {
  public:
    Ref<AudioSource> audioSource;
    bool restartWhenIsPlaying = false;

  protected:
    void Action() override;
};

// Plays `audioClip` once at full volume with a random pitch 1 ± randomPitch. The pitch stays
// on the source afterwards (its own clip plays at it too).
class PlayOneShotAudio : public BaseAction<> {
  public:
    Ref<AudioSource> audioSource;
    Ref<AudioClip> audioClip;
    float randomPitch = 0.0f;

  protected:
    void Action() override;
};

}  // namespace ck::framework
