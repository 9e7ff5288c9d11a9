// Registrations of the core's own types.
#include "engine/core/asset.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"

namespace ck {

CK_REGISTER_TYPE(Component, "Engine.Component") {
    // `enabled` is state every component has; scene files set it like a field.
    type.Operation("SetEnabled", &Component::SetEnabled);
}
// An entity as a listener's target: its own operations come before its components'.
CK_REGISTER_TYPE(Entity, "Engine.Entity") {
    type.Operation("SetActive", &Entity::SetActive);
}
CK_REGISTER_TYPE(Transform, "Engine.Transform") {
    type.Base<Component>();
}

}  // namespace ck
