#pragma once
// Implemented by components that pose a rig from the animator's parameters and layer
// weights (a procedural stand-in for clips and blend trees). Every frame, after the
// animator advances and before its IK pass, each enabled one on the animator's entity is
// called; the IK pass then bends the pose it wrote instead of a stored rest pose.
namespace ck {

class Animator;

class AnimatorPoseSource {
  public:
    virtual ~AnimatorPoseSource() = default;
    virtual void OnAnimatorPose(Animator& animator, float deltaTime) = 0;
};

}  // namespace ck
