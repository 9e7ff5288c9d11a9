#pragma once
// Ragdoll: the humanoid hierarchy (humanoid_rig.hpp) as eleven capsule bodies held by ten
// joints: hips, chest, head, the upper and lower arms and legs. Elbows and knees are hinges
// with limits, the rest cone-twist joints.
//
// The bones stay a plain hierarchy so poses copy onto them by path; the bodies live beside
// them (under "Bodies") and are made, each at its bone's pose, at the first physics tick
// after the ragdoll wakes, so a pose copied onto the bones right after cloning is the one the
// bodies start from. Each frame, after the physics, the bones follow their bodies (the bones
// without a body ride along with their parents).
#include <vector>

#include "engine/anim/humanoid_rig.hpp"
#include "engine/core/component.hpp"

namespace ck {

class Rigidbody;
class Joint;

class Ragdoll final : public Component {
  public:
    float height = 1.7f;
    float totalMass = 60.0f;
    bool drawLimbs = true;
    // Newtons past which a joint tears (infinity: never).
    float jointBreakForce = 1e30f;
    HumanoidLook look;

    // Every body moves at this velocity (m/s); before the bodies exist, once they do.
    void Launch(const Vector3& velocity);
    const std::vector<Ref<Rigidbody>>& Bodies() const { return bodies_; }
    const std::vector<Ref<Joint>>& Joints() const { return joints_; }

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;

  private:
    void MakeBodies();

    std::vector<Ref<Rigidbody>> bodies_;
    std::vector<Ref<Joint>> joints_;
    std::vector<Ref<Transform>> bones_;  // the bone each body drives, same order
    bool made_ = false;
    bool launch_ = false;
    Vector3 launchVelocity_{0.0f};
};

}  // namespace ck
