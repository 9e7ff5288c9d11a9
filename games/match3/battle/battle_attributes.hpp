#pragma once
// The battle's pools and markers: health and energy with their events, an item's damage, the
// enemy's attack strength.
#include "engine/core/component.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::match3 {

class HealthAttribute : public Component {
  public:
    float maxHealth = 10.0f;
    // Set to maxHealth when the component is created; never below 0.
    float currentHealth = 10.0f;
    // After every ApplyDamage.
    framework::WiredEvent<> onChange;
    // When ApplyDamage leaves health at 0 (again on every further hit at 0).
    framework::WiredEvent<> onDie;

    void Awake() override { currentHealth = maxHealth; }
    // No upper clamp: a negative damage heals past maxHealth.
    void ApplyDamage(float damage);
};

class EnergyAttribute : public Component {
  public:
    float maxEnergy = 4.0f;
    float currentEnergy = 0.0f;
    framework::WiredEvent<> onAddEnergy;
    framework::WiredEvent<> onEnergyFull;
    framework::WiredEvent<> onWithdraw;

    // Ignored for 0 or less. At capacity, clamps and fires onEnergyFull before onAddEnergy.
    void AddEnergy(float amount);
    // Does nothing when more is asked than stored.
    void WithdrawEnergy(float amount);
    // Empties the pool; onWithdraw fires also when it was empty.
    void WithdrawAll() { WithdrawEnergy(currentEnergy); }
};

// On every item template: what one item deals on a hit.
class DamageDealerAttribute : public Component {
  public:
    float damage = 1.0f;
};

// The enemy's attack strength, for scene use (no operation of the module reads it).
class EnemyAttribute : public Component {
  public:
    float attackDamage = 1.0f;
};

}  // namespace ck::match3
