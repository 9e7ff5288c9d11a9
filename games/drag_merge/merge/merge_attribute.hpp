#pragma once
// The merge level of an item. Two items of one level merge into one of the next.
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"
#include "games/drag_merge/drag_and_drop/identity.hpp"

namespace ck::drag_merge {

class MergeAttribute : public framework::BaseAttribute {
  public:
    int level = 1;
    // An inactive item takes part in no drop merge.
    bool active = true;
    // Whenever the level is set or increased.
    framework::WiredEvent<> onLevelChange;
    // When a merge increases the level (after onLevelChange).
    framework::WiredEvent<> onLevelIncrease;

    int Level() const { return level; }
    void SetLevel(int value) {
        level = value;
        onLevelChange.Invoke();
    }
    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }
    void IncreaseLevel() {
        level += 1;
        onLevelChange.Invoke();
        onLevelIncrease.Invoke();
    }

    // Made with the component and kept for its life; a clone gets its own.
    const Guid128& Guid() const { return _guid; }

  private:
    Guid128 _guid = NewGuid();
};

}  // namespace ck::drag_merge
