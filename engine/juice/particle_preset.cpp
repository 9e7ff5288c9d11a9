/*
 * Turns a preset choice and a few knobs into a full particle system configuration. Apply finds or
 * adds the system on the entity, resets its four modules, then fills them in from the chosen case.
 * Awake applies once and may then play. Fields changed later have no effect until Apply runs
 * again, since Play only starts the system as it is configured.
 */
#include "engine/juice/particle_preset.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/entity.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/render/particle_system.hpp"

namespace ck {
namespace {

// Rounds to the nearest whole particle but never below one, so a burst is never empty: Count(36,
// 0.5) is 18, while Count(36, 0.01) rounds 0.36 to 0 and gives 1. A negative amount counts as 0.
int Count(float n, float amount) {
    return std::max(1, static_cast<int>(std::lround(n * std::max(0.0f, amount))));
}

// Blends all four channels and does not clamp t. With the default colour, Mix(color, white, 0.5)
// is (1, 0.925, 0.625, 1).
Color Mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t};
}

}  // namespace

void ParticlePreset::Apply() {
    auto* ps = GetComponent<ParticleSystem>();
    if (!ps)
        ps = GetEntity().AddComponent<ParticleSystem>();
    // A zero or negative scale becomes 0.01, so sizes, speeds and radii stay positive.
    const float k = std::max(scale, 0.01f);
    ParticleMainModule& m = ps->main;
    ParticleEmissionModule& e = ps->emission;
    ParticleShapeModule& s = ps->shape;
    ParticleLookModule& l = ps->look;
    // Every module goes back to its defaults first, so nothing from an earlier preset leaks into
    // this one. Settings made by hand on these modules are lost as well.
    m = ParticleMainModule{};
    e = ParticleEmissionModule{};
    s = ParticleShapeModule{};
    l = ParticleLookModule{};
    m.looping = false;
    // Off here because this component's own playOnAwake decides, in Awake, whether the effect
    // starts.
    m.playOnAwake = false;
    m.simulationSpace = ParticleSystemSimulationSpace::World;
    e.rateOverTime = 0.0f;
    const Color white = Color::white;
    switch (preset) {
        case ParticlePresetKind::Burst:
            m.duration = 0.2f;
            m.startLifetime = 0.55f;
            // Speed, size and shape radius take k; lifetimes, gravity and drag do not, so a scaled
            // effect keeps its timing.
            m.startSpeed = 7.0f * k;
            m.startSize = 0.28f * k;
            m.gravityModifier = 0.6f;
            m.startColor = white;
            l.palette = {color, Mix(color, white, 0.5f), white};
            l.sizeSpread = 0.4f;
            l.speedSpread = 0.45f;
            l.drag = 2.5f;
            l.endSize = 0.2f;
            l.fadeOut = 0.3f;
            s.shapeType = ParticleSystemShapeType::Sphere;
            s.radius = 0.2f * k;
            e.bursts = {ParticleBurst{0.0f, Count(36, amount), 1, 0.01f, 1.0f}};
            break;
        case ParticlePresetKind::ConfettiShower:
            m.duration = 1.2f;
            m.startLifetime = 3.2f;
            m.startSpeed = 9.0f * k;
            m.startSize = 0.32f * k;
            m.gravityModifier = 0.35f;
            // Leaves room for a raised amount: the two waves ask for 140 + 100 = 240 at amount 1,
            // and reach 600 at amount 2.5.
            m.maxParticles = 600;
            l.palette = {color,
                         Color{1.0f, 0.27f, 0.42f, 1.0f},
                         Color{0.22f, 0.74f, 1.0f, 1.0f},
                         Color{0.35f, 0.9f, 0.45f, 1.0f},
                         Color{0.72f, 0.42f, 1.0f, 1.0f},
                         Color{1.0f, 0.6f, 0.15f, 1.0f}};
            l.sizeSpread = 0.35f;
            l.speedSpread = 0.35f;
            l.spin = 540.0f;
            l.drag = 1.3f;
            l.fadeOut = 0.2f;
            s.shapeType = ParticleSystemShapeType::Cone;
            s.radius = 1.2f * k;
            s.angle = 40.0f;
            // Two waves a moment apart, so the shower lasts.
            e.bursts = {ParticleBurst{0.0f, Count(140, amount), 1, 0.01f, 1.0f},
                        ParticleBurst{0.35f, Count(100, amount), 1, 0.01f, 1.0f}};
            break;
        case ParticlePresetKind::SmokePuff:
            m.duration = 0.3f;
            m.startLifetime = 0.9f;
            m.startSpeed = 1.6f * k;
            m.startSize = 0.7f * k;
            m.gravityModifier = -0.05f;
            // The colour's own alpha still counts: at alpha 0.5 the puffs start at 0.275.
            m.startColor = Color{color.r, color.g, color.b, 0.55f * color.a};
            l.sizeSpread = 0.3f;
            l.speedSpread = 0.5f;
            l.spin = 90.0f;
            l.drag = 2.0f;
            l.endSize = 2.4f;
            l.fadeOut = 0.7f;
            s.shapeType = ParticleSystemShapeType::Hemisphere;
            s.radius = 0.35f * k;
            e.bursts = {ParticleBurst{0.0f, Count(12, amount), 1, 0.01f, 1.0f}};
            break;
        case ParticlePresetKind::Sparkle:
            m.duration = 1.0f;
            m.startLifetime = 0.8f;
            m.startSpeed = 1.2f * k;
            m.startSize = 0.22f * k;
            m.gravityModifier = -0.15f;
            m.startColor = white;
            l.palette = {color, Mix(color, white, 0.6f), white};
            l.sizeSpread = 0.5f;
            l.spin = 180.0f;
            l.endSize = 0.0f;
            l.fadeOut = 0.25f;
            s.shapeType = ParticleSystemShapeType::Sphere;
            s.radius = 0.8f * k;
            // Unlike the burst, the steady rate can fall to zero: at amount 0 only the burst's
            // single particle is left. At amount 1 it adds about 28 over the one-second duration
            // to the 10 emitted at once.
            e.rateOverTime = 28.0f * std::max(0.0f, amount);
            e.bursts = {ParticleBurst{0.0f, Count(10, amount), 1, 0.01f, 1.0f}};
            break;
    }
}

// Does nothing when the entity has no particle system; only Apply adds one.
void ParticlePreset::Play() {
    if (auto* ps = GetComponent<ParticleSystem>())
        ps->Play();
}

void ParticlePreset::Awake() {
    // Must come before Play, which needs the system that Apply adds and configures.
    Apply();
    if (playOnAwake)
        Play();
}

// The numbers must match the enum's values in the header.
CK_REGISTER_ENUM(ParticlePresetKind, "Engine.ParticlePresetKind",
                 {{"Burst", 0}, {"ConfettiShower", 1}, {"SmokePuff", 2}, {"Sparkle", 3}});

CK_REGISTER_TYPE(ParticlePreset, "Engine.ParticlePreset") {
    type.Base<Component>()
        .Field("preset", &ParticlePreset::preset)
        .Field("color", &ParticlePreset::color)
        .Field("scale", &ParticlePreset::scale)
        .Field("amount", &ParticlePreset::amount)
        .Field("playOnAwake", &ParticlePreset::playOnAwake)
        .Operation("Apply", &ParticlePreset::Apply)
        .Operation("Play", &ParticlePreset::Play);
}

}  // namespace ck
