/*
 * Keeps an ordered list of shared items free of repeats by comparing pointers, and controls how
 * such a list is read from and written to JSON.
 */
#include "games/match3/model/items_collection.hpp"

#include <algorithm>

namespace ck::match3 {

bool ItemsCollection::Contains(const ItemModel* item) const {
    return std::any_of(begin(), end(), [item](const ItemPtr& p) { return p.get() == item; });
}

bool ItemsCollection::AddUnique(const ItemPtr& item) {
    if (Contains(item.get()))
        return false;
    push_back(item);
    return true;
}

bool ItemsCollection::AddUnique(const ItemsCollection& items) {
    for (const ItemPtr& item : items)
        AddUnique(item);
    return true;
}

// An empty object or null is refused just like a filled array, and on refusal the list keeps its
// contents because clear() comes after the check.
bool ItemsCollection::ReadField(const Json& value, ReadContext& ctx) {
    if (!value.is_array() || !value.empty()) {
        ctx.Error("an items collection is filled while the game runs; only [] can be written");
        return false;
    }
    clear();
    return true;
}

Json ItemsCollection::WriteField(WriteContext& ctx) const {
    Json out = Json::array();
    for (const ItemPtr& item : *this)
        out.push_back(ctx.WriteRef(item.get()));
    return out;
}

}  // namespace ck::match3
