/*
 * Clones the prefab at the parent field's pose, picks where it hangs in the hierarchy, scales it,
 * then hands it to the listeners.
 */
#include "framework/actions/one_shot/instantiate_prefab.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::framework {

void InstantiatePrefab::Action() {
    Transform& p = parent->GetTransform();
    const Entity& original = *prefab;
    Transform* under = nullptr;
    switch (parentType) {
        case ParentType::None:
            break;
        case ParentType::This:
            under = &p;
            break;
        case ParentType::ParentOfThis:
            // Null when p is itself at the root, so the clone lands there too, as with None.
            under = p.Parent();
            break;
    }
    // The clone takes p's world pose whether or not it has a parent.
    Entity* clone = Instantiate(original, p.Position(), p.Rotation(), under);
    // Stored before the event, so a listener that reads Instance() sees this clone.
    _instance = clone;
    // Replaces the clone's local scale: 2 under a parent scaled by 3 shows as 6.
    clone->GetTransform().SetLocalScale(scale);
    onInstantiate.Invoke(_instance);
}

CK_REGISTER_ENUM(ParentType, "Brovik.Core.Actions.OneShot.ParentType",
                 {{"None", 0}, {"This", 1}, {"ParentOfThis", 2}});

CK_REGISTER_TYPE(InstantiatePrefab, "Brovik.Core.Actions.OneShot.InstantiatePrefab") {
    type.Base<BaseAction<>>()
        .Field("parent", &InstantiatePrefab::parent)
        .Field("prefab", &InstantiatePrefab::prefab)
        .Field("scale", &InstantiatePrefab::scale)
        .Field("parentType", &InstantiatePrefab::parentType)
        .Field("onInstantiate", &InstantiatePrefab::onInstantiate);
}

}  // namespace ck::framework
