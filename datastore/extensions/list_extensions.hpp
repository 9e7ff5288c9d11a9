#pragma once
// The data store's list extensions (the framework has a ListExtensions of its own).
#include <memory>

#include "datastore/models/collection.hpp"
#include "datastore/models/model.hpp"

namespace ck::datastore {

struct ListExtensions {
    // A new list holding a Clone<TModel> of every element, in order; a none element stays
    // none.
    template <ModelType TModel>
    static ModelListPtr<TModel> Clone(const ModelList<TModel>& list) {
        auto out = std::make_shared<ModelList<TModel>>();
        out->reserve(list.size());
        ModelReadContext references;  // each referenced object is looked up once
        for (const std::shared_ptr<TModel>& item : list)
            out->push_back(item ? item->template Clone<TModel>(references) : nullptr);
        return out;
    }
};

}  // namespace ck::datastore
