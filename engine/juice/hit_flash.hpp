#pragma once
// Flashes the entity's renderer (its own material instance) with a colour that fades out over
// `duration`: the "I was hit" blink. The material's emission is added on top of its lit
// colour, so white reads as a flash on any colour; the emission it had comes back after.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/color.hpp"

namespace ck {

class Material;

class HitFlash final : public Component {
  public:
    Color color = Color::white;
    float duration = 0.15f;
    // Times `color` at the start of the flash.
    float intensity = 1.0f;
    bool unscaledTime = false;

    void Flash();
    bool Flashing() const { return left_ > 0.0f; }

    void Update() override;
    void OnDisable() override;

  private:
    void Set(float k);

    Ref<ck::Material> material_;
    Color restEmission_{0.0f, 0.0f, 0.0f, 0.0f};
    bool hadEmission_ = false;
    float left_ = 0.0f;
};

}  // namespace ck
