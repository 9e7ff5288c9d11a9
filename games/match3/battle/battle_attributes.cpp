/*
 * Applies damage and energy changes to their pools, tells listeners through events, and registers
 * four component types by name. Each change writes the pool before any event runs, so a listener
 * reads the new value.
 */
#include "games/match3/battle/battle_attributes.hpp"

#include <algorithm>

#include "engine/core/type_registry.hpp"

namespace ck::match3 {

void HealthAttribute::ApplyDamage(float damage) {
    currentHealth = std::max(currentHealth - damage, 0.0f);
    // The exact comparison holds because std::max yields the literal 0.0f once damage reaches the
    // health left: 3 health less 5 damage gives max(-2, 0) = 0. onDie then runs before onChange.
    if (currentHealth == 0.0f)
        onDie.Invoke();
    onChange.Invoke();
}

void EnergyAttribute::AddEnergy(float amount) {
    // Written as a negation so that NaN is turned away too; `amount <= 0.0f` would let it through.
    if (!(amount > 0.0f))
        return;
    currentEnergy += amount;
    // With maxEnergy 4, 3 stored plus 2 gives 5, cut back to 4. Adding to a full pool fires
    // onEnergyFull again.
    if (currentEnergy >= maxEnergy) {
        currentEnergy = maxEnergy;
        onEnergyFull.Invoke();
    }
    onAddEnergy.Invoke();
}

void EnergyAttribute::WithdrawEnergy(float amount) {
    // An amount equal to the store passes, which WithdrawAll relies on.
    if (amount > currentEnergy)
        return;
    currentEnergy -= amount;
    onWithdraw.Invoke();
}

CK_REGISTER_TYPE(HealthAttribute, "Match3.HealthAttribute") {
    type.Base<Component>()
        .Field("maxHealth", &HealthAttribute::maxHealth)
        .Field("currentHealth", &HealthAttribute::currentHealth)
        .Field("onChange", &HealthAttribute::onChange)
        .Field("onDie", &HealthAttribute::onDie)
        .Operation("ApplyDamage", &HealthAttribute::ApplyDamage);
}

CK_REGISTER_TYPE(EnergyAttribute, "Match3.EnergyAttribute") {
    type.Base<Component>()
        .Field("maxEnergy", &EnergyAttribute::maxEnergy)
        .Field("currentEnergy", &EnergyAttribute::currentEnergy)
        .Field("onAddEnergy", &EnergyAttribute::onAddEnergy)
        .Field("onEnergyFull", &EnergyAttribute::onEnergyFull)
        .Field("onWithdraw", &EnergyAttribute::onWithdraw)
        .Operation("AddEnergy", &EnergyAttribute::AddEnergy)
        .Operation("WithdrawEnergy", &EnergyAttribute::WithdrawEnergy)
        .Operation("WithdrawAll", &EnergyAttribute::WithdrawAll);
}

CK_REGISTER_TYPE(DamageDealerAttribute, "Match3.DamageDealerAttribute") {
    type.Base<Component>().Field("damage", &DamageDealerAttribute::damage);
}

CK_REGISTER_TYPE(EnemyAttribute, "Match3.EnemyAttribute") {
    type.Base<Component>().Field("attackDamage", &EnemyAttribute::attackDamage);
}

}  // namespace ck::match3
