/*
 * Registers Model as a record whose one described field is `name`, through Describe.
 */
#include "datastore/models/model.hpp"

namespace ck::datastore {

void Model::Describe(TypeBuilder<Model>& type) {
    type.Field("name", &Model::name);
}

CK_REGISTER_RECORD(Model, "Brovik.ScriptableData.Models.Model") {
    Model::Describe(type);
}

}  // namespace ck::datastore
