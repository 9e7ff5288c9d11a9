#pragma once
// Shakes its entity (a camera, usually) for a moment: a smooth jitter of position and roll
// that dies down over `duration`. Shakes add up to at most twice `strength`. It moves the
// entity from where it is each frame after late ticks have run, so a follow rig that places
// the camera keeps its say, and it leaves the entity where it found it. On real time unless
// told otherwise, so a slow-motion moment still shakes.
#include "engine/core/component.hpp"
#include "engine/math/types.hpp"

namespace ck {

class CameraShake final : public Component {
  public:
    // World units at the start of a shake.
    float strength = 0.25f;
    float duration = 0.35f;
    // Wobbles per second.
    float frequency = 22.0f;
    // Degrees of roll at full strength.
    float roll = 1.5f;
    bool unscaledTime = true;

    // Starts (or adds to) a shake at `strength`.
    void Shake();
    // Starts (or adds to) a shake at `amount` times `strength`.
    void ShakeBy(float amount);
    float Trauma() const { return trauma_; }

    void LateUpdate() override;
    void OnDisable() override;

  private:
    void Restore();

    float trauma_ = 0.0f;
    float phase_ = 0.0f;
    Vector3 appliedOffset_{0.0f};
    Vector3 writtenPosition_{0.0f};
    float appliedRoll_ = 0.0f;
    bool applied_ = false;
};

}  // namespace ck
