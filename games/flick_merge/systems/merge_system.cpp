/*
 * Separates noticing a merge from carrying it out. Callers add pairs through the static functions,
 * which forward to the current instance, and ResolveCollisionsList later works through them in the
 * order they were added. Each pair is checked again at that point, because an earlier merge in the
 * same pass may have destroyed or levelled up one of its items.
 */
#include "games/flick_merge/systems/merge_system.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::flick_merge {

using drag_merge::MergeAttribute;

// Takes over as the target of the static calls and drops any pairs already in its list.
void MergeSystem::Init() {
    _instance = this;
    collisionsList.clear();
}

void MergeSystem::AddPairStatic(const CollisionPair& collisionPair) {
    MergeSystem* system = _instance.TryGet();
    if (!system)
        throw MissingReferenceError("MergeSystem: no merge system has been initialised");
    system->AddPair(collisionPair);
}

void MergeSystem::AddPairStatic(const Ref<MergeAttribute>& first,
                                const Ref<MergeAttribute>& second) {
    AddPairStatic(CollisionPair(first, second));
}

void MergeSystem::ResolveCollisionsList() {
    // By index: a level listener may add pairs while we go, and they are resolved too.
    for (std::size_t i = 0; i < collisionsList.size(); ++i) {
        // Copied, not referenced: a listener that adds a pair can make the vector reallocate,
        // which would leave a reference dangling.
        const CollisionPair pair = collisionsList[i];
        MergeAttribute* first = pair.first.TryGet();
        MergeAttribute* second = pair.second.TryGet();
        if (!first || !second || first == second)
            continue;
        // With A, B and C at level 2 and pairs (A, B), (B, C), (A, C), A rises to 3 and B goes.
        // The second pair then lacks B, and the third stops here, 3 against 2.
        if (first->level != second->level)
            continue;
        // Both positions are read before the second item is destroyed.
        const Vector3 midpoint =
            (first->GetTransform().Position() + second->GetTransform().Position()) * 0.5f;
        DestroyImmediate(&second->GetEntity());
        first->GetTransform().SetPosition(midpoint);
        // Comes last, so level listeners find the survivor already at the midpoint and its partner
        // gone.
        first->IncreaseLevel();
    }
    collisionsList.clear();
}

CK_REGISTER_RECORD(CollisionPair, "Nerrin.Systems.CollisionPair") {
    type.Field("first", &CollisionPair::first).Field("second", &CollisionPair::second);
}

CK_REGISTER_TYPE(MergeSystem, "Nerrin.Systems.MergeSystem") {
    type.Base<framework::BaseSystem>()
        .Field("collisionsList", &MergeSystem::collisionsList)
        .Operation("Init", &MergeSystem::Init)
        .Operation("AddPair", &MergeSystem::AddPair)
        .Operation("ResolveCollisionsList", &MergeSystem::ResolveCollisionsList);
}

}  // namespace ck::flick_merge
