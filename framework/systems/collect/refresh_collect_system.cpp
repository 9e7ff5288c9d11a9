/*
 * Registers the recount action by name, with the argument-less BaseAction as its base.
 */
#include "framework/systems/collect/refresh_collect_system.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::framework {

CK_REGISTER_TYPE(RefreshCollectSystem, "Brovik.Core.Systems.RefreshCollectSystem") {
    type.Base<BaseAction<>>();
}

}  // namespace ck::framework
