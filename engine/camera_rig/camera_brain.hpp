#pragma once
// CameraBrain: put on an entity with a Camera (usually the main camera) to have it show the
// live virtual camera. A change of live camera blends over `defaultBlendTime` seconds from
// where the view was; a blend time of 0 or the Cut style switches at once. The brain
// updates every frame after the late ticks and the animation pass.
#include "engine/camera_rig/virtual_camera.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"

namespace ck {

class Camera;

enum class BlendStyle : int { Cut = 0, EaseInOut = 1, Linear = 2 };

class CameraBrain final : public Component {
  public:
    float defaultBlendTime = 2.0f;
    BlendStyle defaultBlendStyle = BlendStyle::EaseInOut;
    // Blends and damping run on real time.
    bool ignoreTimeScale = false;

    // The live virtual camera (the one blended to during a blend), or nullptr.
    VirtualCamera* ActiveVirtualCamera() const { return active_.TryGet(); }
    bool IsBlending() const { return blending_; }
    // 0..1 through the current blend (1 when not blending).
    float BlendProgress() const;
    // The camera blended from, while it exists.
    VirtualCamera* BlendingFrom() const { return blending_ ? from_.TryGet() : nullptr; }
    // What the brain last put on its camera.
    const CameraState& Output() const { return output_; }
    Camera* OutputCamera() const;

    // Chooses the live camera, advances any blend by `deltaTime` and moves the camera.
    void UpdateBrain(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

  private:
    void Apply(const CameraState& state);

    Ref<VirtualCamera> active_;
    Ref<VirtualCamera> from_;
    CameraState fromSnapshot_;
    bool fromFrozen_ = false;  // blending from a frozen pose, not a live camera
    bool blending_ = false;
    float blendTime_ = 0.0f;
    float blendElapsed_ = 0.0f;
    BlendStyle blendStyle_ = BlendStyle::EaseInOut;
    CameraState output_;
};

}  // namespace ck
