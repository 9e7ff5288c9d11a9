#pragma once
// Collection<TModel>: the object a list is written as, {"Data": [ ...models... ]}.
#include <memory>
#include <vector>

#include "datastore/models/generic_registration.hpp"
#include "datastore/models/model.hpp"

namespace ck::datastore {

// The data store's lists: shared, so an asset can hand out the very list it stores.
template <class TModel>
using ModelList = std::vector<std::shared_ptr<TModel>>;
template <class TModel>
using ModelListPtr = std::shared_ptr<ModelList<TModel>>;

template <ModelType TModel>
struct Collection {
    // Empty rather than none after construction, so a file without `Data` reads as an
    // empty list and never leaves an asset holding no list at all.
    ModelListPtr<TModel> Data = std::make_shared<ModelList<TModel>>();

    static const TypeInfo* Registered() {
        static const TypeInfo* type = RegisterGeneric<Collection>(
            GenericTypeName<TModel>("Brovik.ScriptableData.Models.Collection"),
            [](TypeBuilder<Collection>& t) { t.Field("Data", &Collection::Data); });
        return type;
    }
};

}  // namespace ck::datastore
