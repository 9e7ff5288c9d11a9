/*
 * Defines a model with three plain fields and two empty asset classes, one holding a single model
 * and one a list, whose behaviour comes wholly from the generic bases.
 */
#pragma once
// The data store's example model and its two assets.
#include <string>

#include "datastore/assets/scriptable_list.hpp"
#include "datastore/assets/scriptable_model.hpp"
#include "datastore/models/model.hpp"

namespace ck::datastore {

struct SimpleModel : Model {
    static constexpr const char* kTypeName = "Brovik.ScriptableData.Examples.SimpleModel";

    int someIntData = 0;
    float someFloatData = 0;
    std::string someStringData;
};

class ScriptableSimpleModel : public ScriptableModel<SimpleModel> {};

class ScriptableSimpleList : public ScriptableList<SimpleModel> {};

}  // namespace ck::datastore
