#pragma once
// Advances every enabled audio source once per frame, at the frame's start, by that
// frame's game time. Holds the listener's global volume and pause. Headless: no device.
#include <vector>

#include "engine/core/engine_module.hpp"
#include "engine/core/object.hpp"

namespace ck {

class AudioSource;
class AudioListener;

class AudioSystem : public EngineModule {
  public:
    void OnFrameStart() override;
    void OnObjectDestroyed(Object& object) override;

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void RegisterListener(AudioListener& listener);
    void UnregisterListener(AudioListener& listener);

    // Enabled sources in the order they were enabled.
    std::vector<AudioSource*> Sources() const;
    // The first enabled listener, or nullptr.
    AudioListener* Listener() const;

    float volume = 1.0f;
    bool paused = false;

  private:
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
};

}  // namespace ck
