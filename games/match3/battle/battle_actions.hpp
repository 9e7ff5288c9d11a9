#pragma once
// The battle's actions: the enemy's attack with its follow-up, taking damage from items that
// hit, the bars, and items removing themselves.
#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/math/types.hpp"
#include "engine/physics/contact_listener.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/events/wired_event.hpp"
#include "games/match3/battle/battle_attributes.hpp"
#include "games/match3/events/match3_events.hpp"
#include "games/match3/model/items_collection.hpp"

namespace ck::match3 {

// onAttack now, afterAttack afterAttackEventDelay seconds later; overlapping attacks each
// keep their own wait.
class EnemyAttackAction : public Component {
  public:
    float afterAttackEventDelay = 1.0f;
    framework::WiredEvent<> onAttack;
    framework::WiredEvent<> afterAttack;
    void Attack();

  private:
    Routine AfterAttack();
};

// The health on the same entity takes the damage of an entity that carries a
// DamageDealerAttribute; other entities are ignored.
class ReceiveDamageAction : public Component {
  public:
    Match3WiredEventEntity onReceiveDamage;
    void Start() override;
    void Receive(const Ref<Entity>& damageSource);

  private:
    Ref<HealthAttribute> _healthAttribute;
};

// A bar whose horizontal scale is current / maximum; updated on its first frame and when
// wired.
class HealthPresenter : public Component {
  public:
    Ref<HealthAttribute> healthAttribute;
    Ref<RectTransform> value;
    void Start() override { UpdateValue(); }
    void UpdateValue();
};

class EnergyPresenter : public Component {
  public:
    Ref<EnergyAttribute> energyAttribute;
    Ref<RectTransform> value;
    void Start() override { UpdateValue(); }
    void UpdateValue();
};

// Fires onTrigger with each item entity (one carrying an ItemAttribute) that enters this
// entity's trigger.
class OnTriggerWithItem : public Component, public ContactListener {
  public:
    Match3WiredEventEntity onTrigger;
    void OnTriggerEnter(Collider& other) override;
};

// Leaves an optional effect where the entity is, destroys it (at the end of the frame) and
// announces onSelfDestroy.
class SelfDestroyAction : public Component {
  public:
    Ref<Entity> vfxPrefab;
    Vector3 prefabScale{1.0f, 1.0f, 1.0f};
    framework::WiredEvent<> onSelfDestroy;
    void Start() override { _transform = &GetTransform(); }
    void SelfDestroy();

  private:
    Transform* _transform = nullptr;
};

// On every item template: the first SelfDestroy starts a countdown of timeToLive seconds
// that ends with the entity destroyed; later calls change nothing.
class TimedSelfDestroyAction : public Component {
  public:
    float timeToLive = 3.0f;
    framework::WiredEvent<> onSelfDestroy;
    void SelfDestroy();
    bool IsActivated() const { return _activated; }

  private:
    Routine Countdown();
    bool _activated = false;
};

// Starts the countdown of every matched item's clone.
class ActivateSelfDestroyOnMatchedItemsAction : public Component {
  public:
    void Activate(const ItemsCollection& items);
};

}  // namespace ck::match3
