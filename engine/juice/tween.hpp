#pragma once
// A tween a designer wires: what to move (`property` of `target`, its own entity when
// unset), how (`kind`, `ease`, `duration`, `delay`, `loops`, `loopType`, `unscaledTime`) and
// where to (`value` for position, scale, rotation and punch or shake amounts; `color`;
// `alpha`). It plays when enabled if `playOnEnable`, and on `Play`; onComplete fires when
// its last loop ends.
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/juice/tween_system.hpp"

namespace ck {

class Transform;

class Tween final : public Component {
  public:
    Ref<Transform> target;
    TweenProperty property = TweenProperty::Scale;
    TweenKind kind = TweenKind::To;
    Vector3 value{1.0f, 1.0f, 1.0f};
    Color color = Color::white;
    float alpha = 1.0f;
    bool relative = false;
    float duration = 0.4f;
    float delay = 0.0f;
    Ease ease = Ease::OutQuad;
    // Plays; -1 for ever.
    int loops = 1;
    TweenLoop loopType = TweenLoop::Restart;
    bool unscaledTime = false;
    int vibrato = 6;
    bool playOnEnable = false;
    Event<> onComplete;

    // Starts again from the current value (a running one stops where it is first).
    void Play();
    // Stops where it is.
    void Stop();
    // Jumps to the end and stops (no onComplete).
    void Complete();
    bool IsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    TweenHandle handle_;
};

}  // namespace ck
