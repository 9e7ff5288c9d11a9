#pragma once
// Links an item's clone to its model (set by the presenter when it clones the item).
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "games/match3/model/item_model.hpp"

namespace ck::match3 {

class ItemAttribute : public Component {
  public:
    Ref<ItemModel> itemModel;
};

}  // namespace ck::match3
