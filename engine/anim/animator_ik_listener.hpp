#pragma once
// Implemented by components that set IK goals: during its animator's IK pass, each
// enabled component of the animator's entity that implements this is called once per
// layer that asks for a pass, with that layer's index.
namespace ck {

class AnimatorIKListener {
  public:
    virtual ~AnimatorIKListener() = default;
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

}  // namespace ck
