#pragma once
// Damage and its consequences: hits from bullets, blasts and areas, rewards for kills,
// breaking apart, chains of barrels, trigger checks and small hierarchy helpers.
#include <vector>

#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/types.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "framework/bases/base_action.hpp"
#include "framework/bases/base_system.hpp"
#include "framework/events/wired_event.hpp"
#include "games/road_shooter/attributes/damage_attributes.hpp"
#include "games/road_shooter/data/game_models.hpp"

namespace ck {
class TextAsset;
}

namespace ck::road_shooter {

// Lowers a living damageable's health; a dead one is left alone.
class TakeDamage : public framework::BaseAction<> {
  public:
    Ref<DamageableAttribute> damageableAttribute;
    int damageValue = 0;

  protected:
    void Action() override;
};

// Hits every damageable collider on the "Default" layer within radius, at most maxColliders
// of them, the dead included. A limit of 0 or less hits nothing.
class DoDamageInRadius : public framework::BaseAction<> {
  public:
    float radius = 0.0f;
    int damage = 0;
    int maxColliders = 10;

  protected:
    void Action() override;

  private:
    std::vector<Collider*> _buffer;  // reused: blasts come every frame in a fight
};

// Hits every living damageable the container holds, in list order.
class DoDamageToContainedObjects : public framework::BaseAction<> {
  public:
    Ref<DamageableContainerAttribute> damageableContainerAttribute;
    int damage = 0;

  protected:
    void Action() override;
};

class AddObjectToDamageableContainer : public framework::BaseAction<Ref<Collider>> {
  public:
    Ref<DamageableContainerAttribute> damageableContainerAttribute;

  protected:
    void Action(const Ref<Collider>& other) override;
};

class RemoveObjectFromDamageableContainer : public framework::BaseAction<Ref<Collider>> {
  public:
    Ref<DamageableContainerAttribute> damageableContainerAttribute;

  protected:
    void Action(const Ref<Collider>& other) override;
};

// Adds money for kills to its game data asset.
class KillRewardSystem : public framework::BaseSystem {
  public:
    Ref<GameData> gameData;

    void Init() override { _instance = this; }
    // Does nothing while no system is initialised.
    static void AddReward(int value);
    void AddRewardToGameData(int value);
    static KillRewardSystem* Instance() { return _instance.TryGet(); }

  private:
    static inline Ref<KillRewardSystem> _instance;
};

class GiveReward : public framework::BaseAction<> {
  public:
    int rewardValue = 0;

  protected:
    void Action() override { KillRewardSystem::AddReward(rewardValue); }
};

// Breaks the object: its collider off, a fractured version in its place (scale, materials and
// velocity passed on as set), an effect at it, onDestroy, then the object destroyed. Works
// from what it caches on its first frame; an object breaks once.
class DestructAction : public framework::BaseAction<> {
  public:
    std::vector<Ref<Entity>> fracturePrefabs;
    bool useDestructedPartScale = true;
    bool useDestructedPartPositionAndRotation = true;
    bool saveDestructedPartMaterial = true;
    bool saveDestructedPartVelocity = true;
    Ref<Entity> particlesPrefab;
    Vector3 particlesScale{1.0f};
    framework::WiredEvent<> onDestroy;

    void Start() override;
    void DoDestruct();
    bool IsDestructed() const { return _destructed; }

  protected:
    void Action() override { DoDestruct(); }

  private:
    void DisableCollider();
    void InstantiateFracturedPrefab();
    void AddParticlesPrefab();
    Entity* GetRandomPrefab() const;

    Ref<MeshRenderer> _meshRenderer;
    std::vector<Ref<Material>> _materials;
    Ref<Collider> _collider;
    Ref<Transform> _transform;
    Ref<Rigidbody> _rigidbody;
    Ref<Entity> _fracturePrefab;
    bool _cached = false;
    bool _destructed = false;
};

// Breaks its barrels one after another, interval seconds apart; once per lifetime.
class ExplodeClusterBarrels : public framework::BaseAction<> {
  public:
    std::vector<Ref<DestructAction>> destructActions;
    float interval = 0.0f;

    bool IsExecuted() const { return _isExecuted; }

  protected:
    void Action() override;

  private:
    Routine Chain();
    bool _isExecuted = false;
};

class CheckIfTriggerWithBullet : public framework::BaseAction<Ref<Collider>> {
  public:
    framework::WiredEvent<> triggerWithBullet;
    framework::WiredEventEntity triggerWithBulletEntity;
    framework::WiredEvent<> triggerWithOther;

  protected:
    void Action(const Ref<Collider>& other) override;
};

// Raises triggerWithBullet (the name is historical) when the other side is an enemy.
class CheckIfTriggerWithEnemy : public framework::BaseAction<Ref<Collider>> {
  public:
    framework::WiredEvent<> triggerWithBullet;
    framework::WiredEvent<> triggerWithOther;

  protected:
    void Action(const Ref<Collider>& other) override;
};

// Raises triggerWithAttribute when the other side has a component whose type is named as the
// attribute asset is.
class CheckTriggerWithAttribute : public framework::BaseAction<Ref<Collider>> {
  public:
    Ref<TextAsset> attribute;
    framework::WiredEvent<> triggerWithAttribute;
    framework::WiredEvent<> triggerWithOther;

  protected:
    void Action(const Ref<Collider>& other) override;
};

class ClearParentObject : public framework::BaseAction<> {
  public:
    Ref<Entity> targetObject;

  protected:
    void Action() override {
        if (targetObject)
            targetObject->GetTransform().SetParent(nullptr, true);
    }
};

class DeattachTransform : public framework::BaseAction<> {
  public:
    Ref<Transform> targetTransform;

  protected:
    void Action() override {
        if (targetTransform)
            targetTransform->SetParent(nullptr, true);
    }
};

class DestroyEntity : public framework::BaseAction<Ref<Entity>> {
  protected:
    void Action(const Ref<Entity>& entity) override;
};

}  // namespace ck::road_shooter
