// Registered names of the guns' attributes.
#include "engine/core/type_registry.hpp"
#include "games/road_shooter/attributes/gun_attributes.hpp"

namespace ck::road_shooter {

// A member added to the class stays unregistered until it gets its own Field entry here.
CK_REGISTER_TYPE(GunRotateAttribute, "Tarvo.Scripts.Attributes.GunRotateAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("shootingRealtimeData", &GunRotateAttribute::shootingRealtimeData)
        .Field("rotateSpeed", &GunRotateAttribute::rotateSpeed)
        .Field("onUpdate", &GunRotateAttribute::onUpdate);
}
// Registers no fields of its own, just the link to BaseAttribute.
CK_REGISTER_TYPE(BulletAttribute, "Tarvo.Scripts.Attributes.BulletAttribute") {
    type.Base<framework::BaseAttribute>();
}

}  // namespace ck::road_shooter
