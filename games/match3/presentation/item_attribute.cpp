/*
 * Registers the component that leads from an item's clone back to its model.
 */
#include "games/match3/presentation/item_attribute.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::match3 {

CK_REGISTER_TYPE(ItemAttribute, "Game.Match3.ItemAttribute") {
    type.Base<Component>().Field("itemModel", &ItemAttribute::itemModel);
}

}  // namespace ck::match3
