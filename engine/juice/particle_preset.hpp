#pragma once
// Ready-made particle effects tuned to read on a phone: set `preset` and `color` and it
// sets up the entity's particle system when it wakes (and on Apply). Play fires it.
//   Burst           a quick round pop of chunky sparks, for hits and pickups;
//   ConfettiShower  a wide shower of many-coloured flakes that spin and flutter down;
//   SmokePuff       a few soft puffs that swell and fade, for landings and poofs;
//   Sparkle         small twinkles drifting up, for shine on a reward.
// `scale` sizes the whole effect (1 suits objects about a metre across).
#include "engine/core/component.hpp"
#include "engine/math/color.hpp"

namespace ck {

enum class ParticlePresetKind : int { Burst = 0, ConfettiShower = 1, SmokePuff = 2, Sparkle = 3 };

class ParticlePreset final : public Component {
  public:
    ParticlePresetKind preset = ParticlePresetKind::Burst;
    Color color{1.0f, 0.85f, 0.25f, 1.0f};
    float scale = 1.0f;
    // How many particles, times the preset's own number (machines that struggle lower it).
    float amount = 1.0f;
    bool playOnAwake = false;

    // Writes the preset into the particle system (adding one when there is none).
    void Apply();
    void Play();

    void Awake() override;
};

}  // namespace ck
