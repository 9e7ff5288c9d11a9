/*
 * Keeps health and announces its changes, and drops damageables from an area's list. SetCurrentHp
 * stores the value and then calls Change, which raises the events, so code that writes currentHp
 * directly must call Change itself to be heard.
 */
#include "games/road_shooter/attributes/damage_attributes.hpp"

#include <algorithm>

#include "engine/core/type_registry.hpp"

namespace ck::road_shooter {

void DamageableAttribute::Change() {
    const RefBase self(this);  // a listener may destroy the entity at once
    onDamageTaken.Invoke();
    // Alive comes first because currentHp must not be read from a destroyed object. Health is read
    // after the listeners ran, so one that lifts it back above zero prevents onDie.
    if (self.Alive() && currentHp <= 0)
        onDie.Invoke();
}

void DamageableAttribute::Awake() {
    // Assigned directly rather than through SetCurrentHp, so filling up the health raises no
    // onDamageTaken. Without enemyData both fields keep their values.
    if (enemyData)
        currentHp = _maxHp = enemyData->Data()->maxHp;
}

void DamageableContainerAttribute::RemoveObject(DamageableAttribute* damageable) {
    const auto it = std::find_if(
        damageableList.begin(), damageableList.end(),
        [&](const Ref<DamageableAttribute>& entry) { return entry.TryGet() == damageable; });
    // Erases just the first match: a damageable added twice stays listed until its second removal.
    // An unlisted one changes nothing.
    if (it != damageableList.end())
        damageableList.erase(it);
}

CK_REGISTER_TYPE(DamageableAttribute, "Tarvo.Scripts.Attributes.DamageableAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("enemyData", &DamageableAttribute::enemyData)
        .Field("currentHp", &DamageableAttribute::currentHp)
        .Field("_maxHp", &DamageableAttribute::_maxHp)
        .Field("onDamageTaken", &DamageableAttribute::onDamageTaken)
        .Field("onDie", &DamageableAttribute::onDie)
        .Operation("SetCurrentHp", &DamageableAttribute::SetCurrentHp)
        .Operation("Change", &DamageableAttribute::Change);
}
CK_REGISTER_TYPE(DamageableContainerAttribute,
                 "Tarvo.Scripts.Attributes.DamageableContainerAttribute") {
    type.Base<framework::BaseAttribute>().Field("damageableList",
                                                &DamageableContainerAttribute::damageableList);
}
CK_REGISTER_TYPE(BarrelAttribute, "Tarvo.Scripts.Attributes.BarrelAttribute") {
    type.Base<framework::BaseAttribute>().Field("damageableList", &BarrelAttribute::damageableList);
}
CK_REGISTER_TYPE(EnemyGroupAttribute, "Tarvo.Scripts.Attributes.EnemyGroupAttribute") {
    type.Base<framework::BaseAttribute>().Field("enemyGroupData",
                                                &EnemyGroupAttribute::enemyGroupData);
}

}  // namespace ck::road_shooter
