#pragma once
// Tweens: a value of an entity moved over time along an easing curve. One system per engine
// runs them all each frame after late ticks, from one dense array, so thousands cost little.
//
// A tween waits `delay`, then plays `duration` seconds, `loops` times (-1: for ever),
// restarting or going back and forth (yoyo). It reads the value it starts from when its
// delay ends. Kinds:
//   To     from the current value to `value` (`relative`: to the current value plus it);
//   From   from `value` (or current plus it) back to the current value;
//   Punch  out by `value` and back, ringing `vibrato` times and dying down;
//   Shake  jitters by up to `value` in random directions, dying down, then settles back.
// On game time by default; on real time (untouched by the time scale) when `unscaledTime`.
// A tween ends when its target goes; a killed or finished tween's handle no longer runs.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/engine_module.hpp"
#include "engine/core/object.hpp"
#include "engine/juice/ease.hpp"
#include "engine/math/color.hpp"
#include "engine/math/random.hpp"
#include "engine/math/types.hpp"

namespace ck {

class Entity;
class Material;
class Graphic;

// Position, scale and rotation are local; rotation in Euler degrees. Colour is a material's
// main colour; alpha is the opacity of every UI graphic at and under the entity (1 = as
// authored).
enum class TweenProperty : int { Position = 0, Scale = 1, Rotation = 2, Color = 3, Alpha = 4 };
enum class TweenKind : int { To = 0, From = 1, Punch = 2, Shake = 3 };
enum class TweenLoop : int { Restart = 0, Yoyo = 1 };

struct TweenSettings {
    TweenProperty property = TweenProperty::Position;
    TweenKind kind = TweenKind::To;
    // xyz for vectors, rgba for colour, x for alpha.
    Vector4 value{0.0f};
    bool relative = false;
    float duration = 0.5f;
    float delay = 0.0f;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    TweenLoop loopType = TweenLoop::Restart;
    bool unscaledTime = false;
    int vibrato = 6;
    // Runs once when the last loop ends (not when killed).
    std::function<void()> onComplete;
};

struct TweenHandle {
    std::uint32_t index = 0;
    std::uint32_t serial = 0;
};

class TweenSystem final : public EngineModule {
  public:
    static TweenSystem& Get() { return Engine::Current().GetModule<TweenSystem>(); }

    // Starts a tween of `entity` (of `material` for colour; nullptr: the entity's renderer's
    // own material).
    TweenHandle Start(Entity& entity, TweenSettings settings, Material* material = nullptr);
    // Stops it where it is (`complete`: jumps to its end value first, without onComplete).
    void Kill(TweenHandle handle, bool complete = false);
    // Stops every tween of the entity.
    void KillAll(const Entity& entity, bool complete = false);
    bool IsRunning(TweenHandle handle) const;
    int RunningCount() const { return running_; }

    // After late ticks: advances every tween by the frame's (scaled or real) delta.
    void OnAnimate() override;
    void Advance(float scaledDelta, float unscaledDelta);
    void OnSceneUnloading(Scene& scene) override;

  private:
    struct Record {
        TweenSettings settings;
        RefBase entity;
        RefBase material;
        std::uint32_t serial = 0;
        bool live = false;
        bool started = false;
        float time = 0.0f;  // seconds since the delay ended
        int played = 0;     // loops finished
        Vector4 start{0.0f};
        Vector4 end{0.0f};
        // Alpha: the graphics and their authored opacity.
        std::vector<std::pair<RefBase, float>> graphics;
    };

    bool Begin(Record& r);
    // Writes the value at eased progress `p` of the current loop; false when the target is gone.
    bool Apply(Record& r, float p, float linear);
    Vector4 Read(Record& r, bool& ok);
    void Write(Record& r, const Vector4& v, bool& ok);
    void Release(std::uint32_t index);

    std::vector<Record> records_;
    std::vector<std::uint32_t> free_;
    std::vector<std::function<void()>> finished_;
    std::uint32_t nextSerial_ = 1;
    int running_ = 0;
    RandomState random_{0x5EEDu};
};

}  // namespace ck
