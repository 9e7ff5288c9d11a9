#pragma once
// Virtual cameras: poses and lenses a real camera can take. Each frame every enabled
// virtual camera works out its pose (following a target with its FollowBody, turning to
// its look-at target) and moves its own transform there; the CameraBrain on a real camera
// then copies the live one: the highest priority among the enabled virtual cameras, the one
// most recently enabled or given a new priority among equals.
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/types.hpp"

namespace ck {

struct LensSettings {
    float fieldOfView = 60.0f;  // vertical, degrees
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
};

// A pose and lens: what a virtual camera wants and what a blend produces.
struct CameraState {
    Vector3 position{0.0f};
    Quaternion rotation = QuaternionIdentity;
    LensSettings lens;
};

enum class BindingMode : int {
    // The offset is in world axes.
    WorldSpace = 0,
    // The offset turns with the target.
    LockToTarget = 1,
    // The offset turns with the target's heading only (about world up).
    LockToTargetWithWorldUp = 2,
};

// How a virtual camera follows its target: from the target's position by `followOffset`,
// catching up over `damping` seconds per axis (0 is rigid).
class FollowBody final : public Component {
  public:
    Vector3 followOffset{0.0f, 0.0f, -10.0f};
    Vector3 damping{0.0f, 0.0f, 0.0f};
    BindingMode bindingMode = BindingMode::WorldSpace;

    const Vector3& FollowOffset() const { return followOffset; }
    void SetFollowOffset(const Vector3& offset) { followOffset = offset; }
    // Where the camera would be with no damping.
    Vector3 DesiredPosition(const Transform& target) const;
};

class VirtualCamera final : public Component {
  public:
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    LensSettings lens;

    int Priority() const { return priority; }
    // A new priority also makes this camera the most recent among equals.
    void SetPriority(int value);
    // The FollowBody on this entity, or nullptr.
    FollowBody* GetFollowBody() const { return GetComponent<FollowBody>(); }
    // Whether a brain shows this camera (or blends from or to it).
    bool IsLive() const;

    // The pose and lens of this camera as of its last update.
    CameraState State() const;
    // Moves this camera's transform to follow and look at its targets, `deltaTime` after
    // the last update (0 snaps, ignoring damping).
    void UpdateCamera(float deltaTime);
    // Snaps to the targets now.
    void SnapToTargets() { UpdateCamera(0.0f); }

    // Orders cameras of equal priority: the higher, the more recently enabled or changed.
    std::uint64_t ActivationStamp() const { return stamp_; }
    // Notices priorities written straight into the field (the rig calls it every frame).
    void CheckPriority();

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::uint64_t stamp_ = 0;
    int seenPriority_ = 0;
    bool placed_ = false;
};

}  // namespace ck
