/*
 * Simulates particles step by step. Play sets up a run, and Advance then ages and moves the
 * particles, has EmitBetween work out how many are due, and calls Finish when nothing is left to
 * play or show. The flags carry the state between calls: playing_ and emitting_ part a running
 * system from one that only waits for its last particles, paused_ freezes both, and alive_ marks
 * that a stop action is still owed. Random draws come from one generator per system, so their
 * order is part of the result.
 */
#include "engine/render/particle_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/scalar.hpp"
#include "engine/render/render_world.hpp"

namespace ck {
namespace {

constexpr float kGravity = 9.81f;
// Shortest cycle and burst interval, so a zero in the data cannot stall a frame.
constexpr float kMinDuration = 0.05f;
constexpr float kMinRepeatInterval = 0.01f;

// Multiplies and shifts so that nearby inputs, such as play counts 0 and 1, end up as very
// different seeds. Overflow in the unsigned products simply wraps.
std::uint32_t MixSeed(std::uint64_t a, std::uint32_t b) {
    std::uint64_t x = a * 0x9E3779B97F4A7C15ull + b;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return static_cast<std::uint32_t>(x ^ (x >> 32));
}

}  // namespace

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren)
        return {this};
    std::vector<ParticleSystem*> all = GetEntity().GetComponentsInChildren<ParticleSystem>();
    // The search result may lack this system, and a call on it must still act on it.
    if (std::find(all.begin(), all.end(), this) == all.end())
        all.insert(all.begin(), this);
    return all;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren))
        ps->PlayOne();
}

void ParticleSystem::PlayOne() {
    // Resuming keeps the clock, the random state, the burst counts and the particles. A system
    // paused after its run had stopped only lets its remaining particles go on; it takes another
    // Play to start a new run.
    if (paused_) {
        paused_ = false;
        return;
    }
    // A run that is still emitting is left alone. One that has stopped emitting but still shows
    // particles passes this test and starts over, with the old particles living on beside the new.
    if (playing_ && emitting_)
        return;
    // A fresh run: time from zero, a new seed, bursts not yet fired.
    playing_ = true;
    emitting_ = true;
    alive_ = true;
    time_ = 0.0f;
    delayLeft_ = std::max(0.0f, main.startDelay);
    emitCredit_ = 0.0;
    burstFired_.assign(emission.bursts.size(), 0);
    // The play count goes into the automatic seed so that each run differs, while a fixed seed
    // gives each run the same starting state.
    random_.InitState(autoRandomSeed ? MixSeed(InstanceId(), plays_) : randomSeed);
    ++plays_;
}

// Does not run the stop action itself: alive_ stays set, and the next Advance that finds no
// particles calls Finish. That holds for StopEmittingAndClear too.
void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* ps : Family(withChildren)) {
        ps->playing_ = false;
        ps->emitting_ = false;
        ps->paused_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear)
            ps->particles_.clear();
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) {
        // An idle, empty system is not marked as paused, as the next Play would then only lift the
        // pause instead of starting a run.
        if (ps->playing_ || !ps->particles_.empty())
            ps->paused_ = true;
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren))
        ps->particles_.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (playing_ || !particles_.empty())
        return true;
    if (!withChildren)
        return false;
    for (ParticleSystem* ps : GetEntity().GetComponentsInChildren<ParticleSystem>()) {
        if (ps != this && (ps->playing_ || !ps->particles_.empty()))
            return true;
    }
    return false;
}

void ParticleSystem::Emit(int count) {
    // Marks the system alive even when it is not playing, so its stop action runs once these
    // particles are gone. A zero or negative count emits nothing and leaves the mark as it was.
    alive_ = alive_ || count > 0;
    count = std::min(count, Room());
    for (int i = 0; i < count; ++i)
        EmitOne();
}

int ParticleSystem::Room() const {
    // Lowering maxParticles during a run can leave more particles than the cap, hence the floor at
    // zero.
    return std::max(0, main.maxParticles - static_cast<int>(particles_.size()));
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (main.simulationSpace == ParticleSystemSimulationSpace::World)
        return p.position;
    return GetTransform().TransformPoint(p.position);
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= main.maxParticles)
        return;
    Vector3 pos{0.0f};
    Vector3 dir{0.0f, 0.0f, 1.0f};
    if (shape.enabled) {
        switch (shape.shapeType) {
            case ParticleSystemShapeType::Sphere:
            case ParticleSystemShapeType::Hemisphere: {
                pos = random_.InsideUnitSphere() * shape.radius;
                // Mirroring the lower half upward fills the hemisphere without drawing again.
                if (shape.shapeType == ParticleSystemShapeType::Hemisphere)
                    pos.z = std::fabs(pos.z);
                float len = glm::length(pos);
                // A point almost at the centre has no usable outward direction, and dividing by
                // its length would blow up, so a random one is drawn. For a hemisphere that one
                // may point down, so z is mirrored again below.
                dir = len > 1e-6f ? pos / len : random_.OnUnitSphere();
                if (shape.shapeType == ParticleSystemShapeType::Hemisphere)
                    dir.z = std::fabs(dir.z);
                break;
            }
            case ParticleSystemShapeType::Cone: {
                Vector2 disc = random_.InsideUnitCircle();
                pos = Vector3(disc * shape.radius, 0.0f);
                float r = glm::length(disc);
                // The tilt grows evenly from the axis to the rim: with an angle of 25, a particle
                // halfway out leans 12.5 degrees. Sine and cosine of the same tilt keep the
                // direction at unit length.
                float tilt = Clamp(shape.angle, 0.0f, 90.0f) * Deg2Rad * r;
                Vector2 out = r > 1e-6f ? disc / r : Vector2(0.0f);
                dir = Vector3(out * std::sin(tilt), std::cos(tilt));
                break;
            }
            case ParticleSystemShapeType::Box:
                pos = Vector3(random_.Range(-0.5f, 0.5f), random_.Range(-0.5f, 0.5f),
                              random_.Range(-0.5f, 0.5f)) *
                      shape.boxSize;
                break;
        }
    }
    Particle p;
    // Advance divides by startLifetime, so it must not be zero.
    p.startLifetime = std::max(main.startLifetime, 1e-4f);
    p.remainingLifetime = p.startLifetime;
    p.size = main.startSize;
    p.rotation = main.startRotation;
    p.color = main.startColor;
    float speed = main.startSpeed;
    // Random draws only for what is asked, so plain systems keep their sequence.
    if (!look.palette.empty())
        p.color = p.color * look.palette[static_cast<std::size_t>(
                                random_.Range(0, static_cast<int>(look.palette.size())))];
    // A spread of 0.2 gives factors from 0.8 to 1.2. Spreads above 1 could make the size negative,
    // which the floor prevents.
    if (look.sizeSpread > 0.0f)
        p.size *= std::max(0.0f, 1.0f + random_.Range(-look.sizeSpread, look.sizeSpread));
    if (look.speedSpread > 0.0f)
        speed *= 1.0f + random_.Range(-look.speedSpread, look.speedSpread);
    if (look.spin > 0.0f) {
        p.spin = random_.Range(-look.spin, look.spin);
        p.rotation += random_.Range(0.0f, 360.0f);
    }
    // Advance works out size and alpha from these start values each step, so the changes do not
    // compound from frame to frame.
    p.startSize = p.size;
    p.startAlpha = p.color.a;
    // World particles take the entity's transform once, at birth, and stay behind when it moves.
    // Local ones are placed by WorldPosition when asked and so follow it.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(pos);
        p.velocity = t.TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

// Emits what falls due before from + step. Advance cuts its steps at the cycle's end, so one call
// stays within one cycle.
void ParticleSystem::EmitBetween(float from, float step) {
    const float to = from + step;
    if (!emission.enabled)
        return;
    if (emission.rateOverTime > 0) {
        // The credit carries fractions over: 10 per second at 1/60 s adds about 0.167 a step,
        // which makes one particle every sixth step.
        emitCredit_ += static_cast<double>(emission.rateOverTime) * step;
        // The small allowance keeps 60 frames of 1/60 s at 10 per second from giving 9.
        const double due = std::floor(emitCredit_ + 1e-6);
        // The whole amount is taken off even if the cap lets fewer through, so a full system
        // builds up no backlog to release later.
        emitCredit_ -= due;
        if (!std::isfinite(emitCredit_))
            emitCredit_ = 0.0;  // an infinite rate leaves nothing sensible to carry over
        // Particles beyond the cap are not made, so an absurd rate costs no more than a full
        // system (and never overflows the count).
        const int room = Room();
        // The comparison is made in double because converting a value too large for int is
        // undefined.
        const int n = due < static_cast<double>(room) ? static_cast<int>(due) : room;
        for (int i = 0; i < n; ++i)
            EmitOne();
    }
    // The burst list may change during a run; added entries start with no firings.
    if (burstFired_.size() != emission.bursts.size())
        burstFired_.resize(emission.bursts.size(), 0);
    for (std::size_t i = 0; i < emission.bursts.size(); ++i) {
        const ParticleBurst& b = emission.bursts[i];
        float interval = std::max(b.repeatInterval, kMinRepeatInterval);
        // A cycleCount of 0 or less never ends the loop by itself. The break at `to` does, which
        // is why the interval must be above zero.
        while (b.cycleCount <= 0 || burstFired_[i] < b.cycleCount) {
            // With time 1 and interval 0.5 the firings fall at 1, 1.5 and 2 seconds. Only `to` is
            // compared, so a firing whose time has already passed still happens.
            float at = b.time + static_cast<float>(burstFired_[i]) * interval;
            if (at >= to)
                break;
            // Counted before the chance is drawn, so a firing that fails is used up and not tried
            // again.
            ++burstFired_[i];
            if (b.probability >= 1.0f || random_.Value() < b.probability) {
                const int n = std::min(b.count, Room());
                for (int k = 0; k < n; ++k)
                    EmitOne();
            }
        }
    }
}

void ParticleSystem::Advance(float seconds) {
    // Written as a negation so that not-a-number is turned away along with negative steps.
    if (paused_ || !(seconds >= 0))
        return;
    // Age and move what is there.
    Vector3 gravity{0.0f, -kGravity * main.gravityModifier, 0.0f};
    // Local velocities need gravity in local axes, or a turned entity's particles would not fall
    // straight down in the world.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local)
        gravity = GetTransform().InverseTransformDirection(gravity);
    // Survivors are moved down over the dead in place, keeping their order; `out` never passes
    // `i`, so nothing unread is overwritten.
    std::size_t out = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.remainingLifetime -= seconds;
        if (p.remainingLifetime <= 0)
            continue;
        p.velocity += gravity * seconds;
        // A drag of 2 over 0.1 s keeps 0.8 of the velocity. The floor makes a long step stop the
        // particle instead of reversing it.
        if (look.drag > 0.0f)
            p.velocity *= std::max(0.0f, 1.0f - look.drag * seconds);
        p.position += p.velocity * seconds;
        p.rotation += p.spin * seconds;
        const float age = 1.0f - p.remainingLifetime / p.startLifetime;
        if (look.endSize != 1.0f)
            p.size = p.startSize * (1.0f + (look.endSize - 1.0f) * age);
        // With fadeOut 0.25 the alpha holds until age 0.75, is half at 0.875 and reaches zero at
        // 1.
        if (look.fadeOut > 0.0f)
            p.color.a =
                p.startAlpha * std::clamp((1.0f - age) / std::min(look.fadeOut, 1.0f), 0.0f, 1.0f);
        particles_[out++] = p;
    }
    particles_.resize(out);

    // Emit over the step, cycle by cycle.
    if (playing_ && emitting_) {
        float left = seconds;
        // The delay uses up only its own part of the step: with 0.04 s left of it, a 0.1 s step
        // emits over 0.06 s.
        if (delayLeft_ > 0) {
            float used = std::min(delayLeft_, left);
            delayLeft_ -= used;
            left -= used;
        }
        const float duration = std::max(main.duration, kMinDuration);
        while (left > 0 && emitting_) {
            // Cuts the step at the cycle's end: at 4.9 of 5 seconds, a step of 0.3 runs 0.1 here
            // and 0.2 in the next cycle.
            float step = std::min(left, duration - time_);
            EmitBetween(time_, step);
            time_ += step;
            left -= step;
            if (time_ >= duration) {
                if (main.looping) {
                    // Bursts may fire again in the new cycle. The emission credit carries on, and
                    // the start delay is not repeated.
                    time_ = 0.0f;
                    std::fill(burstFired_.begin(), burstFired_.end(), 0);
                } else {
                    time_ = duration;
                    emitting_ = false;
                }
            }
        }
    }
    // A run that has ended and shows nothing more is over.
    if (playing_ && !emitting_ && particles_.empty())
        playing_ = false;
    // Also covers systems ended by Stop and ones fed only through Emit. Testing alive_ keeps an
    // idle system from finishing again every frame.
    if (alive_ && !playing_ && particles_.empty())
        Finish();
}

void ParticleSystem::Finish() {
    // Cleared before the action, so that a listener calling Play on this system can set it again
    // and have the new run finish in its turn.
    alive_ = false;
    switch (main.stopAction) {
        case ParticleSystemStopAction::None:
            break;
        case ParticleSystemStopAction::Disable:
            GetEntity().SetActive(false);
            break;
        case ParticleSystemStopAction::Destroy:
            Engine::Current().Destroy(&GetEntity());
            break;
        case ParticleSystemStopAction::Callback:
            onStopped.Invoke();
            break;
    }
}

void ParticleSystem::OnEnable() {
    RenderWorld::Get().particleSystems.Add(this);
    // Tested at every enable, not just the first. It starts this system alone, not its children.
    if (main.playOnAwake && !playing_)
        PlayOne();
}

void ParticleSystem::OnDisable() {
    RenderWorld::Get().particleSystems.Remove(this);
    // Switched off, a system shows nothing; played on awake it starts afresh when back.
    playing_ = emitting_ = paused_ = false;
    particles_.clear();
    alive_ = false;
}

ck::Material* ParticleSystemRenderer::EffectiveMaterial(int slot) const {
    if (ck::Material* m = Renderer::EffectiveMaterial(slot))
        return m;
    // Only slot 0 has a default; callers have to expect null for other slots.
    return slot == 0 ? RenderWorld::Get().DefaultParticleMaterial() : nullptr;
}

CK_REGISTER_ENUM(ParticleSystemSimulationSpace, "Engine.ParticleSystemSimulationSpace",
                 {{"Local", 0}, {"World", 1}});
CK_REGISTER_ENUM(ParticleSystemStopAction, "Engine.ParticleSystemStopAction",
                 {{"None", 0}, {"Disable", 1}, {"Destroy", 2}, {"Callback", 3}});
CK_REGISTER_ENUM(ParticleSystemStopBehavior, "Engine.ParticleSystemStopBehavior",
                 {{"StopEmittingAndClear", 0}, {"StopEmitting", 1}});
CK_REGISTER_ENUM(ParticleSystemShapeType, "Engine.ParticleSystemShapeType",
                 {{"Sphere", 0}, {"Hemisphere", 1}, {"Cone", 2}, {"Box", 3}});
CK_REGISTER_ENUM(ParticleSystemRenderMode, "Engine.ParticleSystemRenderMode",
                 {{"Billboard", 0}, {"Stretch", 1}, {"Mesh", 2}});

// A member added to one of these structs must be listed here as well for the registry to know it.
CK_REGISTER_RECORD(ParticleBurst, "Engine.ParticleBurst") {
    type.Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count)
        .Field("cycleCount", &ParticleBurst::cycleCount)
        .Field("repeatInterval", &ParticleBurst::repeatInterval)
        .Field("probability", &ParticleBurst::probability);
}

CK_REGISTER_RECORD(ParticleMainModule, "Engine.ParticleMainModule") {
    type.Field("duration", &ParticleMainModule::duration)
        .Field("looping", &ParticleMainModule::looping)
        .Field("startDelay", &ParticleMainModule::startDelay)
        .Field("startLifetime", &ParticleMainModule::startLifetime)
        .Field("startSpeed", &ParticleMainModule::startSpeed)
        .Field("startSize", &ParticleMainModule::startSize)
        .Field("startRotation", &ParticleMainModule::startRotation)
        .Field("startColor", &ParticleMainModule::startColor)
        .Field("gravityModifier", &ParticleMainModule::gravityModifier)
        .Field("simulationSpace", &ParticleMainModule::simulationSpace)
        .Field("simulationSpeed", &ParticleMainModule::simulationSpeed)
        .Field("useUnscaledTime", &ParticleMainModule::useUnscaledTime)
        .Field("playOnAwake", &ParticleMainModule::playOnAwake)
        .Field("maxParticles", &ParticleMainModule::maxParticles)
        .Field("stopAction", &ParticleMainModule::stopAction);
}

CK_REGISTER_RECORD(ParticleEmissionModule, "Engine.ParticleEmissionModule") {
    type.Field("enabled", &ParticleEmissionModule::enabled)
        .Field("rateOverTime", &ParticleEmissionModule::rateOverTime)
        .Field("bursts", &ParticleEmissionModule::bursts);
}

CK_REGISTER_RECORD(ParticleShapeModule, "Engine.ParticleShapeModule") {
    type.Field("enabled", &ParticleShapeModule::enabled)
        .Field("shapeType", &ParticleShapeModule::shapeType)
        .Field("radius", &ParticleShapeModule::radius)
        .Field("angle", &ParticleShapeModule::angle)
        .Field("boxSize", &ParticleShapeModule::boxSize);
}

CK_REGISTER_RECORD(ParticleLookModule, "Engine.ParticleLookModule") {
    type.Field("palette", &ParticleLookModule::palette)
        .Field("sizeSpread", &ParticleLookModule::sizeSpread)
        .Field("speedSpread", &ParticleLookModule::speedSpread)
        .Field("spin", &ParticleLookModule::spin)
        .Field("drag", &ParticleLookModule::drag)
        .Field("endSize", &ParticleLookModule::endSize)
        .Field("fadeOut", &ParticleLookModule::fadeOut);
}

CK_REGISTER_TYPE(ParticleSystemRenderer, "Engine.ParticleSystemRenderer") {
    type.Base<Renderer>()
        .Field("renderMode", &ParticleSystemRenderer::renderMode)
        .Field("mesh", &ParticleSystemRenderer::mesh);
}

// The casts pick the overloads without arguments, so the registered operations act on children
// too, and Stop lets live particles finish.
CK_REGISTER_TYPE(ParticleSystem, "Engine.ParticleSystem") {
    type.Base<Component>()
        .Field("main", &ParticleSystem::main)
        .Field("emission", &ParticleSystem::emission)
        .Field("shape", &ParticleSystem::shape)
        .Field("look", &ParticleSystem::look)
        .Field("autoRandomSeed", &ParticleSystem::autoRandomSeed)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Requires<ParticleSystemRenderer>()
        .Operation("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Play))
        .Operation("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Stop))
        .Operation("Pause", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Pause))
        .Operation("Clear", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Clear));
}

}  // namespace ck
