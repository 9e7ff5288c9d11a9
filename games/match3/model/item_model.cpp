/*
 * Turns an item colour into text and enters the colour enum and the item class, with its four
 * fields, in the type registry.
 */
#include "games/match3/model/item_model.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::match3 {

const char* ItemTypeName(ItemType type) {
    switch (type) {
        case ItemType::RED:
            return "RED";
        case ItemType::GREEN:
            return "GREEN";
        case ItemType::BLUE:
            return "BLUE";
        case ItemType::YELLOW:
            return "YELLOW";
    }
    return nullptr;
}

// Repeats the numbers of the enum in item_type.hpp, so a new colour has to be added there, here
// and in ItemTypeName.
CK_REGISTER_ENUM(ItemType, "Match3.ItemType",
                 {{"RED", 1}, {"GREEN", 2}, {"BLUE", 3}, {"YELLOW", 4}});

CK_REGISTER_TYPE(ItemModel, "Game.Match3.ItemModel") {
    type.Base<Asset>()
        .Field("itemType", &ItemModel::itemType)
        .Field("itemPrefab", &ItemModel::itemPrefab)
        .Field("positionInGrid", &ItemModel::positionInGrid)
        .Field("instance", &ItemModel::instance);
}

}  // namespace ck::match3
