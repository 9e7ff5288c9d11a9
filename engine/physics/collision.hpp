#pragma once
// Records the physics hands to game code: contacts, collisions and ray hits. They hold
// weak references, so keeping one past the objects' lives is safe.
#include <vector>

#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"

namespace ck {

class Collider;
class Rigidbody;

struct ContactPoint {
    Vector3 point{0.0f};
    // Points from the other collider toward this one (up, for a ball resting on the ground).
    Vector3 normal{0.0f, 1.0f, 0.0f};
    // Distance between the surfaces; negative while they overlap.
    float separation = 0.0f;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// One side's view of a contact between two colliders.
struct Collision {
    Ref<Collider> collider;    // the other collider
    Ref<Entity> entity;        // its entity
    Ref<Rigidbody> rigidbody;  // its rigid body, unset when it is static
    // Velocity of the other side relative to this one at the contact (for a ball falling
    // on the ground it points up).
    Vector3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;  // empty in exit reports
    // Total impulse the solver applied to this side in the step.
    Vector3 impulse{0.0f};

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    // IndexOutOfRangeError outside [0, ContactCount()).
    const ContactPoint& GetContact(int index) const;
};

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the collider's rigid body, unset when it is static
    Ref<Entity> entity;        // the collider's entity
};

}  // namespace ck
