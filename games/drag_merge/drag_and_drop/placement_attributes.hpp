#pragma once
// Items that sit on slots and the slots themselves. The two know each other through plain
// references (the item's `placeholderAttribute`, the slot's `placeableAttribute`); these
// operations keep them in step only where they say so, the callers do the rest.
#include <string>

#include "engine/core/event.hpp"
#include "engine/math/types.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"
#include "games/drag_merge/drag_and_drop/identity.hpp"

namespace ck::drag_merge {

class PlaceableAttribute;
class PlaceholderAttribute;

class WiredEventPlaceableAttribute : public framework::WiredEvent<Ref<PlaceableAttribute>> {};
class WiredEventPlaceholderAttribute : public framework::WiredEvent<Ref<PlaceholderAttribute>> {};
// (item, slot): an item pushed onto an occupied slot. Wired listeners get neither argument.
class WiredEventPlaceableAttributePlaceholderAttribute
    : public Event<Ref<PlaceableAttribute>, Ref<PlaceholderAttribute>> {};

// An item that can sit on a slot.
class PlaceableAttribute : public framework::BaseAttribute {
  public:
    // The slot the item sits on, or none.
    Ref<PlaceholderAttribute> placeholderAttribute;

    // None of these touches the slot or raises an event.
    void Attach(const Ref<PlaceholderAttribute>& slot) { placeholderAttribute = slot; }
    void Clear() { placeholderAttribute = nullptr; }
    void Detach() { placeholderAttribute = nullptr; }

    const std::string& Guid() const { return _guid; }

  private:
    // Made with the component, never copied: a clone is an item of its own.
    std::string _guid = NewGuidText();
};

// A slot holding at most one item.
class PlaceholderAttribute : public framework::BaseAttribute {
  public:
    // The item the slot holds; none means empty.
    Ref<PlaceableAttribute> placeableAttribute;
    // Added to the slot's world position to get the item's.
    Vector3 placeOffset{0.0f};
    WiredEventPlaceableAttributePlaceholderAttribute onOverflow;
    framework::WiredEvent<> onAttached;
    framework::WiredEvent<> onClear;

    bool IsEmpty() const { return !placeableAttribute; }
    // Does not set the item's back reference.
    void Attach(const Ref<PlaceableAttribute>& item) {
        placeableAttribute = item;
        onAttached.Invoke();
    }
    // Does not touch the item.
    void Clear() {
        placeableAttribute = nullptr;
        onClear.Invoke();
    }
    // Another item pushed onto this slot; the slot itself does not change.
    void Overflow(const Ref<PlaceableAttribute>& item) {
        onOverflow.Invoke(item, Ref<PlaceholderAttribute>(this));
    }

    const std::string& Guid() const { return _guid; }

  private:
    std::string _guid = NewGuidText();
};

}  // namespace ck::drag_merge
