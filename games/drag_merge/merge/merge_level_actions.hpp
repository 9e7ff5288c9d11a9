#pragma once
// A starting level drawn at random, and a colour for each level.
#include "engine/math/color.hpp"
#include "engine/math/types.hpp"
#include "engine/render/renderer.hpp"
#include "framework/bases/base_action.hpp"
#include "games/drag_merge/merge/merge_attribute.hpp"

namespace ck::drag_merge {

// Sets the level to a whole number from randomRange.x to randomRange.y, both included.
class SetRandomValueToMergeLevel : public framework::BaseAction<> {
  public:
    Ref<MergeAttribute> mergeAttribute;
    Vector2Int randomRange{1, 3};

  protected:
    void Action() override;
};

// Colours the renderer's own material by the level: hue steps 0.39 a level, full
// saturation, full brightness for levels 0 to 9 and black from 10 up.
class SetItemColorFromMergeLevel : public framework::BaseAction<> {
  public:
    Ref<MergeAttribute> mergeAttribute;
    Ref<MeshRenderer> meshRenderer;

    // The colour of a level, alpha 1.
    static Color ColorOfLevel(int level);

  protected:
    void Action() override;
};

}  // namespace ck::drag_merge
