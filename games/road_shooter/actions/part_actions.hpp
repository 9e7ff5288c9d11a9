#pragma once
// Actions of the build phase: buy buttons, price labels, selection and upgrade, moving a
// part to another slot, dragging on a plane, and the highlight of a selected part.
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/math/color.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/text.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/events/wired_event.hpp"
#include "games/drag_merge/drag_and_drop/draggable_attribute.hpp"
#include "games/drag_merge/drag_and_drop/placement_attributes.hpp"
#include "games/road_shooter/attributes/part_attributes.hpp"
#include "games/road_shooter/data/game_models.hpp"

namespace ck::road_shooter {

class BuyPartButtonAction : public framework::BaseAction<> {
  public:
    Ref<drag_merge::PlaceholderAttribute> placeholderAttribute;

  protected:
    void Action() override;
};

class CheckIfPlaceholderEmpty : public framework::BaseAction<> {
  public:
    Ref<drag_merge::PlaceholderAttribute> placeholderAttribute;
    framework::WiredEvent<> onPlaceholderEmpty;
    framework::WiredEvent<> onPlaceholderNotEmpty;

  protected:
    void Action() override;
};

class GetBuyActualPrice : public framework::BaseAction<> {
  public:
    framework::WiredEventInt onPriceReceived;

  protected:
    void Action() override;
};

class SetBuyPriceText : public framework::BaseAction<int> {
  public:
    Ref<Text> textUi;

  protected:
    void Action(const int& price) override;
};

class SendPartToUpgradeSystem : public framework::BaseAction<> {
  public:
    Ref<SelectableAttribute> selectableAttribute;
    Ref<UpgradeableAttribute> upgradeableAttribute;

  protected:
    void Action() override;
};

class UpgradePartButtonAction : public framework::BaseAction<> {
  protected:
    void Action() override;
};

// Wired to the part's level change: swaps in the catalogue's template of the new level on
// the same slot. The old part stays; whatever removes it hangs on onUpgraded.
class UpgradeAction : public framework::BaseAction<> {
  public:
    Ref<UpgradeableAttribute> upgradeableAttribute;
    Ref<drag_merge::PlaceableAttribute> placeableAttribute;
    Ref<CarSettings> carSettings;
    framework::WiredEvent<> onUpgraded;

    Entity* InstantiateObjectOnPlaceholder(const Ref<drag_merge::PlaceholderAttribute>& slot,
                                           const Ref<Entity>& prefab);

  protected:
    void Action() override;
};

// Wired to the dragged part's pointer-up: puts a fresh part of the target slot's kind, at
// the dragged part's level, on the empty slot under the finger and empties the old slot.
// The dragged part stays; whatever removes it hangs on onInstantiated.
class InstantiateOnPlaceholder : public framework::BaseAction<> {
  public:
    Ref<drag_merge::DraggableAttribute> draggableAttribute;
    Ref<drag_merge::PlaceableAttribute> placeableAttribute;
    Ref<UpgradeableAttribute> upgradeableAttribute;
    Ref<road_shooter::CarSettings> CarSettings;
    framework::WiredEvent<> onInstantiated;

    Entity* InstantiateObjectOnPlaceholder(const Ref<drag_merge::PlaceholderAttribute>& slot,
                                           const Ref<Entity>& prefab);

  protected:
    void Action() override;
};

// Moves the dragged entity to where the pointer's ray meets the plane through it.
class PlaneDragAction : public framework::BaseAction<> {
  public:
    Ref<PlaneDraggableAttribute> planeDraggableAttribute;

  protected:
    void Action() override;
};

// Swings the part's colours between their own and endColor while it is selected.
class HighlightAction : public Component {
  public:
    Color endColor{0.0f, 0.0f, 0.0f, 0.0f};
    float speed = 0.08f;
    Ref<MeshRenderer> meshRenderer;

    void Awake() override { SetStartColors(); }
    void SetStartColors();
    void LoadStartColors();
    void StartHighlighting();
    void StopHighlighting();

  private:
    Routine Highlight();

    std::vector<Ref<Material>> _materials;
    std::vector<Color> _startColors;
};

}  // namespace ck::road_shooter
