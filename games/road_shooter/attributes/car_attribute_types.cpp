// Registered names of the car's attributes.
#include "engine/core/type_registry.hpp"
#include "games/road_shooter/attributes/car_attributes.hpp"

namespace ck::road_shooter {

// Each quoted key is tied to a member pointer, so renaming a C++ member changes the pointer while
// the key can stay.
CK_REGISTER_TYPE(CarAttribute, "Tarvo.Scripts.Attributes.CarAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("carSettings", &CarAttribute::carSettings)
        .Field("wheels", &CarAttribute::wheels);
}
// These wheels are a separate list from CarAttribute's, and filling one leaves the other
// unchanged.
CK_REGISTER_TYPE(MovableAttribute, "Tarvo.Scripts.Attributes.MovableAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("rigidbody", &MovableAttribute::rigidbody)
        .Field("carRealtimeData", &MovableAttribute::carRealtimeData)
        .Field("wheels", &MovableAttribute::wheels)
        .Field("onFixedUpdate", &MovableAttribute::onFixedUpdate);
}

}  // namespace ck::road_shooter
