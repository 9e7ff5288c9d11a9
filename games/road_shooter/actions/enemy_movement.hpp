#pragma once
// Enemies walking: alone at their own speed, or in a group at the group's speed plus an extra
// that may grow over time.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/math/types.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "framework/bases/iterable_action.hpp"
#include "games/road_shooter/attributes/damage_attributes.hpp"
#include "games/road_shooter/data/game_models.hpp"

namespace ck::road_shooter {

class EnemyDirectionMove : public framework::IterableUpdateAction {
  public:
    Ref<framework::TransformableAttribute> transformableAttribute;
    Ref<EnemyData> enemyData;
    bool localSpace = false;

  protected:
    bool Iterate() override;
};

// The extra speed grows by addSpeedValue at once and then every addSpeedRate seconds, without
// a cap, from the mover's first frame until it is disabled (for good).
class EnemyGroupDirectionMove : public framework::IterableUpdateAction {
  public:
    Ref<framework::TransformableAttribute> transformableAttribute;
    Ref<EnemyGroupAttribute> enemyGroupAttribute;
    bool localSpace = false;
    Vector3 additionalSpeed{0.0f};

    void Start() override;
    void OnDisable() override;

  protected:
    bool Iterate() override;

  private:
    Routine SpeedUp();
    bool _speedUpStopped = false;
};

// Starts and stops a set of movers together.
class EnemyDirectionMoveGroup : public Component {
  public:
    std::vector<Ref<EnemyDirectionMove>> enemies;

    void StartMovement();
    void StopMovement();
};

}  // namespace ck::road_shooter
