/*
 * Sells parts for the car's slots at a price that depends on how many were bought before. A
 * purchase checks the money, takes the price, places the part, advances buyCount, sends the next
 * price to the buyable places and then raises onPartBuyed. The static calls go through the
 * instance that Init stores, so Init has to run first.
 */
#include "games/road_shooter/systems/buy_part_system.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"
#include "games/road_shooter/systems/part_placement.hpp"

namespace ck::road_shooter {

void BuyPartSystem::Init() {
    _instance = this;
    // Clearing lets Init run again without doubled entries; a place created afterwards gets no
    // price or camera events until the next Init.
    _buyablePlaceAttributes.clear();
    for (BuyablePlaceAttribute* place : FindObjectsOfType<BuyablePlaceAttribute>())
        _buyablePlaceAttributes.emplace_back(place);
}

void BuyPartSystem::BuyPart(const Ref<drag_merge::PlaceholderAttribute>& slot) {
    _instance->TryBuyPart(slot);
}

int BuyPartSystem::GetActualPrice() {
    return _instance->CalculatePrice();
}

// Searches by each record's count, not its position, so the table's order is free and the first
// match wins. With counts 1 to 3 and buyCount 4 the price is 0.
int BuyPartSystem::CalculatePrice() const {
    if (!buyPriceList)
        return 0;
    for (const auto& record : *buyPriceList->Data()) {
        if (record && record->count == buyCount)
            return record->price;
    }
    return 0;
}

void BuyPartSystem::TryBuyPart(const Ref<drag_merge::PlaceholderAttribute>& slot) {
    const int price = CalculatePrice();
    // Exact money is enough: 50 buys at a price of 50 and leaves 0.
    if (gameData->Data()->money < price) {
        onNotEnoughMoney.Invoke();
        return;
    }
    auto money = gameData->Data();
    money->money -= price;
    gameData->SetData(money);
    InstantiatePart(slot);
    // Must come before TriggerPriceUpdated, or the places would be sent the price just paid
    // instead of the next one.
    buyCount += 1;
    TriggerPriceUpdated();
    onPartBuyed.Invoke();
}

// Only places the part: called on its own, it takes no money and leaves buyCount alone. The slot's
// allowedPartType picks the part, and a slot without a PlaceholderTypeAttribute gets none.
void BuyPartSystem::InstantiatePart(const Ref<drag_merge::PlaceholderAttribute>& slot) {
    auto* typeAttribute = slot->GetEntity().GetComponent<PlaceholderTypeAttribute>();
    if (!typeAttribute)
        return;
    const CarPart& part = placement::FindCarPart(*carSettings, typeAttribute->allowedPartType, 1);
    Entity* clone = InstantiateObjectOnPlaceholder(slot, part.prefab);
    placement::AttachToPlaceholder(*clone, *slot);
}

Entity* BuyPartSystem::InstantiateObjectOnPlaceholder(
    const Ref<drag_merge::PlaceholderAttribute>& slot, const Ref<Entity>& prefab) {
    return placement::InstantiateObjectOnPlaceholder(*slot, *prefab);
}

// Changes no state of this system, so it can also be called outside a purchase to send out the
// current price.
void BuyPartSystem::TriggerPriceUpdated() {
    const int price = CalculatePrice();
    for (const auto& place : _buyablePlaceAttributes) {
        if (place)
            place->onPriceChanged.Invoke(price);
    }
}

void BuyPartSystem::TriggerCameraSelectedEvent() {
    for (const auto& place : _buyablePlaceAttributes) {
        if (place)
            place->onBuyCameraSelected.Invoke();
    }
}

void BuyPartSystem::TriggerCameraDeselectedEvent() {
    for (const auto& place : _buyablePlaceAttributes) {
        if (place)
            place->onBuyCameraDeselected.Invoke();
    }
}

CK_REGISTER_TYPE(BuyPartSystem, "Tarvo.Scripts.Systems.BuyPartSystem") {
    type.Base<framework::BaseSystem>()
        .Field("gameData", &BuyPartSystem::gameData)
        .Field("carSettings", &BuyPartSystem::carSettings)
        .Field("buyPriceList", &BuyPartSystem::buyPriceList)
        .Field("buyCount", &BuyPartSystem::buyCount)
        .Field("onNotEnoughMoney", &BuyPartSystem::onNotEnoughMoney)
        .Field("onPartBuyed", &BuyPartSystem::onPartBuyed)
        .Field("onBuyPossible", &BuyPartSystem::onBuyPossible)
        .Field("onBuyNotPossible", &BuyPartSystem::onBuyNotPossible)
        .Operation("TryBuyPart", &BuyPartSystem::TryBuyPart)
        .Operation("InstantiatePart", &BuyPartSystem::InstantiatePart)
        .Operation("TriggerPriceUpdated", &BuyPartSystem::TriggerPriceUpdated)
        .Operation("TriggerCameraSelectedEvent", &BuyPartSystem::TriggerCameraSelectedEvent)
        .Operation("TriggerCameraDeselectedEvent", &BuyPartSystem::TriggerCameraDeselectedEvent);
}

}  // namespace ck::road_shooter
