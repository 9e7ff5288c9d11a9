// Registered names of the slot and part attributes.
#include "engine/core/type_registry.hpp"
#include "games/road_shooter/attributes/part_attributes.hpp"

namespace ck::road_shooter {

// This name lacks the "Tarvo.Scripts." prefix that the other types here have. It is the registered
// key, so bringing it into line would break any file that uses it as it stands.
CK_REGISTER_TYPE(PlaceholderTypeAttribute, "Attributes.PlaceholderTypeAttribute") {
    type.Base<framework::BaseAttribute>().Field("allowedPartType",
                                                &PlaceholderTypeAttribute::allowedPartType);
}
CK_REGISTER_TYPE(PlaceholderButtonAttribute,
                 "Tarvo.Scripts.Attributes.PlaceholderButtonAttribute") {
    type.Base<framework::BaseAttribute>().Field("placeholderAttribute",
                                                &PlaceholderButtonAttribute::placeholderAttribute);
}
// Registers no operations: the component raises none of its events itself, so the code that sells
// the part or switches the camera has to invoke them.
CK_REGISTER_TYPE(BuyablePlaceAttribute, "Tarvo.Scripts.Attributes.BuyablePlaceAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("placeholderTypeAttribute", &BuyablePlaceAttribute::placeholderTypeAttribute)
        .Field("onPriceChanged", &BuyablePlaceAttribute::onPriceChanged)
        .Field("onBuyCameraSelected", &BuyablePlaceAttribute::onBuyCameraSelected)
        .Field("onBuyCameraDeselected", &BuyablePlaceAttribute::onBuyCameraDeselected);
}
// The partLevel field is bound to the plain member, while SetPartLevel also raises onUpgrade.
// Change raises the event alone, for refreshing listeners without touching the level.
CK_REGISTER_TYPE(UpgradeableAttribute, "Tarvo.Scripts.Attributes.UpgradeableAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("partLevel", &UpgradeableAttribute::partLevel)
        .Field("partType", &UpgradeableAttribute::partType)
        .Field("onUpgrade", &UpgradeableAttribute::onUpgrade)
        .Operation("SetPartLevel", &UpgradeableAttribute::SetPartLevel)
        .Operation("Change", &UpgradeableAttribute::Change);
}
// SetActive gates only onClick. onSelected and onDeselected are raised from outside this class, so
// they can still fire while it is inactive.
CK_REGISTER_TYPE(SelectableAttribute, "Tarvo.Scripts.Attributes.SelectableAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("active", &SelectableAttribute::active)
        .Field("partObjects", &SelectableAttribute::partObjects)
        .Field("onClick", &SelectableAttribute::onClick)
        .Field("onSelected", &SelectableAttribute::onSelected)
        .Field("onDeselected", &SelectableAttribute::onDeselected)
        .Operation("SetActive", &SelectableAttribute::SetActive);
}
// The stored pointer data and the three positions are run-time state and stay unregistered. While
// active is false an event is dropped before anything is stored, so the positions keep their last
// accepted values.
CK_REGISTER_TYPE(PlaneDraggableAttribute, "Tarvo.Scripts.Attributes.PlaneDraggableAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("active", &PlaneDraggableAttribute::active)
        .Field("planeNormal", &PlaneDraggableAttribute::planeNormal)
        .Field("onDragHandler", &PlaneDraggableAttribute::onDragHandler)
        .Field("onPointerDownHandler", &PlaneDraggableAttribute::onPointerDownHandler)
        .Field("onPointerUpHandler", &PlaneDraggableAttribute::onPointerUpHandler)
        .Operation("SetActive", &PlaneDraggableAttribute::SetActive);
}

}  // namespace ck::road_shooter
