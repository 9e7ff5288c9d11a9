#pragma once
// Actions that turn a transformable attribute's transform to face something, one step per
// frame tick.
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/math/types.hpp"
#include "engine/mesh/mesh.hpp"
#include "engine/render/camera.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "framework/bases/iterable_action.hpp"

namespace ck::framework {

// Eases the transform until the world up direction is turned onto the normal of one face of
// a mesh (its distinct vertex normals, in order of first occurrence), then completes.
class TransformRotateByMeshFaces : public IterableUpdateAction {
  public:
    Ref<TransformableAttribute> transformableAttribute;
    Ref<Mesh> mesh;
    int currentFace = 0;
    // Fraction of the remaining turn per second (the step is clamped to all of it).
    float rotationSpeed = 3.0f;

    // Reads the face normals of `mesh` and aims at face `currentFace` (IndexOutOfRangeError
    // outside the list), then runs.
    void StartAction() override;
    // Aims at the next face (after the last comes the first) and runs again. Needs the
    // normals of an earlier StartAction: MissingReferenceError before that.
    void RotateNext();

    const std::vector<Vector3>& FaceNormals() const { return _facesNormals; }
    const Quaternion& TargetRotation() const { return _targetRotation; }

  protected:
    bool Iterate() override;

  private:
    void AimAtCurrentFace();

    std::vector<Vector3> _facesNormals;
    Quaternion _targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Keeps the transform's forward axis pointed at the main camera, turned further by `offset`
// (Euler degrees about its own axes). The camera is found when the action starts.
class TransformRotateFaceToMainCamera : public IterableUpdateAction {
  public:
    Ref<TransformableAttribute> transformableAttribute;
    Vector3 offset{0.0f};

    void StartAction() override;

  protected:
    // MissingReferenceError on every step when there was no main camera at the start.
    bool Iterate() override;

  private:
    Ref<Camera> _mainCamera;
    Ref<Transform> _mainCameraTransform;
};

// Looks along a rigid body's velocity (axes switched on in x, y, z left out), once its
// length reaches activationThreshold; slower, the rotation stays.
class TransformRotateTowardsRigidbodyVelocity : public IterableUpdateAction {
  public:
    Ref<RigidbodyAttribute> rigidbodyAttribute;
    Ref<TransformableAttribute> transformableAttribute;
    float activationThreshold = 0.09f;
    bool x = false;
    bool y = false;
    bool z = false;

    // The direction of the last step.
    const Vector3& ActualDirection() const { return _actualDirection; }

  protected:
    bool Iterate() override;

  private:
    Vector3 _actualDirection{0.0f};
};

}  // namespace ck::framework
