/*
 * Applies damage, pays rewards, breaks objects and sorts trigger contacts into events. Every loss
 * of health goes through Hit, which ends in Change(), where listeners may run and destroy or add
 * objects; the loops therefore hold Refs and test them again. DestructAction works from what Start
 * cached and guards itself with a flag, which lets blasts, chains and wired events all call it
 * freely. The trigger checks raise their "other" event whenever the test fails, a missing collider
 * included.
 */
#include "games/road_shooter/actions/damage_actions.hpp"

#include <algorithm>
#include <typeindex>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/text_asset.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/physics.hpp"
#include "framework/attributes/common/marker_attributes.hpp"
#include "games/road_shooter/attributes/gun_attributes.hpp"

namespace ck::road_shooter {

namespace {

// Health is lowered before Change(), so listeners see the new value. It is not held at 0: 5 health
// minus 8 damage leaves -3. Whether a dead object may be hit is up to the caller.
void Hit(DamageableAttribute& damageable, int damage) {
    damageable.currentHp -= damage;
    damageable.Change();
}

// Gives null both for a collider that is gone and for an entity without the attribute, so callers
// need a single test.
DamageableAttribute* DamageableOf(const Ref<Collider>& collider) {
    return collider ? collider->GetEntity().GetComponent<DamageableAttribute>() : nullptr;
}

}  // namespace

void TakeDamage::Action() {
    // Testing the health first also means that Change() is not called again by this action for an
    // object already at 0 or below.
    if (damageableAttribute && damageableAttribute->currentHp > 0)
        Hit(*damageableAttribute, damageValue);
}

void DoDamageInRadius::Action() {
    if (maxColliders <= 0)
        return;
    // The buffer only grows. If maxColliders drops from 10 to 4, it keeps ten places, but the
    // query below is still told to fill at most four.
    if (_buffer.size() < static_cast<size_t>(maxColliders))
        _buffer.resize(static_cast<size_t>(maxColliders));
    const int found =
        Physics::OverlapSphereNonAlloc(GetTransform().Position(), radius, _buffer.data(),
                                       maxColliders, Layers::GetMask({"Default"}));
    for (int i = 0; i < found; ++i) {
        // Listeners run inside the loop; destruction waits for the end of the frame, but an
        // immediate one must not leave a dangling pointer behind.
        const Ref<Collider> collider(_buffer[static_cast<size_t>(i)]);
        // Damage is dealt per collider found, not per entity, and health is not tested here.
        if (DamageableAttribute* damageable = DamageableOf(collider))
            Hit(*damageable, damage);
    }
}

void DoDamageToContainedObjects::Action() {
    if (!damageableContainerAttribute)
        return;
    // Indexed: a listener may add to the list while it is walked.
    auto& list = damageableContainerAttribute->damageableList;
    // The size is read anew on each turn, so a living object that a listener appends is hit in
    // this same pass.
    for (size_t i = 0; i < list.size(); ++i) {
        DamageableAttribute* damageable = list[i].TryGet();
        if (damageable && damageable->currentHp > 0)
            Hit(*damageable, damage);
        // The list lives inside the container. If a listener destroyed the container, even reading
        // the list's size for the next turn would touch freed memory, so the walk ends here.
        if (!damageableContainerAttribute)
            return;
    }
}

void AddObjectToDamageableContainer::Action(const Ref<Collider>& other) {
    if (!damageableContainerAttribute)
        return;
    // Colliders without a damageable are ignored, so the container never receives a null from
    // here.
    if (DamageableAttribute* damageable = DamageableOf(other))
        damageableContainerAttribute->AddObject(damageable);
}

void RemoveObjectFromDamageableContainer::Action(const Ref<Collider>& other) {
    if (!damageableContainerAttribute)
        return;
    // Uses the same lookup as adding, so a collider that leaves leads to the same attribute that
    // was added when it entered.
    if (DamageableAttribute* damageable = DamageableOf(other))
        damageableContainerAttribute->RemoveObject(damageable);
}

// Goes to the system whose Init ran last, since each Init replaces the instance. Once that system
// is destroyed the Ref is empty and the reward is dropped.
void KillRewardSystem::AddReward(int value) {
    if (KillRewardSystem* system = _instance.TryGet())
        system->AddRewardToGameData(value);
}

void KillRewardSystem::AddRewardToGameData(int value) {
    auto record = gameData->Data();
    record->money += value;
    // The changed record is handed back through SetData, so the new sum goes through the asset's
    // own setter.
    gameData->SetData(record);
}

// Gathers all that breaking needs. The fractured version is drawn here, not at the moment of
// breaking, so it stays the same for the object's whole life.
void DestructAction::Start() {
    _meshRenderer = GetComponent<MeshRenderer>();
    // The list is taken now: materials swapped on the object later do not reach the pieces. The
    // flag must be set before this runs, or the list stays empty.
    if (saveDestructedPartMaterial && _meshRenderer)
        _materials = _meshRenderer->SharedMaterials();
    _collider = GetComponent<Collider>();
    _transform = &GetTransform();
    _rigidbody = GetComponent<Rigidbody>();
    _fracturePrefab = GetRandomPrefab();
    _cached = true;
}

// The upper bound is the list's size and is left out of the draw: three prefabs give index 0, 1 or
// 2. An empty list or a prefab that is gone gives null, and the object then breaks without pieces.
Entity* DestructAction::GetRandomPrefab() const {
    if (fracturePrefabs.empty())
        return nullptr;
    return fracturePrefabs[static_cast<size_t>(
                               Random::Range(0, static_cast<int>(fracturePrefabs.size())))]
        .TryGet();
}

void DestructAction::DoDestruct() {
    // A second call (two blasts in one frame) would break the same object twice.
    if (_destructed)
        return;
    // Set before any other step, because a listener of onDestroy may lead back here while the
    // object is still breaking.
    _destructed = true;
    // An object can be hit before its first frame; the cache is then filled on the spot.
    if (!_cached)
        Start();
    // A listener of onDestroy may destroy this very object. The Ref notices it, and GetEntity() is
    // not called on a dead component.
    const RefBase self(this);
    // Comes first: the object itself lasts until the end of the frame, and with its collider on it
    // would push away the pieces that appear in the same place.
    DisableCollider();
    InstantiateFracturedPrefab();
    AddParticlesPrefab();
    onDestroy.Invoke();
    if (self.Alive())
        Destroy(&GetEntity());
}

void DestructAction::DisableCollider() {
    if (_collider)
        _collider->SetEnabled(false);
}

void DestructAction::InstantiateFracturedPrefab() {
    if (!_fracturePrefab)
        return;
    Transform* parent = GetTransform().Parent();
    Entity* clone = nullptr;
    // With the flag off only the parent is passed, and the clone does not take over the object's
    // position or rotation.
    if (useDestructedPartPositionAndRotation)
        clone =
            Instantiate(*_fracturePrefab, _transform->Position(), _transform->Rotation(), parent);
    else
        clone = Instantiate(*_fracturePrefab, parent, false);
    Transform& placed = clone->GetTransform();
    // Copying the local scale is enough, since clone and object share the same parent.
    if (useDestructedPartScale)
        placed.SetLocalScale(_transform->LocalScale());
    // Each hand-over needs both its flag and the component on the object; with neither there is no
    // reason to walk the pieces.
    const bool passMaterials = saveDestructedPartMaterial && _meshRenderer;
    const bool passVelocity = saveDestructedPartVelocity && _rigidbody;
    if (!passMaterials && !passVelocity)
        return;
    const Vector3 velocity = passVelocity ? _rigidbody->Velocity() : Vector3(0.0f);
    // Only direct children of the clone are treated; its root and anything deeper keep what the
    // prefab gave them. Each piece gets the whole object's linear velocity, and spin is not passed
    // on.
    for (int i = 0; i < placed.ChildCount(); ++i) {
        Entity& piece = placed.GetChild(i)->GetEntity();
        if (passMaterials)
            if (auto* renderer = piece.GetComponent<MeshRenderer>())
                renderer->SetSharedMaterials(_materials);
        if (passVelocity)
            if (auto* body = piece.GetComponent<Rigidbody>())
                body->SetVelocity(velocity);
    }
}

void DestructAction::AddParticlesPrefab() {
    if (!particlesPrefab)
        return;
    Entity* effect = Instantiate(*particlesPrefab, _transform->Position(), _transform->Rotation(),
                                 GetTransform().Parent());
    // The object's own scale plays no part, but the parent's does: under a parent scaled by 2, an
    // effect set to 1 shows at 2.
    effect->GetTransform().SetLocalScale(particlesScale);
}

void ExplodeClusterBarrels::Action() {
    if (_isExecuted)
        return;
    // Set before the chain starts and never cleared, so a second trigger during the waits cannot
    // start another chain.
    _isExecuted = true;
    StartRoutine(Chain());
}

// Each barrel is looked up when its turn comes, so one destroyed in the meantime is passed over,
// and one already broken ignores the call. With an interval of 0.2, three barrels break at about
// 0, 0.2 and 0.4 seconds.
Routine ExplodeClusterBarrels::Chain() {
    for (size_t i = 0; i < destructActions.size(); ++i) {
        if (DestructAction* barrel = destructActions[i].TryGet())
            barrel->DoDestruct();
        // Outside the test above, so a missing barrel still takes up its interval and the rhythm
        // of the others holds.
        co_await WaitForSeconds(interval);
    }
}

void CheckIfTriggerWithBullet::Action(const Ref<Collider>& other) {
    if (other && other->GetEntity().GetComponent<BulletAttribute>()) {
        // Taken before the first event: a listener there may destroy the bullet, and the second
        // event then passes an empty Ref instead of reading through a collider that is gone.
        Ref<Entity> bullet(&other->GetEntity());
        triggerWithBullet.Invoke();
        triggerWithBulletEntity.Invoke(bullet);
    } else {
        triggerWithOther.Invoke();
    }
}

// The same split as for bullets, but the enemy itself is not passed on to the listeners.
void CheckIfTriggerWithEnemy::Action(const Ref<Collider>& other) {
    if (other && other->GetEntity().GetComponent<framework::EnemyAttribute>())
        triggerWithBullet.Invoke();
    else
        triggerWithOther.Invoke();
}

void CheckTriggerWithAttribute::Action(const Ref<Collider>& other) {
    bool found = false;
    if (other && attribute) {
        // The type is known only by the asset's name, so the test compares names at run time
        // instead of asking for a component class.
        const std::string& wanted = attribute->GetName();
        for (const auto& component : other->GetEntity().Components()) {
            const TypeInfo* info = component->Type();
            // Either the short or the full registered name will do. Components without type
            // information are skipped.
            if (info && (info->ShortName() == wanted || info->Name() == wanted)) {
                found = true;
                break;
            }
        }
    }
    // Raised after the walk, so a listener that adds or removes components does not disturb the
    // list being read.
    if (found)
        triggerWithAttribute.Invoke();
    else
        triggerWithOther.Invoke();
}

void DestroyEntity::Action(const Ref<Entity>& entity) {
    if (entity)
        Destroy(entity.TryGet());
}

CK_REGISTER_TYPE(TakeDamage, "Tarvo.Scripts.Actions.TakeDamage") {
    type.Base<framework::BaseAction<>>()
        .Field("damageableAttribute", &TakeDamage::damageableAttribute)
        .Field("damageValue", &TakeDamage::damageValue);
}
// The collider buffer is left out: it is scratch space that Action sizes by itself.
CK_REGISTER_TYPE(DoDamageInRadius, "Tarvo.Scripts.Actions.DoDamageInRadius") {
    type.Base<framework::BaseAction<>>()
        .Field("radius", &DoDamageInRadius::radius)
        .Field("damage", &DoDamageInRadius::damage)
        .Field("maxColliders", &DoDamageInRadius::maxColliders);
}
CK_REGISTER_TYPE(DoDamageToContainedObjects, "Tarvo.Scripts.Actions.DoDamageToContainedObjects") {
    type.Base<framework::BaseAction<>>()
        .Field("damageableContainerAttribute",
               &DoDamageToContainedObjects::damageableContainerAttribute)
        .Field("damage", &DoDamageToContainedObjects::damage);
}
CK_REGISTER_TYPE(AddObjectToDamageableContainer,
                 "Tarvo.Scripts.Actions.AddObjectToDamageableContainer") {
    type.Base<framework::BaseAction<Ref<Collider>>>().Field(
        "damageableContainerAttribute",
        &AddObjectToDamageableContainer::damageableContainerAttribute);
}
CK_REGISTER_TYPE(RemoveObjectFromDamageableContainer,
                 "Tarvo.Scripts.Actions.RemoveObjectFromDamageableContainer") {
    type.Base<framework::BaseAction<Ref<Collider>>>().Field(
        "damageableContainerAttribute",
        &RemoveObjectFromDamageableContainer::damageableContainerAttribute);
}
// Called as an operation, the method pays into this system's own game data, while the static
// AddReward goes through the shared instance.
CK_REGISTER_TYPE(KillRewardSystem, "Tarvo.Scripts.Systems.KillRewardSystem") {
    type.Base<framework::BaseSystem>()
        .Field("gameData", &KillRewardSystem::gameData)
        .Operation("AddRewardToGameData", &KillRewardSystem::AddRewardToGameData);
}
CK_REGISTER_TYPE(GiveReward, "Tarvo.Scripts.Actions.GiveReward") {
    type.Base<framework::BaseAction<>>().Field("rewardValue", &GiveReward::rewardValue);
}
// Only settings are registered. The cached parts and the two flags belong to one run and are
// filled by Start and DoDestruct.
CK_REGISTER_TYPE(DestructAction, "Tarvo.Scripts.Actions.DestructAction") {
    type.Base<framework::BaseAction<>>()
        .Field("fracturePrefabs", &DestructAction::fracturePrefabs)
        .Field("useDestructedPartScale", &DestructAction::useDestructedPartScale)
        .Field("useDestructedPartPositionAndRotation",
               &DestructAction::useDestructedPartPositionAndRotation)
        .Field("saveDestructedPartMaterial", &DestructAction::saveDestructedPartMaterial)
        .Field("saveDestructedPartVelocity", &DestructAction::saveDestructedPartVelocity)
        .Field("particlesPrefab", &DestructAction::particlesPrefab)
        .Field("particlesScale", &DestructAction::particlesScale)
        .Field("onDestroy", &DestructAction::onDestroy)
        .Operation("DoDestruct", &DestructAction::DoDestruct);
}
CK_REGISTER_TYPE(ExplodeClusterBarrels, "Tarvo.Scripts.Actions.ExplodeClusterBarrels") {
    type.Base<framework::BaseAction<>>()
        .Field("destructActions", &ExplodeClusterBarrels::destructActions)
        .Field("interval", &ExplodeClusterBarrels::interval);
}
CK_REGISTER_TYPE(CheckIfTriggerWithBullet, "Tarvo.Scripts.Actions.CheckIfTriggerWithBullet") {
    type.Base<framework::BaseAction<Ref<Collider>>>()
        .Field("triggerWithBullet", &CheckIfTriggerWithBullet::triggerWithBullet)
        .Field("triggerWithBulletEntity", &CheckIfTriggerWithBullet::triggerWithBulletEntity)
        .Field("triggerWithOther", &CheckIfTriggerWithBullet::triggerWithOther);
}
CK_REGISTER_TYPE(CheckIfTriggerWithEnemy, "Tarvo.Scripts.Actions.CheckIfTriggerWithEnemy") {
    type.Base<framework::BaseAction<Ref<Collider>>>()
        .Field("triggerWithBullet", &CheckIfTriggerWithEnemy::triggerWithBullet)
        .Field("triggerWithOther", &CheckIfTriggerWithEnemy::triggerWithOther);
}
CK_REGISTER_TYPE(CheckTriggerWithAttribute, "Tarvo.Scripts.Actions.CheckTriggerWithAttribute") {
    type.Base<framework::BaseAction<Ref<Collider>>>()
        .Field("attribute", &CheckTriggerWithAttribute::attribute)
        .Field("triggerWithAttribute", &CheckTriggerWithAttribute::triggerWithAttribute)
        .Field("triggerWithOther", &CheckTriggerWithAttribute::triggerWithOther);
}
CK_REGISTER_TYPE(ClearParentObject, "Tarvo.Scripts.Actions.ClearParentObject") {
    type.Base<framework::BaseAction<>>().Field("targetObject", &ClearParentObject::targetObject);
}
CK_REGISTER_TYPE(DeattachTransform, "Tarvo.Scripts.Actions.DeattachTransform") {
    type.Base<framework::BaseAction<>>().Field("targetTransform",
                                               &DeattachTransform::targetTransform);
}
// Has no fields, since the entity to destroy arrives as the argument of the action.
CK_REGISTER_TYPE(DestroyEntity, "Tarvo.Scripts.Actions.DestroyEntity") {
    type.Base<framework::BaseAction<Ref<Entity>>>();
}

}  // namespace ck::road_shooter
