/*
 * Registers the collect action, whose behaviour is inline in its header, with its target field.
 */
#include "framework/actions/one_shot/collect.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::framework {

CK_REGISTER_TYPE(Collect, "Brovik.Core.Actions.OneShot.Collect") {
    type.Base<BaseAction<>>().Field("collectibleAttribute", &Collect::collectibleAttribute);
}

}  // namespace ck::framework
