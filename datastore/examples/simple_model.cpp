/*
 * Registers the example model and its two assets under their qualified names. The model lists its
 * own fields; the assets add none and name their generic bases, which describe the flags and data.
 */
#include "datastore/examples/simple_model.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::datastore {

CK_REGISTER_RECORD(SimpleModel, SimpleModel::kTypeName) {
    type.Base<Model>()
        .Field("someIntData", &SimpleModel::someIntData)
        .Field("someFloatData", &SimpleModel::someFloatData)
        .Field("someStringData", &SimpleModel::someStringData);
}

CK_REGISTER_TYPE(ScriptableSimpleModel, "Brovik.ScriptableData.Examples.ScriptableSimpleModel") {
    type.Base<ScriptableModel<SimpleModel>>();
}

CK_REGISTER_TYPE(ScriptableSimpleList, "Brovik.ScriptableData.Examples.ScriptableSimpleList") {
    type.Base<ScriptableList<SimpleModel>>();
}

}  // namespace ck::datastore
