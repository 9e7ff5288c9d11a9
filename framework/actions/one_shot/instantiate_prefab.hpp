#pragma once
// Clones a template at the pose of the `parent` field's entity, at the root, under that
// entity, or under its parent, then announces the clone through onInstantiate.
#include <cstdint>

#include "engine/core/entity.hpp"
#include "engine/math/types.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::framework {

// Where the clone goes; `This` and `ParentOfThis` refer to the `parent` field's entity, not to
// the entity carrying the action.
enum class ParentType : std::int32_t { None = 0, This = 1, ParentOfThis = 2 };

class InstantiatePrefab : public BaseAction<> {
  public:
    Ref<Entity> parent;
    Ref<Entity> prefab;
    // Local scale of the clone: relative to its new parent when it has one.
    Vector3 scale{1.0f, 1.0f, 1.0f};
    ParentType parentType = ParentType::None;
    WiredEventEntity onInstantiate;

    // The last clone made (unset before the first).
    const Ref<Entity>& Instance() const { return _instance; }

  protected:
    void Action() override;

  private:
    Ref<Entity> _instance;
};

}  // namespace ck::framework
