/*
 * Three per-frame actions that rotate a transform: one eases to a fixed target, the other two work
 * out the rotation again on each step. The StartAction overrides prepare what Iterate needs and
 * only then call the base StartAction. Iterate's result says whether to go on: the mesh action
 * returns false on arrival, while the camera and velocity actions return true on each step and do
 * not end by themselves.
 */
#include "framework/actions/iterable/transform_facing_actions.hpp"

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/errors.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"
#include "engine/physics/rigidbody.hpp"

namespace ck::framework {

namespace {
constexpr Vector3 kWorldUp{0.0f, 1.0f, 0.0f};
// Two rotations count as the same once their dot product is this close to 1.
constexpr float kSameRotationDot = 0.999999f;
}  // namespace

// --- TransformRotateByMeshFaces ---

void TransformRotateByMeshFaces::StartAction() {
    const Mesh& source = *mesh;
    // Emptied first so that a restart with another mesh keeps no old faces. Normals are merged
    // only when exactly equal: a cube with 24 vertex normals gives 6 faces.
    _facesNormals.clear();
    for (const Vector3& n : source.Normals()) {
        if (std::find(_facesNormals.begin(), _facesNormals.end(), n) == _facesNormals.end())
            _facesNormals.push_back(n);
    }
    // Throws for a face outside the list, before the base action is started.
    AimAtCurrentFace();
    IterableUpdateAction::StartAction();
}

void TransformRotateByMeshFaces::RotateNext() {
    if (_facesNormals.empty()) {
        throw MissingReferenceError(
            "TransformRotateByMeshFaces has no face normals: StartAction has not read a mesh");
    }
    // With 6 normals, face 5 steps to 6 and wraps to 0.
    ++currentFace;
    if (currentFace >= static_cast<int>(_facesNormals.size()))
        currentFace = 0;
    AimAtCurrentFace();
    IterableUpdateAction::StartAction();
}

void TransformRotateByMeshFaces::AimAtCurrentFace() {
    if (currentFace < 0 || currentFace >= static_cast<int>(_facesNormals.size())) {
        throw IndexOutOfRangeError(fmt::format("Face {} is outside the mesh's {} face normals",
                                               currentFace, _facesNormals.size()));
    }
    _targetRotation =
        FromToRotation(kWorldUp, _facesNormals[static_cast<std::size_t>(currentFace)]);
}

// Each step covers a share of the turn that is left, so it slows near the target: at speed 3 a
// 0.02 s frame covers 6 percent, while a 0.5 s frame is cut from 1.5 to 1 and covers it all. The
// action ends once the dot product passes 0.999999, about 0.16 degrees away for unit quaternions;
// the remainder is not snapped.
bool TransformRotateByMeshFaces::Iterate() {
    Transform& t = *transformableAttribute->GetTransform();
    const float fraction = std::min(Time::DeltaTime() * rotationSpeed, 1.0f);
    const Quaternion r = Lerp(t.Rotation(), _targetRotation, fraction);
    t.SetRotation(r);
    // q and -q are the same rotation, and the short-way interpolation may approach either.
    return std::abs(glm::dot(r, _targetRotation)) <= kSameRotationDot;
}

// --- TransformRotateFaceToMainCamera ---

void TransformRotateFaceToMainCamera::StartAction() {
    _mainCamera = Camera::Main();
    // Cleared first, so a restart without a main camera does not go on following the earlier one.
    _mainCameraTransform = nullptr;
    if (_mainCamera)
        _mainCameraTransform = &_mainCamera->GetTransform();
    IterableUpdateAction::StartAction();
}

bool TransformRotateFaceToMainCamera::Iterate() {
    Transform& t = *transformableAttribute->GetTransform();
    const Vector3 cameraPosition = _mainCameraTransform->Position();
    t.LookAt(cameraPosition, kWorldUp);
    // LookAt sets the rotation anew on each step, so offset does not add up; applied before LookAt
    // it would be lost.
    t.Rotate(offset, Space::Self);
    return true;
}

// --- TransformRotateTowardsRigidbodyVelocity ---

bool TransformRotateTowardsRigidbodyVelocity::Iterate() {
    Vector3 d = rigidbodyAttribute->GetRigidbody()->Velocity();
    Transform& t = *transformableAttribute->GetTransform();
    if (x)
        d.x = 0.0f;
    if (y)
        d.y = 0.0f;
    if (z)
        d.z = 0.0f;
    // Recorded before the speed test, so ActualDirection also changes on steps that leave the
    // rotation alone.
    _actualDirection = d;
    // A standing body gives no direction to look along, whatever the threshold.
    const float speed = glm::length(d);
    // Speed is measured after the axes are dropped: velocity (3, 4, 0) with y on becomes (3, 0, 0)
    // with speed 3, while a straight fall gives 0 and keeps the rotation.
    if (speed < activationThreshold || speed == 0.0f)
        return true;
    t.SetRotation(LookRotation(d, kWorldUp));
    return true;
}

CK_REGISTER_TYPE(TransformRotateByMeshFaces,
                 "Brovik.Core.Actions.Iterable.TransformRotateByMeshFaces") {
    type.Base<IterableUpdateAction>()
        .Field("transformableAttribute", &TransformRotateByMeshFaces::transformableAttribute)
        .Field("mesh", &TransformRotateByMeshFaces::mesh)
        .Field("currentFace", &TransformRotateByMeshFaces::currentFace)
        .Field("rotationSpeed", &TransformRotateByMeshFaces::rotationSpeed)
        .Operation("StartAction", &TransformRotateByMeshFaces::StartAction)
        .Operation("RotateNext", &TransformRotateByMeshFaces::RotateNext);
}

CK_REGISTER_TYPE(TransformRotateFaceToMainCamera,
                 "Brovik.Core.Actions.Iterable.TransformRotateFaceToMainCamera") {
    type.Base<IterableUpdateAction>()
        .Field("transformableAttribute", &TransformRotateFaceToMainCamera::transformableAttribute)
        .Field("offset", &TransformRotateFaceToMainCamera::offset)
        .Operation("StartAction", &TransformRotateFaceToMainCamera::StartAction);
}

CK_REGISTER_TYPE(TransformRotateTowardsRigidbodyVelocity,
                 "Brovik.Core.Actions.Iterable.TransformRotateTowardsRigidbodyVelocity") {
    type.Base<IterableUpdateAction>()
        .Field("rigidbodyAttribute", &TransformRotateTowardsRigidbodyVelocity::rigidbodyAttribute)
        .Field("transformableAttribute",
               &TransformRotateTowardsRigidbodyVelocity::transformableAttribute)
        .Field("activationThreshold", &TransformRotateTowardsRigidbodyVelocity::activationThreshold)
        .Field("x", &TransformRotateTowardsRigidbodyVelocity::x)
        .Field("y", &TransformRotateTowardsRigidbodyVelocity::y)
        .Field("z", &TransformRotateTowardsRigidbodyVelocity::z);
}

}  // namespace ck::framework
