/*
 * Pulls bodies toward attractors and stands them upright on them. Each body prepares itself in
 * Awake, Refresh collects both kinds, and FixedUpdate runs every attractor against every body
 * through Pull, which Attract also uses for a single pair. Forces from several attractors add up,
 * but each turn replaces the one before, so the last attractor in range decides which way is up.
 */
#include "games/physics_toys/planar_gravity/planar_gravity.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"

namespace ck::physics_toys {

void AttractiveAttribute::Awake() {
    // The qualified call is needed because this class's own GetTransform hides the base one and
    // returns the very cache being filled here.
    _transform = &Component::GetTransform();
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body)
        throw MissingReferenceError("AttractiveAttribute: the entity has no Rigidbody");
    _rigidbody = body;
    body->SetUseGravity(false);
    // Keeps the physics from tipping the body over, since Pull sets its tilt. autoRotate is read
    // for this only once, so changing it later leaves the constraints as they are.
    if (autoRotate)
        body->SetConstraints(RigidbodyConstraints::FreezeRotationX |
                             RigidbodyConstraints::FreezeRotationZ);
}

// Objects created after this call are neither pulling nor pulled until it runs again.
void PlanarGravitySystem::Refresh() {
    _attractors.clear();
    _attractives.clear();
    for (AttractorAttribute* a : FindObjectsOfType<AttractorAttribute>())
        _attractors.emplace_back(a);
    for (AttractiveAttribute* a : FindObjectsOfType<AttractiveAttribute>())
        _attractives.emplace_back(a);
}

void PlanarGravitySystem::FixedUpdate() {
    const float step = Time::DeltaTime();
    for (const Ref<AttractorAttribute>& attractor : _attractors) {
        AttractorAttribute* a = attractor.TryGet();
        if (!a)
            continue;  // removed since the last Refresh
        if (!a->attract)
            continue;  // it neither pulls nor turns anything
        // The centre once per attractor, not once per body.
        const Vector3 center = a->GetTransform().Position();
        for (const Ref<AttractiveAttribute>& attractive : _attractives) {
            if (AttractiveAttribute* b = attractive.TryGet())
                Pull(*a, center, step, *b);
        }
    }
}

void PlanarGravitySystem::Attract(AttractorAttribute& attractor, AttractiveAttribute& attractive) {
    Pull(attractor, attractor.GetTransform().Position(), Time::DeltaTime(), attractive);
}

void PlanarGravitySystem::Pull(const AttractorAttribute& attractor, const Vector3& center,
                               float step, AttractiveAttribute& attractive) {
    Transform& body = attractive.GetTransform();
    const Vector3 position = body.Position();
    const Vector3 away = position - center;
    const float squared = glm::dot(away, away);
    const float radius = attractor.gravityRadius;
    // Comparing squares avoids a square root for bodies out of range. A negative radius needs its
    // own test, as its square would be positive; it switches the attractor off. attract is tested
    // again for calls that come through Attract.
    if ((radius >= 0.0f && squared > radius * radius) || radius < 0.0f || !attractor.attract)
        return;
    if (squared <= 0.0f)
        return;  // at the very centre there is no direction to pull or turn along
    const float distance = std::sqrt(squared);
    const Vector3 dir = away / distance;
    // The turn is applied on the left, in world space: it carries the current up axis onto dir, so
    // the new rotation takes (0, 1, 0) to dir.
    if (attractive.autoRotate) {
        const Quaternion rotation = body.Rotation();
        const Vector3 up = rotation * Vector3(0, 1, 0);
        // Already upright: the turn would be the identity; skipping it spares the body a
        // teleport every step.
        if (glm::dot(up, dir) < 1.0f - 1e-7f)
            body.SetRotation(FromToRotation(up, dir) * rotation);
    }
    // With gravity 1000, a step of 0.02 and a distance of 10 the force is 1000 × 0.02 / 10 = 2; at
    // a distance of 20 it is 1.
    if (attractive.isAttractive)
        attractive.GetRigidbody().AddForce(-dir * (attractor.gravity * step) / distance);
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
