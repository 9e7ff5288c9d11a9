#pragma once
// What car slots and car parts carry: the slot's part kind, buy-in events and button
// stand-ins; the part's kind and level, its tap selection, and a plain-plane drag.
#include <vector>

#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"
#include "engine/ui/pointer_event_data.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"
#include "games/drag_merge/drag_and_drop/placement_attributes.hpp"
#include "games/road_shooter/data/game_models.hpp"

namespace ck::road_shooter {

// On a slot: the kind of part it takes.
class PlaceholderTypeAttribute : public framework::BaseAttribute {
  public:
    PartType allowedPartType = PartType::Engine;
};

// A button-like entity that stands for a slot: a drop or tap on it counts as one on the slot.
class PlaceholderButtonAttribute : public framework::BaseAttribute {
  public:
    Ref<drag_merge::PlaceholderAttribute> placeholderAttribute;
};

// On each slot a part can be bought into.
class BuyablePlaceAttribute : public framework::BaseAttribute {
  public:
    // No operation reads it.
    Ref<PlaceholderTypeAttribute> placeholderTypeAttribute;
    // The price of the next purchase, after each purchase.
    framework::WiredEventInt onPriceChanged;
    framework::WiredEvent<> onBuyCameraSelected;
    framework::WiredEvent<> onBuyCameraDeselected;
};

// On each part: its kind and level.
class UpgradeableAttribute : public framework::BaseAttribute {
  public:
    int partLevel = 0;
    PartType partType = PartType::Engine;
    // Raised on every set of the level, also when it did not change.
    framework::WiredEvent<> onUpgrade;

    int PartLevel() const { return partLevel; }
    void SetPartLevel(int value) {
        partLevel = value;
        onUpgrade.Invoke();
    }
    void Change() { onUpgrade.Invoke(); }
};

// A part the player taps to select it for upgrading.
class SelectableAttribute : public framework::BaseAttribute, public IPointerClickHandler {
  public:
    bool active = true;
    // No operation reads it.
    std::vector<Ref<Entity>> partObjects;
    framework::WiredEvent<> onClick;
    framework::WiredEvent<> onSelected;
    framework::WiredEvent<> onDeselected;

    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }

    void OnPointerClick(PointerEventData&) override {
        if (active)
            onClick.Invoke();
    }
};

// Takes drag, pointer-down and pointer-up events and keeps the last of each kind, for a drag
// across a plane of a fixed normal (PlaneDragAction).
class PlaneDraggableAttribute : public framework::BaseAttribute,
                                public IDragHandler,
                                public IPointerDownHandler,
                                public IPointerUpHandler {
  public:
    bool active = true;
    Vector3 planeNormal{0.0f};
    framework::WiredEvent<> onDragHandler;
    framework::WiredEvent<> onPointerDownHandler;
    framework::WiredEvent<> onPointerUpHandler;

    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }
    const ck::PointerEventData& PointerEventData() const { return _pointerEventData; }
    Vector2 PointerDownPosition() const { return _pointerDownPosition; }
    Vector2 PointerDragPosition() const { return _pointerDragPosition; }
    Vector2 PointerUpPosition() const { return _pointerUpPosition; }

    void OnDrag(ck::PointerEventData& eventData) override {
        if (!active)
            return;
        _pointerEventData = eventData;
        _pointerDragPosition = eventData.position;
        onDragHandler.Invoke();
    }
    void OnPointerDown(ck::PointerEventData& eventData) override {
        if (!active)
            return;
        _pointerEventData = eventData;
        _pointerDownPosition = eventData.position;
        onPointerDownHandler.Invoke();
    }
    void OnPointerUp(ck::PointerEventData& eventData) override {
        if (!active)
            return;
        _pointerEventData = eventData;
        _pointerUpPosition = eventData.position;
        onPointerUpHandler.Invoke();
    }

  private:
    ck::PointerEventData _pointerEventData;
    Vector2 _pointerDownPosition{0.0f};
    Vector2 _pointerDragPosition{0.0f};
    Vector2 _pointerUpPosition{0.0f};
};

}  // namespace ck::road_shooter
