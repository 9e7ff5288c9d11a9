/*
 * Gives a body a new mass made of a fixed part and a random part.
 */
#include "framework/actions/one_shot/rigidbody_change_mass.hpp"

#include "engine/core/type_registry.hpp"
#include "engine/math/random.hpp"

namespace ck::framework {

void RigidbodyChangeMass::Action() {
    Rigidbody& body = *rigidbodyAttribute->GetRigidbody();
    // The defaults give 0.5 to 1.5. The body's current mass is not read, so repeated calls do not
    // add up.
    body.SetMass(mass + Random::Range(addRandomRange.x, addRandomRange.y));
}

CK_REGISTER_TYPE(RigidbodyChangeMass, "Brovik.Core.Actions.OneShot.RigidbodyChangeMass") {
    type.Base<BaseAction<>>()
        .Field("rigidbodyAttribute", &RigidbodyChangeMass::rigidbodyAttribute)
        .Field("mass", &RigidbodyChangeMass::mass)
        .Field("addRandomRange", &RigidbodyChangeMass::addRandomRange);
}

}  // namespace ck::framework
