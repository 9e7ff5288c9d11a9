#pragma once
// MergeSystem: collects the pairs of equal-level items that touched during a physics tick
// and resolves them once per tick (ResolveCollisionList): the second item of a pair goes at
// once, the first moves to the midpoint and goes up a level. Pairs whose items are gone, or
// whose levels no longer match, are skipped; the list is emptied after every pass.
#include <vector>

#include "framework/bases/base_system.hpp"
#include "games/drag_merge/merge/merge_attribute.hpp"

namespace ck::flick_merge {

struct CollisionPair {
    Ref<drag_merge::MergeAttribute> first;
    Ref<drag_merge::MergeAttribute> second;

    CollisionPair() = default;
    CollisionPair(Ref<drag_merge::MergeAttribute> firstMergeAttribute,
                  Ref<drag_merge::MergeAttribute> secondMergeAttribute)
        : first(std::move(firstMergeAttribute)), second(std::move(secondMergeAttribute)) {}
};

class MergeSystem : public framework::BaseSystem {
  public:
    std::vector<CollisionPair> collisionsList;

    void Init() override;
    void AddPair(const CollisionPair& collisionPair) { collisionsList.push_back(collisionPair); }
    // On the system that initialised last; MissingReferenceError when none has.
    static void AddPairStatic(const CollisionPair& collisionPair);
    static void AddPairStatic(const Ref<drag_merge::MergeAttribute>& first,
                              const Ref<drag_merge::MergeAttribute>& second);
    void ResolveCollisionsList();

    static MergeSystem* Instance() { return _instance.TryGet(); }

  private:
    inline static Ref<MergeSystem> _instance;
};

}  // namespace ck::flick_merge
