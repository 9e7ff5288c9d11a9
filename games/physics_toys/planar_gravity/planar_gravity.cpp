#include "games/physics_toys/planar_gravity/planar_gravity.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"

namespace ck::physics_toys {

void AttractiveAttribute::Awake() {
    _transform = &Component::GetTransform();
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body)
        throw MissingReferenceError("AttractiveAttribute: the entity has no Rigidbody");
    _rigidbody = body;
    body->SetUseGravity(false);
    if (autoRotate)
        body->SetConstraints(RigidbodyConstraints::FreezeRotationX |
                             RigidbodyConstraints::FreezeRotationZ);
}

void PlanarGravitySystem::Refresh() {
    _attractors.clear();
    _attractives.clear();
    for (AttractorAttribute* a : FindObjectsOfType<AttractorAttribute>())
        _attractors.emplace_back(a);
    for (AttractiveAttribute* a : FindObjectsOfType<AttractiveAttribute>())
        _attractives.emplace_back(a);
}

void PlanarGravitySystem::FixedUpdate() {
    for (const Ref<AttractorAttribute>& attractor : _attractors) {
        AttractorAttribute* a = attractor.TryGet();
        if (!a)
            continue;  // removed since the last Refresh
        for (const Ref<AttractiveAttribute>& attractive : _attractives) {
            if (AttractiveAttribute* b = attractive.TryGet())
                Attract(*a, *b);
        }
    }
}

void PlanarGravitySystem::Attract(AttractorAttribute& attractor, AttractiveAttribute& attractive) {
    Transform& body = attractive.GetTransform();
    const Vector3 center = attractor.GetTransform().Position();
    const Vector3 position = body.Position();
    const float distance = glm::distance(position, center);
    if (distance > attractor.gravityRadius || !attractor.attract)
        return;
    if (distance <= 0.0f)
        return;  // at the very centre there is no direction to pull or turn along
    const Vector3 dir = (position - center) / distance;
    if (attractive.autoRotate) {
        const Quaternion turn = FromToRotation(body.Up(), dir);
        body.SetRotation(turn * body.Rotation());
    }
    if (attractive.isAttractive)
        attractive.GetRigidbody().AddForce(-dir * (attractor.gravity * Time::DeltaTime()) /
                                           distance);
}

CK_REGISTER_TYPE(AttractorAttribute, "PhysicsToys.AttractorAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("gravity", &AttractorAttribute::gravity)
        .Field("gravityRadius", &AttractorAttribute::gravityRadius)
        .Field("attract", &AttractorAttribute::attract)
        .Field("_gizmosColor", &AttractorAttribute::_gizmosColor);
}

CK_REGISTER_TYPE(AttractiveAttribute, "PhysicsToys.AttractiveAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("autoRotate", &AttractiveAttribute::autoRotate)
        .Field("isAttractive", &AttractiveAttribute::isAttractive);
}

CK_REGISTER_TYPE(PlanarGravitySystem, "PhysicsToys.PlanarGravitySystem") {
    type.Base<framework::BaseSystem>()
        .Operation("Init", &PlanarGravitySystem::Init)
        .Operation("Refresh", &PlanarGravitySystem::Refresh);
}

}  // namespace ck::physics_toys
