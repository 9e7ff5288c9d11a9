/*
 * Passes the global volume and pause through to the AudioSystem module, which holds them, and
 * signs each listener in and out there as it is enabled and disabled.
 */
#include "engine/audio/audio_listener.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"

namespace ck {

CK_REGISTER_TYPE(AudioListener, "Engine.AudioListener") {
    type.Base<Component>();
}

float AudioListener::Volume() {
    return Engine::Current().GetModule<AudioSystem>().volume;
}

void AudioListener::SetVolume(float volume) {
    // NaN and infinity become silence, as clamp would let NaN through.
    Engine::Current().GetModule<AudioSystem>().volume =
        std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

bool AudioListener::Pause() {
    return Engine::Current().GetModule<AudioSystem>().paused;
}

void AudioListener::SetPause(bool paused) {
    Engine::Current().GetModule<AudioSystem>().paused = paused;
}

void AudioListener::OnEnable() {
    Engine::Current().GetModule<AudioSystem>().RegisterListener(*this);
}

void AudioListener::OnDisable() {
    // The module is looked up in a way that may find nothing, so a listener can be disabled when
    // there is no audio system left to leave.
    if (AudioSystem* system = Engine::Current().FindModule<AudioSystem>())
        system->UnregisterListener(*this);
}

}  // namespace ck
