/*
 * Independent scene behaviours, most of them driven by the frame update: a sine bob, an orbiting
 * camera and a weight that decays after a hit. CallVolumeControllerHit and VolumeController work
 * as a pair, the first writing the weight that the second eases and passes to its volume.
 * ExplodeEnemy is driven by collisions instead, and its DoExplode can also be called directly,
 * without an enemy and without raising the event.
 */
#include "games/rocket/demos/draw_destruct_demo.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/scalar.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/attributes/common/marker_attributes.hpp"
#include "framework/extensions/entity_attribute_extension.hpp"

namespace ck::rocket::demos {

void AutoMoveLoopY::Start() {
    _transform = &GetTransform();
    _startPoint = _transform->Position();
}

void AutoMoveLoopY::Update() {
    // The offset is taken from the fixed start point, so errors do not build up, and x and z are
    // pinned as well. Speed 1 and distance 2 swing 2 units either way in about 6.28 seconds. The
    // clock is not the component's own, so objects of equal speed bob in step.
    const float offset = std::sin(static_cast<float>(Time::TimeSinceStart()) * speed) * distance;
    _transform->SetPosition({_startPoint.x, _startPoint.y + offset, _startPoint.z});
}

void OrbitCamera::Start() {
    _transform = &GetTransform();
}

void OrbitCamera::Update() {
    // Moving before LookAt matters: turning back to the target makes the next sideways step follow
    // the circle again. Speed is distance per second along the path, so at a horizontal distance
    // of 5 and speed 1 a lap takes about 31 seconds.
    _transform->Translate(Vector3(1.0f, 0.0f, 0.0f) * Time::DeltaTime() * speed, Space::Self);
    _transform->LookAt(target->GetTransform().Position());
}

void VolumeController::Update() {
    // With a resting weight of 0, speed 2 and frames of 0.1 seconds, 1 becomes 0.8, then 0.64. The
    // volume is written every frame, so a weight set on it elsewhere does not last.
    _currentWeight = Lerp(_currentWeight, defaulWeight, Time::DeltaTime() * speed);
    Volume->weight = _currentWeight;
}

void CallVolumeControllerHit::Start() {
    _controller = FindObjectOfType<VolumeController>();
}

void CallVolumeControllerHit::Hit() {
    // Needs Start to have found a controller. The effect is that of VolumeController::Hit, reached
    // through friendship.
    _controller->_currentWeight = _controller->hitWeight;
}

void ExplodeEnemy::OnCollisionEnter(const Collision& collision) {
    if (!collision.entity ||
        !framework::EntityAttributeExtension::HasAttribute<framework::EnemyAttribute>(
            collision.entity))
        return;
    const Vector3 point = collision.GetContact(0).point;
    // The explosion comes before the event, so listeners find the bodies already pushed and
    // detached.
    DoExplode(point);
    onCollideWithEnemy.Invoke(point);
}

void ExplodeEnemy::DoExplode(const Vector3& position) {
    // Refs: detaching or a listener may take colliders away while the list is walked.
    std::vector<Ref<Collider>> hits;
    for (Collider* collider : Physics::OverlapSphere(position, radius))
        hits.emplace_back(collider);
    for (const Ref<Collider>& collider : hits) {
        if (!collider)
            continue;
        Entity& entity = collider->GetEntity();
        // The body is looked up on the collider's own entity, and one without a body is still
        // detached. The work is done per collider, so an entity with two in the sphere is pushed
        // twice.
        if (Rigidbody* body = entity.GetComponent<Rigidbody>())
            body->AddExplosionForce(force, position, radius, upwardsModifier, ForceMode::Impulse);
        entity.GetTransform().SetParent(nullptr, true);
    }
}

CK_REGISTER_TYPE(AutoMoveLoopY, "Rocket.Demos.AutoMoveLoopY") {
    type.Base<Component>()
        .Field("speed", &AutoMoveLoopY::speed)
        .Field("distance", &AutoMoveLoopY::distance);
}

CK_REGISTER_TYPE(OrbitCamera, "Rocket.Demos.OrbitCamera") {
    type.Base<Component>()
        .Field("target", &OrbitCamera::target)
        .Field("speed", &OrbitCamera::speed);
}

CK_REGISTER_TYPE(VolumeController, "Rocket.Demos.VolumeController") {
    type.Base<Component>()
        .Field("hitWeight", &VolumeController::hitWeight)
        .Field("defaulWeight", &VolumeController::defaulWeight)
        .Field("speed", &VolumeController::speed)
        .Field("Volume", &VolumeController::Volume)
        .Operation("Hit", &VolumeController::Hit);
}

// The controller is not a registered field because Start finds it.
CK_REGISTER_TYPE(CallVolumeControllerHit, "Rocket.Demos.CallVolumeControllerHit") {
    type.Base<Component>().Operation("Hit", &CallVolumeControllerHit::Hit);
}

CK_REGISTER_TYPE(ExplodeEnemy, "Rocket.Demos.ExplodeEnemy") {
    type.Base<Component>()
        .Field("force", &ExplodeEnemy::force)
        .Field("radius", &ExplodeEnemy::radius)
        .Field("upwardsModifier", &ExplodeEnemy::upwardsModifier)
        .Field("timeToSelfDestruct", &ExplodeEnemy::timeToSelfDestruct)
        .Field("addRandomTime", &ExplodeEnemy::addRandomTime)
        .Field("onCollideWithEnemy", &ExplodeEnemy::onCollideWithEnemy)
        .Operation("DoExplode", &ExplodeEnemy::DoExplode);
}

}  // namespace ck::rocket::demos
