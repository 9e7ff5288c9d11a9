#pragma once
// Lights: directional (along the entity's forward axis, everywhere), point and spot (from
// the entity's position, out to `range`).
#include "engine/core/component.hpp"
#include "engine/math/color.hpp"

namespace ck {

enum class LightType : int { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows : int { None = 0, Hard = 1, Soft = 2 };

class Light final : public Component {
  public:
    LightType type = LightType::Point;
    Color color = Color::white;
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;  // degrees, the full cone
    LightShadows shadows = LightShadows::None;
    // How much of the light a shadow takes away (0 none, 1 all of it).
    float shadowStrength = 0.75f;
    // World units the lookup moves off the surface along its normal, against acne.
    float shadowNormalBias = 0.04f;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ck
