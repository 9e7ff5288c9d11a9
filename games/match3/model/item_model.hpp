#pragma once
// One item of the board. Authored ones are only kinds (a type plus a template) listed by the
// factory; the cells hold run-time copies the factory makes. Items compare by identity.
//
// Run-time items are shared: a cell, a collection of matched items and the turn steps that
// hold one keep it alive, so an item taken out of the grid stays valid while its clone flies.
#include <memory>

#include "engine/core/asset.hpp"
#include "engine/core/entity.hpp"
#include "engine/math/types.hpp"
#include "games/match3/model/item_type.hpp"

namespace ck::match3 {

class ItemModel : public Asset {
  public:
    ItemType itemType = ItemType::RED;
    // The template cloned to show the item.
    Ref<Entity> itemPrefab;
    // The cell the item occupies, kept in step with the grid by UpdateItemsPositionInGrid.
    Vector2Int positionInGrid{0, 0};
    // The clone that shows it; none until the presenter makes one.
    Ref<Entity> instance;
};

using ItemPtr = std::shared_ptr<ItemModel>;

}  // namespace ck::match3
