#pragma once
// The ears of the scene (usually on the main camera). Volume and pause are global, as
// with a single output device.
#include "engine/core/component.hpp"

namespace ck {

class AudioListener : public Component {
  public:
    // Master volume 0..1 (1 at start); sources report gains scaled by it.
    static float Volume();
    static void SetVolume(float volume);
    // While paused no source advances.
    static bool Pause();
    static void SetPause(bool paused);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ck
