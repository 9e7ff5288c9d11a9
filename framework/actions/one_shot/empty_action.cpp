/*
 * Registers the pass-through action, which adds no fields to its base's.
 */
#include "framework/actions/one_shot/empty_action.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::framework {

CK_REGISTER_TYPE(EmptyAction, "Brovik.Core.Actions.OneShot.EmptyAction") {
    type.Base<BaseAction<>>();
}

}  // namespace ck::framework
