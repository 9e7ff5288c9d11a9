#pragma once
// Joints: a Bullet constraint between the rigid body on this entity and `connectedBody`
// (none: the world). The anchor is a point in this entity's space, the axis a direction in
// it; the connected side takes the anchor's pose at the moment the joint forms, so the
// bodies keep the relative pose they had then.
//
// The joint forms at the first physics tick when its bodies are in the world, and forms
// again when a body comes back or its centre of mass moves. A constraint whose solver
// impulse in a step passes breakForce × step breaks: the constraint leaves the world,
// onJointBreak fires with the force, and the joint component is destroyed at the end of
// the frame.
#include <limits>
#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/math/types.hpp"

class btTypedConstraint;
class btRigidBody;
struct btJointFeedback;

namespace ck {

class Rigidbody;
namespace physics_detail {
struct WorldImpl;
}

class Joint : public Component {
  public:
    Joint();
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0.0f};
    Vector3 axis{1.0f, 0.0f, 0.0f};
    float breakForce = std::numeric_limits<float>::infinity();
    bool enableCollision = false;
    Event<float> onJointBreak;

    bool IsFormed() const;
    bool IsBroken() const { return broken_; }
    // Newtons the solver needed in the last step (largest row), 0 before the joint formed.
    float CurrentForce() const;

    void FixedUpdate() override;
    void OnDisable() override;

  protected:
    // The live constraint, nullptr while not formed.
    btTypedConstraint* Constraint() const { return inWorld_ ? constraint_.get() : nullptr; }
    // The constraint between the two bodies, both frames given at the anchor (x along the
    // axis) in each body's centre-of-mass frame; b is nullptr for the world.
    virtual std::unique_ptr<btTypedConstraint> Make(btRigidBody& a, btRigidBody* b,
                                                    const void* frameA,
                                                    const void* frameB) const = 0;

  private:
    friend struct physics_detail::WorldImpl;
    void Form();
    void Release();
    // Called by the world when one of the joint's bodies leaves it.
    void Detach();

    std::unique_ptr<btTypedConstraint> constraint_;
    std::unique_ptr<btJointFeedback> feedback_;
    btRigidBody* a_ = nullptr;
    btRigidBody* b_ = nullptr;
    Vector3 comA_{0.0f};
    Vector3 comB_{0.0f};
    bool inWorld_ = false;
    bool broken_ = false;
};

// Holds the bodies in their relative pose.
class FixedJoint final : public Joint {
  protected:
    std::unique_ptr<btTypedConstraint> Make(btRigidBody& a, btRigidBody* b, const void* frameA,
                                            const void* frameB) const override;
};

struct JointLimits {
    float min = 0.0f;  // degrees about the axis
    float max = 0.0f;
    bool operator==(const JointLimits&) const = default;
};

// Turns about the axis only, within limits when useLimits is set.
class HingeJoint final : public Joint {
  public:
    bool useLimits = false;
    JointLimits limits;
    // Degrees about the axis from the formed pose.
    float Angle() const;

  protected:
    std::unique_ptr<btTypedConstraint> Make(btRigidBody& a, btRigidBody* b, const void* frameA,
                                            const void* frameB) const override;
};

// A ball joint whose swing about the axis stays within a cone (swingSpan1 about the
// anchor's y, swingSpan2 about its z) and whose twist about the axis within twistSpan,
// all in degrees either side.
class ConeTwistJoint final : public Joint {
  public:
    float swingSpan1 = 45.0f;
    float swingSpan2 = 45.0f;
    float twistSpan = 30.0f;

  protected:
    std::unique_ptr<btTypedConstraint> Make(btRigidBody& a, btRigidBody* b, const void* frameA,
                                            const void* frameB) const override;
};

}  // namespace ck
