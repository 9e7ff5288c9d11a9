#pragma once
// What can be hurt: health from enemy data, areas holding damageables, barrels and enemy
// groups.
#include <vector>

#include "engine/core/object.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"
#include "games/road_shooter/data/game_models.hpp"

namespace ck::road_shooter {

// Health that may go below zero; every announced change raises onDamageTaken and, at zero or
// below, onDie (again on every such change).
class DamageableAttribute : public framework::BaseAttribute {
  public:
    Ref<EnemyData> enemyData;
    int currentHp = 0;
    int _maxHp = 0;
    framework::WiredEvent<> onDamageTaken;
    framework::WiredEvent<> onDie;

    int CurrentHp() const { return currentHp; }
    void SetCurrentHp(int value) {
        currentHp = value;
        Change();
    }
    int MaxHp() const { return _maxHp; }
    bool IsAlive() const { return currentHp > 0; }

    void Change();
    void Awake() override;
};

// The damageables inside an area, following its trigger enter and exit (duplicates kept).
class DamageableContainerAttribute : public framework::BaseAttribute {
  public:
    std::vector<Ref<DamageableAttribute>> damageableList;

    void AddObject(DamageableAttribute* damageable) { damageableList.emplace_back(damageable); }
    void RemoveObject(DamageableAttribute* damageable);
};

class BarrelAttribute : public framework::BaseAttribute {
  public:
    // Authored for the scene; no operation reads it.
    std::vector<Ref<DamageableAttribute>> damageableList;
};

class EnemyGroupAttribute : public framework::BaseAttribute {
  public:
    Ref<EnemyGroupData> enemyGroupData;
};

}  // namespace ck::road_shooter
