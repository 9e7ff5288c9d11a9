#pragma once
// Post-processing: a volume applies its profile's screen effects with a blend `weight`
// (0 = no effect, 1 = full). Global volumes apply everywhere, blended in increasing
// priority; the GPU renderer draws the blended result. Local volumes need a collider to
// bound them and are not blended yet.
#include "engine/core/asset.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/color.hpp"

namespace ck {

// The screen effects a volume can set. The neutral values change nothing.
class VolumeProfile final : public Asset {
  public:
    // Multiplies the image (a white flash: a bright colour with post exposure).
    Color colorFilter = Color::white;
    float postExposure = 0.0f;  // in stops
    float saturation = 0.0f;    // -100..100
    float contrast = 0.0f;      // -100..100
    float vignetteIntensity = 0.0f;
    float bloomIntensity = 0.0f;
};

// The blended state of every effect, as drawn.
struct PostProcessState {
    Color colorFilter = Color::white;
    float postExposure = 0.0f;
    float saturation = 0.0f;
    float contrast = 0.0f;
    float vignetteIntensity = 0.0f;
    float bloomIntensity = 0.0f;
};

class Volume final : public Component {
  public:
    bool isGlobal = true;
    // How much of the profile applies; read clamped to 0..1.
    float weight = 1.0f;
    float priority = 0.0f;
    float blendDistance = 0.0f;
    Ref<VolumeProfile> profile;

    // The weight as applied, clamped to 0..1 (0 when not finite).
    float EffectiveWeight() const;

    // Neutral values blended towards each enabled global volume's profile by its weight,
    // lowest priority first (creation order among equals).
    static PostProcessState Evaluate();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ck
