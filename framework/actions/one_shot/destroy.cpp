#include "framework/actions/one_shot/destroy.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::framework {

void Destroy::Action() {
    Entity& target = destroyableAttribute->GetEntity();
    if (destroyImmediate) {
        ck::DestroyImmediate(&target);
    } else {
        ck::Destroy(&target);
    }
}

CK_REGISTER_TYPE(Destroy, "Brovik.Core.Actions.OneShot.Destroy") {
    type.Base<BaseAction<>>()
        .Field("destroyableAttribute", &Destroy::destroyableAttribute)
        .Field("destroyImmediate", &Destroy::destroyImmediate);
}

}  // namespace ck::framework
