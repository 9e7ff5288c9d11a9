#pragma once
// A list of items with "append unless already there" (by identity).
#include <vector>

#include "engine/core/field_context.hpp"
#include "engine/core/json.hpp"
#include "games/match3/model/item_model.hpp"

namespace ck::match3 {

class ItemsCollection : public std::vector<ItemPtr> {
  public:
    using std::vector<ItemPtr>::vector;

    // Appends `item` unless the list holds it; true when appended.
    bool AddUnique(const ItemPtr& item);
    // AddUnique for each element in order; always true.
    bool AddUnique(const ItemsCollection& items);
    bool Contains(const ItemModel* item) const;

    // As a value in files (an operation's constant): collections are made at run time, so
    // only an empty list can be written.
    bool ReadField(const Json& value, ReadContext& ctx);
    Json WriteField(WriteContext& ctx) const;
    void VisitRefs(RefVisitor&) {}
};

}  // namespace ck::match3
