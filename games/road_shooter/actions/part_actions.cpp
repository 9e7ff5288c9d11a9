/*
 * Handles car parts in the garage-like slots: buying, upgrading, moving them between placeholders,
 * dragging them over a plane and pulsing their colour. Buying and upgrading by button are passed
 * on to BuyPartSystem and UpgradePartSystem. UpgradeAction and InstantiateOnPlaceholder do the
 * replacement themselves: they look up a CarPart by type and level, clone its prefab at a slot,
 * attach the clone and then raise an event. HighlightAction stands apart; its start colours have
 * to be recorded before it can tint or restore anything.
 */
#include "games/road_shooter/actions/part_actions.hpp"

#include <string>

#include "engine/core/coro.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/scalar.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/shader.hpp"
#include "games/road_shooter/systems/buy_part_system.hpp"
#include "games/road_shooter/systems/part_placement.hpp"
#include "games/road_shooter/systems/upgrade_part_system.hpp"

namespace ck::road_shooter {

void BuyPartButtonAction::Action() {
    if (placeholderAttribute)
        BuyPartSystem::BuyPart(placeholderAttribute);
}

void CheckIfPlaceholderEmpty::Action() {
    if (!placeholderAttribute)
        return;
    // One of the two events is raised per run; without a placeholder neither is.
    if (placeholderAttribute->IsEmpty())
        onPlaceholderEmpty.Invoke();
    else
        onPlaceholderNotEmpty.Invoke();
}

void GetBuyActualPrice::Action() {
    // The price is handed out through the event rather than stored; SetBuyPriceText is an action
    // that accepts such an int.
    onPriceReceived.Invoke(BuyPartSystem::GetActualPrice());
}

void SetBuyPriceText::Action(const int& price) {
    if (textUi)
        textUi->SetText(std::to_string(price));
}

void SendPartToUpgradeSystem::Action() {
    UpgradePartSystem::LoadPart(selectableAttribute, upgradeableAttribute);
}

void UpgradePartButtonAction::Action() {
    // No part is passed, so which one is upgraded depends on what UpgradePartSystem holds at that
    // moment.
    UpgradePartSystem::UpgradeSelectedPart();
}

Entity* UpgradeAction::InstantiateObjectOnPlaceholder(
    const Ref<drag_merge::PlaceholderAttribute>& slot, const Ref<Entity>& prefab) {
    // Both references are dereferenced here, so the slot and the prefab must be set.
    return placement::InstantiateObjectOnPlaceholder(*slot, *prefab);
}

void UpgradeAction::Action() {
    // The part keeps its own reference to the slot it is leaving.
    const Ref<drag_merge::PlaceholderAttribute> slot = placeableAttribute->placeholderAttribute;
    // The slot is emptied before the clone is attached, so it does not still hold the old part
    // when the new one arrives.
    slot->Clear();
    // Nothing in this method raises the level: the prefab is looked up for the type and level
    // stored in the attribute at the time of the call.
    const CarPart& part = placement::FindCarPart(*carSettings, upgradeableAttribute->partType,
                                                 upgradeableAttribute->partLevel);
    Entity* clone = InstantiateObjectOnPlaceholder(slot, part.prefab);
    placement::AttachToPlaceholder(*clone, *slot);
    // Listeners run when the clone is already attached to the slot.
    onUpgraded.Invoke();
}

Entity* InstantiateOnPlaceholder::InstantiateObjectOnPlaceholder(
    const Ref<drag_merge::PlaceholderAttribute>& slot, const Ref<Entity>& prefab) {
    return placement::InstantiateObjectOnPlaceholder(*slot, *prefab);
}

void InstantiateOnPlaceholder::Action() {
    // The drop target is the entity that the drag's pointer event currently reports; without one
    // the part keeps its slot.
    Entity* hit = draggableAttribute->PointerEventData().CurrentEntity();
    if (!hit)
        return;
    Ref<drag_merge::PlaceholderAttribute> target =
        hit->GetComponent<drag_merge::PlaceholderAttribute>();
    // A drop may hit the slot itself or a button that refers to a slot; the button is consulted
    // when the entity is not a slot.
    if (!target) {
        if (auto* button = hit->GetComponent<PlaceholderButtonAttribute>())
            target = button->placeholderAttribute;
    }
    if (!target) {
        Log::Info("Raycasted object: " + hit->GetName(), hit);
        Log::Info("PlaceholderButton attribute is null");
        return;
    }
    // An occupied slot refuses the drop. This also catches a drop back onto the part's own slot
    // while that slot counts as filled.
    if (!target->IsEmpty())
        return;
    auto* typeAttribute = target->GetEntity().GetComponent<PlaceholderTypeAttribute>();
    if (!typeAttribute)
        return;
    // The type comes from the target slot and the level from the dragged part, so a level 3 part
    // dropped on a slot for another type yields that type's level 3 prefab.
    const CarPart& part = placement::FindCarPart(*CarSettings, typeAttribute->allowedPartType,
                                                 upgradeableAttribute->partLevel);
    Entity* clone = InstantiateObjectOnPlaceholder(target, part.prefab);
    // The old slot is released after every early return above has been passed, so a refused drop
    // leaves it untouched.
    placeableAttribute->placeholderAttribute->Clear();
    placement::AttachToPlaceholder(*clone, *target);
    onInstantiated.Invoke();
}

void PlaneDragAction::Action() {
    const PointerEventData& event = planeDraggableAttribute->PointerEventData();
    Transform& moved = planeDraggableAttribute->GetTransform();
    const Vector3 normal = planeDraggableAttribute->planeNormal;
    // Uses the camera of the press, so the drag keeps one viewpoint even if the pointer moves over
    // another camera's view.
    const Ray ray = event.pressEventCamera->ScreenPointToRay(event.position);
    const float facing = glm::dot(normal, ray.direction);
    if (facing == 0.0f)
        return;  // along the plane: no meeting point
    // The plane passes through the object's current position. With normal (0, 1, 0), the object at
    // height 0 and a ray from (0, 10, 0) along (0, -0.8, 0.6), this is -10 / -0.8 = 12.5, and the
    // object moves to (0, 0, 7.5). The normal need not have unit length, since its scale cancels
    // out.
    const float distance = glm::dot(normal, moved.Position() - ray.origin) / facing;
    // The meeting point lies behind the ray's origin or on it, so the object stays where it is.
    if (distance <= 0.0f)
        return;
    moved.SetPosition(ray.GetPoint(distance));
}

namespace {
int BaseColorId() {
    // The static local is initialised on the first call, so the property is looked up once and not
    // during program start-up.
    static const int id = Shader::PropertyToID("_BaseColor");
    return id;
}
}  // namespace

// Must run before StartHighlighting: with empty lists the pulse changes nothing. Running it during
// a pulse would record the tinted colours as the start colours.
void HighlightAction::SetStartColors() {
    _materials = meshRenderer->Materials();
    _startColors.clear();
    // An empty material slot still gets an entry, which keeps both lists aligned by index.
    for (const Ref<Material>& material : _materials)
        _startColors.push_back(material ? material->GetColor(BaseColorId()) : Color{});
}

void HighlightAction::LoadStartColors() {
    for (std::size_t i = 0; i < _materials.size() && i < _startColors.size(); ++i) {
        if (_materials[i])
            _materials[i]->SetColor(BaseColorId(), _startColors[i]);
    }
}

void HighlightAction::StartHighlighting() {
    StartRoutine(Highlight());
}

void HighlightAction::StopHighlighting() {
    // The routine is stopped before the colours are restored; left running, it would tint the
    // materials again on its next frame.
    StopAllRoutines();
    LoadStartColors();
}

Routine HighlightAction::Highlight() {
    while (true) {
        // PingPong climbs from 0 to speed and falls back, so speed is the number of seconds one
        // way and a larger value pulses more slowly. With speed 2, at 3 s t is 1 and the blend
        // 0.5. The clock is global, so highlights with equal speed pulse in step and may begin
        // partway through a blend.
        const float t = PingPong(static_cast<float>(Time::TimeSinceStart()), speed);
        // A speed of zero or less gives a blend of 0, which holds the start colours and avoids
        // dividing by zero.
        const float blend = speed > 0.0f ? t / speed : 0.0f;
        for (std::size_t i = 0; i < _materials.size() && i < _startColors.size(); ++i) {
            if (_materials[i])
                _materials[i]->SetColor(BaseColorId(), Lerp(_startColors[i], endColor, blend));
        }
        co_await NextFrame();
    }
}

CK_REGISTER_TYPE(BuyPartButtonAction, "Tarvo.Scripts.Actions.BuyPartButtonAction") {
    type.Base<framework::BaseAction<>>().Field("placeholderAttribute",
                                               &BuyPartButtonAction::placeholderAttribute);
}
CK_REGISTER_TYPE(CheckIfPlaceholderEmpty, "Tarvo.Scripts.Actions.CheckIfPlaceholderEmpty") {
    type.Base<framework::BaseAction<>>()
        .Field("placeholderAttribute", &CheckIfPlaceholderEmpty::placeholderAttribute)
        .Field("onPlaceholderEmpty", &CheckIfPlaceholderEmpty::onPlaceholderEmpty)
        .Field("onPlaceholderNotEmpty", &CheckIfPlaceholderEmpty::onPlaceholderNotEmpty);
}
CK_REGISTER_TYPE(GetBuyActualPrice, "Tarvo.Scripts.Actions.GetBuyActualPrice") {
    type.Base<framework::BaseAction<>>().Field("onPriceReceived",
                                               &GetBuyActualPrice::onPriceReceived);
}
CK_REGISTER_TYPE(SetBuyPriceText, "Tarvo.Scripts.Actions.SetBuyPriceText") {
    type.Base<framework::BaseAction<int>>().Field("textUi", &SetBuyPriceText::textUi);
}
CK_REGISTER_TYPE(SendPartToUpgradeSystem, "Tarvo.Scripts.Actions.SendPartToUpgradeSystem") {
    type.Base<framework::BaseAction<>>()
        .Field("selectableAttribute", &SendPartToUpgradeSystem::selectableAttribute)
        .Field("upgradeableAttribute", &SendPartToUpgradeSystem::upgradeableAttribute);
}
CK_REGISTER_TYPE(UpgradePartButtonAction, "Tarvo.Scripts.Actions.UpgradePartButtonAction") {
    type.Base<framework::BaseAction<>>();
}
CK_REGISTER_TYPE(UpgradeAction, "Tarvo.Scripts.Actions.UpgradeAction") {
    type.Base<framework::BaseAction<>>()
        .Field("upgradeableAttribute", &UpgradeAction::upgradeableAttribute)
        .Field("placeableAttribute", &UpgradeAction::placeableAttribute)
        .Field("carSettings", &UpgradeAction::carSettings)
        .Field("onUpgraded", &UpgradeAction::onUpgraded);
}
CK_REGISTER_TYPE(InstantiateOnPlaceholder, "Actions.Drag.InstantiateOnPlaceholder") {
    type.Base<framework::BaseAction<>>()
        .Field("draggableAttribute", &InstantiateOnPlaceholder::draggableAttribute)
        .Field("placeableAttribute", &InstantiateOnPlaceholder::placeableAttribute)
        .Field("upgradeableAttribute", &InstantiateOnPlaceholder::upgradeableAttribute)
        .Field("CarSettings", &InstantiateOnPlaceholder::CarSettings)
        .Field("onInstantiated", &InstantiateOnPlaceholder::onInstantiated);
}
CK_REGISTER_TYPE(PlaneDragAction, "Tarvo.Scripts.Actions.PlaneDragAction") {
    type.Base<framework::BaseAction<>>().Field("planeDraggableAttribute",
                                               &PlaneDragAction::planeDraggableAttribute);
}
// Recording and pulsing are registered as separate operations, so the caller is responsible for
// their order.
CK_REGISTER_TYPE(HighlightAction, "Tarvo.Scripts.Actions.HighlightAction") {
    type.Base<Component>()
        .Field("endColor", &HighlightAction::endColor)
        .Field("speed", &HighlightAction::speed)
        .Field("meshRenderer", &HighlightAction::meshRenderer)
        .Operation("SetStartColors", &HighlightAction::SetStartColors)
        .Operation("LoadStartColors", &HighlightAction::LoadStartColors)
        .Operation("StartHighlighting", &HighlightAction::StartHighlighting)
        .Operation("StopHighlighting", &HighlightAction::StopHighlighting);
}

}  // namespace ck::road_shooter
