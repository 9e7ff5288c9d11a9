#pragma once
// Components of the ball-launch demo: a push along the ball's forward axis, a trail that
// takes the colour of the obstacle hit, the stars-left counter and a screen flash.
#include "engine/core/object.hpp"
#include "engine/physics/collision.hpp"
#include "engine/render/trail_renderer.hpp"
#include "engine/render/volume.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/bases/iterable_action.hpp"
#include "framework/events/wired_event.hpp"
#include "framework/systems/collect/collect_system.hpp"

namespace ck {
class Text;
}

namespace ck::rocket::demos {

// Every physics tick, a push along the body's forward axis, until stopped.
class AddForce : public framework::IterableFixedUpdateAction {
  public:
    Ref<framework::RigidbodyAttribute> rigidbodyAttribute;
    float force = 10.0f;

  protected:
    bool Iterate() override;
};

// On hitting a coloured obstacle the trail takes its colour (fading to clear at the end).
class ChangeTrailColorAction : public framework::BaseAction<Collision> {
  public:
    Ref<TrailRenderer> trailRenderer;
    framework::WiredEvent<> onChangeColor;

    // The shader property the trail's emission is set through.
    static int EmissionColor();

  protected:
    void Action(const Collision& collision) override;
};

// Shows how many collectibles the collect system found at its last refresh.
class UpdateStarsLeftAmount : public framework::BaseAction<> {
  public:
    Ref<framework::CollectSystem> collectSystem;
    Ref<Text> amountText;

  protected:
    void Action() override;
};

// A screen flash as an iterable action: StartAction jumps the weight up; every frame it
// eases back to the default, and the action runs until it is close.
class VolumeHit : public framework::IterableAction {
  public:
    Ref<Volume> volume;
    float hitWeight = 1.0f;
    float defaultWeight = 0.0f;
    float speed = 1.0f;

    void StartAction() override;
    float CurrentWeight() const { return _currentWeight; }
    void Update() override;

  protected:
    bool Iterate() override;

  private:
    void Ease();
    float _currentWeight = 0.0f;
};

}  // namespace ck::rocket::demos
