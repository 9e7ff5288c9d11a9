#pragma once
// Small components of the merge board scene: an item's level written on it, a shadow clone
// that looks like its item, the highest level on show, and a slot that knocks back what is
// pushed onto it.
#include <string>

#include "engine/ui/text.hpp"
#include "framework/events/wired_event.hpp"
#include "games/drag_merge/drag_and_drop/placement_attributes.hpp"
#include "games/drag_merge/merge/merge_attribute.hpp"

namespace ck::drag_merge {

// Writes the level into a label; `format` holds "{0}" where the level goes.
class LevelLabel : public Component {
  public:
    Ref<MergeAttribute> mergeAttribute;
    Ref<Text> text;
    std::string format = "{0}";

    void Refresh();
    void Start() override { Refresh(); }
};

// On a shadow clone: keeps its own MergeAttribute at the level of the item it stands for,
// so the clone's level wiring (colour, label) makes it look like the item.
class MatchOriginalLevel : public Component {
  public:
    Ref<MergeAttribute> mergeAttribute;

    void Update() override;
};

// The highest merge level reached in the scene so far, shown in `text`.
class HighestLevelCounter : public Component {
  public:
    Ref<Text> text;
    std::string format = "Best: Level {0}";
    // A new highest level (not for the first one seen).
    framework::WiredEvent<> onNewBest;

    int Best() const { return _best; }
    void Update() override;

  private:
    int _best = 0;
};

// Listens to a slot's overflow and knocks the pushed item's rigid body away from the slot
// and up, back into play.
class BounceOverflow : public Component {
  public:
    Ref<PlaceholderAttribute> placeholderAttribute;
    float impulse = 4.0f;
    framework::WiredEvent<> onBounced;

    int Bounces() const { return _bounces; }
    void Awake() override;

  private:
    void Bounce(const Ref<PlaceableAttribute>& item);
    int _bounces = 0;
};

}  // namespace ck::drag_merge
