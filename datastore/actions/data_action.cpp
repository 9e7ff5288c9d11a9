/*
 * Registers DataAction as a Component type, exposing its onAction field and its DoAction operation
 * by name.
 */
#include "datastore/actions/data_action.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::datastore {

CK_REGISTER_TYPE(DataAction, "Brovik.ScriptableData.Actions.DataAction") {
    type.Base<Component>()
        .Field("onAction", &DataAction::onAction)
        .Operation("DoAction", &DataAction::DoAction);
}

}  // namespace ck::datastore
