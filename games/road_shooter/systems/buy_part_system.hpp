#pragma once
// Buying parts into the car's slots: the n-th purchase of a scene costs the price table's
// entry n (nothing past the table) and places a level-1 part of the slot's kind.
#include <vector>

#include "engine/core/object.hpp"
#include "framework/bases/base_system.hpp"
#include "framework/events/wired_event.hpp"
#include "games/drag_merge/drag_and_drop/placement_attributes.hpp"
#include "games/road_shooter/attributes/part_attributes.hpp"
#include "games/road_shooter/data/game_models.hpp"

namespace ck::road_shooter {

class BuyPartSystem : public framework::BaseSystem {
  public:
    Ref<GameData> gameData;
    Ref<CarSettings> carSettings;
    Ref<BuyPriceList> buyPriceList;
    // Ordinal of the next purchase.
    int buyCount = 1;
    framework::WiredEvent<> onNotEnoughMoney;
    framework::WiredEvent<> onPartBuyed;
    // For the scene; the system never raises them.
    framework::WiredEvent<> onBuyPossible;
    framework::WiredEvent<> onBuyNotPossible;

    // Stores the instance and collects the buyable slots on active entities now.
    void Init() override;

    static void BuyPart(const Ref<drag_merge::PlaceholderAttribute>& slot);
    static int GetActualPrice();
    static BuyPartSystem* Instance() { return _instance.TryGet(); }

    // 0 without a table or past its end.
    int CalculatePrice() const;
    void TryBuyPart(const Ref<drag_merge::PlaceholderAttribute>& slot);
    void InstantiatePart(const Ref<drag_merge::PlaceholderAttribute>& slot);
    Entity* InstantiateObjectOnPlaceholder(const Ref<drag_merge::PlaceholderAttribute>& slot,
                                           const Ref<Entity>& prefab);
    void TriggerPriceUpdated();
    void TriggerCameraSelectedEvent();
    void TriggerCameraDeselectedEvent();

  private:
    static inline Ref<BuyPartSystem> _instance;
    std::vector<Ref<BuyablePlaceAttribute>> _buyablePlaceAttributes;
};

}  // namespace ck::road_shooter
