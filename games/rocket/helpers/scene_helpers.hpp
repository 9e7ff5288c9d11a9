#pragma once
// Small components the rocket scenes are wired with: passing the drawing to the bridge,
// the exhaust that follows the burning bottom segment, burnt segments tumbling away, and a
// camera that keeps the current rocket in view.
#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "framework/bases/base_action.hpp"
#include "games/rocket/builder/rocket.hpp"
#include "games/rocket/builder/rocket_factory.hpp"
#include "games/rocket/builder/rocket_fly_burn_rate_segments.hpp"
#include "games/rocket/drawpad/draw_pad_attribute.hpp"

namespace ck::rocket::helpers {

// Hands the pad's drawn segments to the bridge (a wired event cannot carry the list).
class WrapDrawnSegments : public framework::BaseAction<> {
  public:
    Ref<drawpad::DrawPadAttribute> drawPadAttribute;
    Ref<builder::DrawpadRepositoryToRocketBuilderInput> bridge;

  protected:
    void Action() override;
};

// Keeps its entity (flame and smoke) under the rocket's bottom segment while it burns, and
// hides it before launch and after the burn.
class ExhaustFollower : public Component {
  public:
    Ref<builder::Rocket> rocket;
    Ref<builder::RocketFlyBurnRateSegments> flight;
    // Below the bottom segment's origin, along its up axis.
    float offset = 0.0f;

    void LateUpdate() override;
};

// A dropped segment: pushed sideways with a spin, then gone after `lifetime` seconds.
class BurntSegment : public Component {
  public:
    float push = 2.0f;
    float spin = 6.0f;
    float lifetime = 3.0f;

    void Start() override;
};

// Follows the factory's current rocket upwards (never below its rest height), smoothly.
class RocketCamera : public Component {
  public:
    Ref<builder::RocketFactory> factory;
    // How high above the camera's rest point the rocket may rise before the camera follows.
    float lead = 3.0f;
    float smoothing = 4.0f;

    void Start() override;
    void LateUpdate() override;

  private:
    Vector3 _rest{0.0f};
};

}  // namespace ck::rocket::helpers
