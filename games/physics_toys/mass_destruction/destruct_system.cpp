/*
 * Turns taps and reported collisions into broken blocks. Init caches the camera, lists the blocks
 * and subscribes to their collisions; from then on Update handles a tap at once through
 * MakeRaycast and works off the collision queue at random intervals through DestroyObjectInQueue.
 * Both paths meet in EnableFracturedPrefab, which swaps the block for its pieces and raises
 * blockIsDestroyed. The inQueue flag on each block and the queue itself work together to keep a
 * block from being queued twice.
 */
#include "games/physics_toys/mass_destruction/destruct_system.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/input/input.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/renderer.hpp"

namespace ck::physics_toys {

using demos::DestructibleAttribute;

// The list must be filled before the listeners are added, since AddListenerToAttribute walks that
// list. The camera is looked up only here, so a main camera that appears later is not noticed
// until Init runs again.
void DestructSystem::Init() {
    Camera* camera = Camera::Main();
    _mainCamera = camera;
    _isMainCameraNull = camera == nullptr;
    RefreshAttributesList();
    AddListenerToAttribute();
    SetFramesToDestroy();
}

// Replaces the list but subscribes to nothing: a block first found by a later refresh is not
// queued on collision until AddListenerToAttribute runs too.
void DestructSystem::RefreshAttributesList() {
    destructibleAttributes.clear();
    for (DestructibleAttribute* d : FindObjectsOfType<DestructibleAttribute>())
        destructibleAttributes.emplace_back(d);
}

void DestructSystem::AddListenerToAttribute() {
    for (const Ref<DestructibleAttribute>& d : destructibleAttributes) {
        if (d)
            d->onCollision.AddListener(this, &DestructSystem::AddObjectToQueue);
    }
}

void DestructSystem::SetFramesToDestroy() {
    _framesToDestroy = Random::Range(minFrames, maxFrames);
}

// Does not look at _isActive, so hits reported before Activate wait in the queue and are broken
// once Update starts working. Nothing in this class clears inQueue, so a block enters the queue at
// most once, even after it has left it.
void DestructSystem::AddObjectToQueue(const Ref<DestructibleAttribute>& destructibleAttribute) {
    DestructibleAttribute& d = *destructibleAttribute;
    if (d.inQueue)
        return;
    _queueOfObjects.push_back(destructibleAttribute);
    d.inQueue = true;
}

// Blocks that have since been removed from the scene are left out, so the result can shrink as
// well as grow.
std::vector<Ref<DestructibleAttribute>> DestructSystem::Destructed() const {
    std::vector<Ref<DestructibleAttribute>> out;
    for (const Ref<DestructibleAttribute>& d : destructibleAttributes) {
        if (d && d->destroyed)
            out.push_back(d);
    }
    return out;
}

void DestructSystem::Update() {
    if (!_isActive || _isMainCameraNull)
        return;
    if (Input::PrimaryPointerDown()) {
        if (_currentTapCount < _maxTapCount)
            MakeRaycast();
        else
            overTap.Invoke();
    }
    // With a draw of 3, three frames only count up and the fourth runs the queue step and draws
    // anew. A draw of 0 runs a step every frame.
    if (_currentFrames < _framesToDestroy) {
        _currentFrames += 1;
    } else {
        _currentFrames = 0;
        DestroyObjectInQueue();
        SetFramesToDestroy();
    }
}

// A tap that hits nothing returns before the count and costs nothing. Any hit costs one tap, and
// tapUsed is raised after the count has changed but before the block breaks, so its listeners read
// the new TapsLeft.
void DestructSystem::MakeRaycast() {
    const Ray ray = _mainCamera->ScreenPointToRay(Input::PrimaryPointerPosition());
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit))
        return;
    Entity& hitEntity = *hit.entity;
    DestructibleAttribute* block = hitEntity.GetComponent<DestructibleAttribute>();
    if (!block) {
        _currentTapCount += 1;
        tapUsed.Invoke();
        Instantiate(*explosionForcePrefab, hit.point, Quaternion(1, 0, 0, 0));
    } else {
        _currentTapCount += 1;
        tapUsed.Invoke();
        // Taking the block out of the queue keeps a later queue step from spending one of its
        // breaks, and a puff of smoke, on a block the tap has already broken. The block may have
        // left the queue already with inQueue still set, hence the check against end().
        if (block->inQueue) {
            auto it = std::find_if(
                _queueOfObjects.begin(), _queueOfObjects.end(),
                [&](const Ref<DestructibleAttribute>& q) { return q.TryGet() == block; });
            if (it != _queueOfObjects.end())
                _queueOfObjects.erase(it);
        }
        EnableFracturedPrefab(*block);
        if (instantiateParticle) {
            Entity* effect = Instantiate(*particlePrefab, hit.point, Quaternion(1, 0, 0, 0));
            effect->GetTransform().SetLocalScale(particleScale);
        }
    }
    // Raised by the tap that uses up the allowance, after its effect: with 3 taps the third raises
    // lastTap, and from the fourth on Update raises overTap instead.
    if (_currentTapCount == _maxTapCount)
        lastTap.Invoke();
}

// A block already marked destroyed is left alone, so it raises no second blockIsDestroyed. The
// event comes last, when the pieces are active and have their materials and velocity.
void DestructSystem::EnableFracturedPrefab(DestructibleAttribute& destructible) {
    if (destructible.destroyed)
        return;
    destructible.SetDestructibleState(true);
    for (const Ref<MeshRenderer>& r : destructible.meshRendererList)
        Destroy(r);
    Destroy(destructible.rigidbody);
    Destroy(destructible.collider);
    destructible.fracturePrefab->SetActive(true);
    // SaveMaterial and SaveVelocity look up the block's own renderer and body after Destroy was
    // called on them, so this order depends on Destroy taking effect later and not at once.
    if (saveMaterial)
        SaveMaterial(destructible);
    if (saveVelocity)
        SaveVelocity(destructible);
    blockIsDestroyed.Invoke();
}

void DestructSystem::SaveMaterial(DestructibleAttribute& destructible) {
    auto* own = destructible.GetComponent<MeshRenderer>();
    if (!own)
        return;
    const auto materials = own->SharedMaterials();
    for (Transform* child : destructible.fracturePrefab->GetTransform().Children()) {
        if (auto* r = child->GetEntity().GetComponent<MeshRenderer>())
            r->SetSharedMaterials(materials);
    }
}

// Hands the block's linear velocity to each child piece that has a body, so the pieces carry on
// moving instead of starting from rest. Spin is not passed on.
void DestructSystem::SaveVelocity(DestructibleAttribute& destructible) {
    auto* own = destructible.GetComponent<Rigidbody>();
    if (!own)
        return;
    const Vector3 velocity = own->Velocity();
    for (Transform* child : destructible.fracturePrefab->GetTransform().Children()) {
        if (auto* body = child->GetEntity().GetComponent<Rigidbody>())
            body->SetVelocity(velocity);
    }
}

void DestructSystem::InitSmoke(DestructibleAttribute& destructible) {
    Entity* smoke =
        Instantiate(*smokePrefab, destructible.GetTransform().Position(), Quaternion(1, 0, 0, 0));
    smoke->GetTransform().SetLocalScale(particleScale);
}

void DestructSystem::DestroyObjectInQueue() {
    if (_queueOfObjects.empty())
        return;
    const int n = Random::Range(minBlocks, maxBlocks - minBlocks + 1);
    if (n < 1)
        return;
    // The reference is copied before the erase, which would leave a reference to the front element
    // dangling. A removed block still uses up one of the n: with n = 3 and a queue of one removed
    // block followed by B, C and D, B and C break and D waits for the next step.
    for (int i = 0; i < n && !_queueOfObjects.empty(); ++i) {
        const Ref<DestructibleAttribute> oldest = _queueOfObjects.front();
        _queueOfObjects.erase(_queueOfObjects.begin());
        if (!oldest)
            continue;  // removed from the scene while it waited
        EnableFracturedPrefab(*oldest);
        InitSmoke(*oldest);
    }
}

// The tap allowance is not a field. It starts at 0 and is set through SetMaxTapCount, so until
// then a tap in an active system raises overTap.
CK_REGISTER_TYPE(DestructSystem, "PhysicsToys.DestructSystem") {
    type.Base<framework::BaseSystem>()
        .Field("particlePrefab", &DestructSystem::particlePrefab)
        .Field("smokePrefab", &DestructSystem::smokePrefab)
        .Field("explosionForcePrefab", &DestructSystem::explosionForcePrefab)
        .Field("instantiateParticle", &DestructSystem::instantiateParticle)
        .Field("particleScale", &DestructSystem::particleScale)
        .Field("minFrames", &DestructSystem::minFrames)
        .Field("maxFrames", &DestructSystem::maxFrames)
        .Field("minBlocks", &DestructSystem::minBlocks)
        .Field("maxBlocks", &DestructSystem::maxBlocks)
        .Field("saveMaterial", &DestructSystem::saveMaterial)
        .Field("saveVelocity", &DestructSystem::saveVelocity)
        .Field("blockIsDestroyed", &DestructSystem::blockIsDestroyed)
        .Field("lastTap", &DestructSystem::lastTap)
        .Field("tapUsed", &DestructSystem::tapUsed)
        .Field("overTap", &DestructSystem::overTap)
        .Operation("Init", &DestructSystem::Init)
        .Operation("RefreshAttributesList", &DestructSystem::RefreshAttributesList)
        .Operation("AddListenerToAttribute", &DestructSystem::AddListenerToAttribute)
        .Operation("Activate", &DestructSystem::Activate)
        .Operation("SetMaxTapCount", &DestructSystem::SetMaxTapCount)
        .Operation("SetFramesToDestroy", &DestructSystem::SetFramesToDestroy)
        .Operation("AddObjectToQueue", &DestructSystem::AddObjectToQueue)
        .Operation("MakeRaycast", &DestructSystem::MakeRaycast)
        .Operation("DestroyObjectInQueue", &DestructSystem::DestroyObjectInQueue);
}

}  // namespace ck::physics_toys
