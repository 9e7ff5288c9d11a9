#include "framework/actions/one_shot/destroy.hpp"

#include <utility>

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::framework {

namespace {
bool IsInTree(const Transform& node, const Transform& root) {
    for (const Transform* t = &node; t; t = t->Parent()) {
        if (t == &root)
            return true;
    }
    return false;
}
}  // namespace

void Destroy::Action() {
    Entity& target = destroyableAttribute->GetEntity();
    if (!destroyImmediate) {
        ck::Destroy(&target);
        return;
    }
    if (!IsInTree(GetEntity().GetTransform(), target.GetTransform())) {
        ck::DestroyImmediate(&target);
        return;
    }
    // This action goes with the tree it destroys: its listeners are taken out first and
    // announced from here, so the chain behind it runs once, after the entity is gone.
    const RefBase self(this);
    WiredEvent<> relay = std::move(onAction);
    ck::DestroyImmediate(&target);
    if (self.Alive()) {
        onAction = std::move(relay);  // still here: DoAction announces as usual
    } else {
        relay.Invoke();
    }
}

CK_REGISTER_TYPE(Destroy, "Brovik.Core.Actions.OneShot.Destroy") {
    type.Base<BaseAction<>>()
        .Field("destroyableAttribute", &Destroy::destroyableAttribute)
        .Field("destroyImmediate", &Destroy::destroyImmediate);
}

}  // namespace ck::framework
