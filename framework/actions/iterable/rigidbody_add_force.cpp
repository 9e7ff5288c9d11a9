#include "framework/actions/iterable/rigidbody_add_force.hpp"

#include <glm/geometric.hpp>

#include <algorithm>

#include "engine/core/type_registry.hpp"
#include "engine/math/vector.hpp"
#include "engine/physics/rigidbody.hpp"

namespace ck::framework {

void RigidbodyAddForce::SetDirection(const Vector3& movement) {
    direction = ClampMagnitude(movement, 1.0f);
}

bool RigidbodyAddForce::Iterate() {
    Rigidbody& body = *rigidbodyAttribute->GetRigidbody();
    body.AddForce(direction * (moveForce * body.mass), ForceMode::Force);
    // The velocity read here is the one before this step's force is integrated.
    Vector3 v = body.Velocity();
    const float vy = v.y;
    if (disableYLimit)
        v.y = 0.0f;
    // A negative cap would flip the velocity; it means "no speed at all".
    const float cap = std::max(maxSpeed, 0.0f);
    if (glm::length(v) > cap)
        v = glm::normalize(v) * cap;
    if (disableYLimit)
        v.y = vy;
    body.SetVelocity(v);
    return true;
}

// The direction is private but authored, like the other fields.
struct RigidbodyAddForceFields {
    static constexpr Vector3 RigidbodyAddForce::*direction = &RigidbodyAddForce::direction;
};

CK_REGISTER_TYPE(RigidbodyAddForce, "Brovik.Core.Actions.Iterable.RigidbodyAddForce") {
    type.Base<IterableFixedUpdateAction>()
        .Field("rigidbodyAttribute", &RigidbodyAddForce::rigidbodyAttribute)
        .Field("moveForce", &RigidbodyAddForce::moveForce)
        .Field("maxSpeed", &RigidbodyAddForce::maxSpeed)
        .Field("disableYLimit", &RigidbodyAddForce::disableYLimit)
        .Field("direction", RigidbodyAddForceFields::direction)
        .Operation("SetDirection", &RigidbodyAddForce::SetDirection);
}

}  // namespace ck::framework
