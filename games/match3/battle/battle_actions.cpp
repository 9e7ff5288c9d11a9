/*
 * Small components that pass a battle along through events. A trigger reports item entities, a
 * damage receiver takes the dealer's damage off its health and then announces it, and the
 * presenters redraw their bars when called. The self-destroy actions remove items, at once or
 * after a countdown, and the timed one is started for matched items by a separate action. What
 * follows an attack or a hit is decided by the listeners wired to the events.
 */
#include "games/match3/battle/battle_actions.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/physics/collider.hpp"
#include "games/match3/presentation/item_attribute.hpp"
#include "games/match3/presentation/require.hpp"

namespace ck::match3 {
namespace {

// current / maximum as a bar's width; an empty bar for a maximum of 0 or less.
void ShowFraction(RectTransform& bar, float current, float maximum) {
    // 30 of 120 gives 0.25, a quarter of the bar's full width.
    const float fraction = maximum > 0.0f ? current / maximum : 0.0f;
    bar.GetTransform().SetLocalScale({fraction, 1.0f, 1.0f});
}

void LeaveEffect(const Ref<Entity>& vfxPrefab, Vector3 prefabScale, Transform& where) {
    if (const Entity* vfx = vfxPrefab.TryGet()) {
        // The clone goes under the parent of `where`, not under `where` itself, so it is not
        // destroyed along with the entity that leaves it.
        Entity* clone = Instantiate(*vfx, where.Position(), Quaternion(1, 0, 0, 0), where.Parent());
        clone->GetTransform().SetLocalScale(prefabScale);
    }
}

}  // namespace

// Listeners of onAttack finish before the wait begins. No flag guards the call, so two attacks
// lead to two afterAttack events.
void EnemyAttackAction::Attack() {
    onAttack.Invoke();
    StartRoutine(AfterAttack());
}

Routine EnemyAttackAction::AfterAttack() {
    co_await WaitForSeconds{afterAttackEventDelay};
    afterAttack.Invoke();
}

// The health is looked up once here, so Receive relies on Start having run on an entity that
// carries a HealthAttribute.
void ReceiveDamageAction::Start() {
    _healthAttribute = GetComponent<HealthAttribute>();
}

void ReceiveDamageAction::Receive(const Ref<Entity>& damageSource) {
    Entity* source = damageSource.TryGet();
    // A source that is already gone and one without a DamageDealerAttribute both end up as a null
    // dealer, and then neither damage nor event follows.
    const DamageDealerAttribute* dealer =
        source ? source->GetComponent<DamageDealerAttribute>() : nullptr;
    if (!dealer)
        return;
    // Applied before the event, so a listener such as HealthPresenter::UpdateValue runs after the
    // hit.
    _healthAttribute->ApplyDamage(dealer->damage);
    onReceiveDamage.Invoke(damageSource);
}

void HealthPresenter::UpdateValue() {
    ShowFraction(*value, healthAttribute->currentHealth, healthAttribute->maxHealth);
}

void EnergyPresenter::UpdateValue() {
    ShowFraction(*value, energyAttribute->currentEnergy, energyAttribute->maxEnergy);
}

// Colliders whose entity has no ItemAttribute pass without an event.
void OnTriggerWithItem::OnTriggerEnter(Collider& other) {
    Entity& entity = other.GetEntity();
    if (entity.GetComponent<ItemAttribute>())
        onTrigger.Invoke(Ref<Entity>(&entity));
}

void SelfDestroyAction::SelfDestroy() {
    // The effect needs the entity's position and parent, so it is left before the entity is
    // destroyed. _transform is null until Start has run; GetTransform covers a call made earlier.
    LeaveEffect(vfxPrefab, prefabScale, _transform ? *_transform : GetTransform());
    ck::Destroy(&GetEntity());
    // Destruction waits for the end of the frame, so this component and its event can still be
    // used here.
    onSelfDestroy.Invoke();
}

void TimedSelfDestroyAction::SelfDestroy() {
    if (_activated)
        return;
    // Set before the routine starts, so a repeated call neither restarts nor doubles the
    // countdown.
    _activated = true;
    StartRoutine(Countdown());
}

Routine TimedSelfDestroyAction::Countdown() {
    co_await WaitForSeconds{timeToLive};
    ck::Destroy(&GetEntity());
    onSelfDestroy.Invoke();
}

void ActivateSelfDestroyOnMatchedItemsAction::Activate(const ItemsCollection& items) {
    for (const ItemPtr& item : items) {
        // Items whose clone no longer exists are skipped. An item that appears in several matches
        // is harmless, since its second SelfDestroy call returns at once.
        if (Entity* clone = item->instance.TryGet())
            RequireComponent<TimedSelfDestroyAction>(*clone).SelfDestroy();
    }
}

CK_REGISTER_TYPE(EnemyAttackAction, "Match3.EnemyAttackAction") {
    type.Base<Component>()
        .Field("afterAttackEventDelay", &EnemyAttackAction::afterAttackEventDelay)
        .Field("onAttack", &EnemyAttackAction::onAttack)
        .Field("afterAttack", &EnemyAttackAction::afterAttack)
        .Operation("Attack", &EnemyAttackAction::Attack);
}

// The health reference is not registered, because Start finds it on the same entity.
CK_REGISTER_TYPE(ReceiveDamageAction, "Match3.ReceiveDamageAction") {
    type.Base<Component>()
        .Field("onReceiveDamage", &ReceiveDamageAction::onReceiveDamage)
        .Operation("Receive", &ReceiveDamageAction::Receive);
}

CK_REGISTER_TYPE(HealthPresenter, "Match3.HealthPresenter") {
    type.Base<Component>()
        .Field("healthAttribute", &HealthPresenter::healthAttribute)
        .Field("value", &HealthPresenter::value)
        .Operation("UpdateValue", &HealthPresenter::UpdateValue);
}

CK_REGISTER_TYPE(EnergyPresenter, "Match3.EnergyPresenter") {
    type.Base<Component>()
        .Field("energyAttribute", &EnergyPresenter::energyAttribute)
        .Field("value", &EnergyPresenter::value)
        .Operation("UpdateValue", &EnergyPresenter::UpdateValue);
}

CK_REGISTER_TYPE(OnTriggerWithItem, "Match3.OnTriggerWithItem") {
    type.Base<Component>().Field("onTrigger", &OnTriggerWithItem::onTrigger);
}

CK_REGISTER_TYPE(SelfDestroyAction, "Match3.SelfDestroyAction") {
    type.Base<Component>()
        .Field("vfxPrefab", &SelfDestroyAction::vfxPrefab)
        .Field("prefabScale", &SelfDestroyAction::prefabScale)
        .Field("onSelfDestroy", &SelfDestroyAction::onSelfDestroy)
        .Operation("SelfDestroy", &SelfDestroyAction::SelfDestroy);
}

// Only the duration and the event are exposed; whether the countdown has begun is runtime state
// and stays out of the fields.
CK_REGISTER_TYPE(TimedSelfDestroyAction, "Match3.TimedSelfDestroyAction") {
    type.Base<Component>()
        .Field("timeToLive", &TimedSelfDestroyAction::timeToLive)
        .Field("onSelfDestroy", &TimedSelfDestroyAction::onSelfDestroy)
        .Operation("SelfDestroy", &TimedSelfDestroyAction::SelfDestroy);
}

// This name starts with "Game.Match3." where the others in this group start with "Match3."; it has
// to stay so for files that use it.
CK_REGISTER_TYPE(ActivateSelfDestroyOnMatchedItemsAction,
                 "Game.Match3.ActivateSelfDestroyOnMatchedItemsAction") {
    type.Base<Component>().Operation("Activate",
                                     &ActivateSelfDestroyOnMatchedItemsAction::Activate);
}

}  // namespace ck::match3
