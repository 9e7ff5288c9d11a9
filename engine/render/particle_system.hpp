#pragma once
// Particle systems, simulated on the scene side: particles are emitted over time and in
// bursts from a shape, move with their start velocity under scaled gravity, and die when
// their lifetime ends. The render world advances every enabled system once a frame, with
// the frame's game time (or real time when `useUnscaledTime`), just before drawing.
//
// Play, Stop, Pause and Clear act on the particle systems of active child entities too
// unless told otherwise. A system that is stopped, or that does not loop and has run its
// duration, stops emitting; once its last particle is gone it is stopped and its stop action
// runs. Disabling a system stops and clears it without a stop action.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/math/color.hpp"
#include "engine/math/random.hpp"
#include "engine/render/renderer.hpp"

namespace ck {

enum class ParticleSystemSimulationSpace : int { Local = 0, World = 1 };
enum class ParticleSystemStopAction : int { None = 0, Disable = 1, Destroy = 2, Callback = 3 };
enum class ParticleSystemStopBehavior : int { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemShapeType : int { Sphere = 0, Hemisphere = 1, Cone = 2, Box = 3 };
enum class ParticleSystemRenderMode : int { Billboard = 0, Stretch = 1, Mesh = 2 };

struct ParticleBurst {
    // Seconds into each cycle of the system.
    float time = 0.0f;
    int count = 30;
    // How often it fires per cycle; 0 repeats for the whole cycle.
    int cycleCount = 1;
    float repeatInterval = 0.01f;
    // Chance that a firing emits, 0..1.
    float probability = 1.0f;
};

struct ParticleMainModule {
    float duration = 5.0f;
    bool looping = true;
    float startDelay = 0.0f;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    float startRotation = 0.0f;  // degrees
    Color startColor = Color::white;
    // Times the world's gravity (9.81 m/s² down).
    float gravityModifier = 0.0f;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1.0f;
    bool useUnscaledTime = false;
    bool playOnAwake = true;
    int maxParticles = 1000;
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
};

struct ParticleEmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
};

// Where particles start and where they head. Cone: from a disc of `radius` in the xy plane,
// leaning out to `angle` degrees at the rim, along +z. Sphere and hemisphere (z >= 0): from
// inside the ball, outward. Box: inside `boxSize`, along +z. Disabled: from the origin
// along +z.
struct ParticleShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1.0f;
    float angle = 25.0f;
    Vector3 boxSize{1.0f, 1.0f, 1.0f};
};

// How particles look over their life, for effects that read on a phone: a palette to pick
// start colours from, spread in size and speed, spin, drag, growing or shrinking and fading
// out at the end. The defaults change nothing.
struct ParticleLookModule {
    // Start colours picked at random (times startColor); empty: startColor alone.
    std::vector<Color> palette;
    // Fractions the start size and speed vary by, either way.
    float sizeSpread = 0.0f;
    float speedSpread = 0.0f;
    // Degrees a second a particle turns at most, either way.
    float spin = 0.0f;
    // Share of speed lost per second.
    float drag = 0.0f;
    // Size at the end of life, times the start size.
    float endSize = 1.0f;
    // The last share of life over which a particle fades out (0: it does not fade).
    float fadeOut = 0.0f;
};

struct Particle {
    // In the system's simulation space.
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    float startLifetime = 0.0f;
    float remainingLifetime = 0.0f;
    float size = 1.0f;
    float rotation = 0.0f;
    Color color = Color::white;
    float startSize = 1.0f;
    float startAlpha = 1.0f;
    float spin = 0.0f;
};

class ParticleSystem final : public Component {
  public:
    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleLookModule look;
    bool autoRandomSeed = true;
    std::uint32_t randomSeed = 0;

    void Play() { Play(true); }
    void Play(bool withChildren);
    void Stop() { Stop(true); }
    void Stop(bool withChildren,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause() { Pause(true); }
    void Pause(bool withChildren);
    void Clear() { Clear(true); }
    void Clear(bool withChildren);
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsEmitting() const { return playing_ && emitting_ && !paused_; }
    bool IsPaused() const { return paused_; }
    bool IsStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    // Playing or still showing particles (this system, and its children's when asked).
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float Time() const { return time_; }
    const std::vector<Particle>& Particles() const { return particles_; }
    Vector3 WorldPosition(const Particle& p) const;

    // Invoked when the stop action is Callback. Code listeners only (not a registered
    // field): give an owner or keep the Connection, as with any event.
    Event<> onStopped;

    // Moves the simulation on by `seconds` (the render world calls it every frame).
    void Advance(float seconds);

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::vector<ParticleSystem*> Family(bool withChildren);
    void PlayOne();
    // How many more particles fit under maxParticles.
    int Room() const;
    void EmitOne();
    void EmitBetween(float from, float step);
    void Finish();

    std::vector<Particle> particles_;
    RandomState random_;
    std::vector<int> burstFired_;
    double emitCredit_ = 0.0;
    float time_ = 0.0f;
    float delayLeft_ = 0.0f;
    std::uint32_t plays_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool alive_ = false;  // has played or held particles since the last stop action
};

class ParticleSystemRenderer final : public Renderer {
  public:
    ParticleSystemRenderMode renderMode = ParticleSystemRenderMode::Billboard;
    Ref<Mesh> mesh;

    ck::Material* EffectiveMaterial(int slot) const override;
};

}  // namespace ck
