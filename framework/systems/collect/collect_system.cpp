/*
 * Scans the scene for collectibles on request and reports the outcome through events. Nothing is
 * polled: both lists stand as the last Refresh left them.
 */
#include "framework/systems/collect/collect_system.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::framework {

Ref<CollectSystem>& CollectSystem::InstanceSlot() {
    // A weak reference, so a system destroyed with its scene is never reached through it.
    static Ref<CollectSystem> instance;
    return instance;
}

void CollectSystem::Init() {
    // Set before Refresh, so a listener that reaches Instance() during this first recount finds
    // this system.
    InstanceSlot() = this;
    Refresh();
}

void CollectSystem::Refresh() {
    _collectibles.clear();
    _nonCollected.clear();
    for (CollectibleAttribute* c : FindObjectsOfType<CollectibleAttribute>()) {
        _collectibles.emplace_back(c);
        if (!c->Collected())
            _nonCollected.emplace_back(c);
    }
    // A scene with no collectibles also ends up here, as does a repeated Refresh while none are
    // left.
    if (_nonCollected.empty())
        onAllCollected.Invoke();
    onRefresh.Invoke();
}

CK_REGISTER_TYPE(CollectSystem, "Brovik.Core.Systems.CollectSystem") {
    type.Base<BaseSystem>()
        .Field("onRefresh", &CollectSystem::onRefresh)
        .Field("onAllCollected", &CollectSystem::onAllCollected)
        .Operation("Init", &CollectSystem::Init)
        .Operation("Refresh", &CollectSystem::Refresh);
}

}  // namespace ck::framework
