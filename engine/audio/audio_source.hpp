#pragma once
// A sound emitter on an entity: one main voice (Play/Stop/Pause) and any number of
// overlapping one-shots. Headless it is silent, but its state is exact: playback time
// advances with game time × pitch every frame, so `IsPlaying` and `Time` read as they
// would with sound. `Voices` lists what is sounding, for a mixer to play.
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace ck {

struct AudioVoice {
    Ref<AudioClip> clip;
    double time = 0.0;         // seconds into the clip
    float volumeScale = 1.0f;  // the one-shot's scale (1 for the main voice)
    bool oneShot = false;
    float gain = 0.0f;  // volume × scale, 0 when muted (set when listed)
};

class AudioSource : public Component {
  public:
    // --- Registered fields. ---
    Ref<AudioClip> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed; -3..3, negative plays backwards
    bool loop = false;
    bool playOnAwake = true;
    float spatialBlend = 0.0f;  // 0 flat (2D) .. 1 positioned (3D)
    bool mute = false;

    // Plays `clip` from the start (restarts it when playing). A missing clip, or a source
    // that is disabled or on an inactive entity, logs a warning and plays nothing.
    void Play();
    // Plays after `delay` seconds of game time.
    void PlayDelayed(float delay);
    // Stops the main voice and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return paused_; }

    // Seconds into the main clip; setting clamps to the clip's length.
    double Time() const { return time_; }
    void SetTime(double seconds);

    // Plays `oneShotClip` once at volume × volumeScale, overlapping whatever is playing.
    // MissingReferenceError for an unset or dead clip.
    void PlayOneShot(const Ref<AudioClip>& oneShotClip, float volumeScale);
    void PlayOneShot(const Ref<AudioClip>& oneShotClip) { PlayOneShot(oneShotClip, 1.0f); }
    const std::vector<AudioVoice>& OneShots() const { return oneShots_; }

    // Every voice sounding now (main first), with its gain.
    std::vector<AudioVoice> Voices() const;

    // Moves playback on by `dt` seconds of game time (the audio system, once per frame).
    void Advance(double dt);

    void OnEnable() override;
    void OnDisable() override;

  private:
    float Pitch() const;
    double Length() const;

    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0.0;
    double delay_ = 0.0;
    std::vector<AudioVoice> oneShots_;
};

}  // namespace ck
