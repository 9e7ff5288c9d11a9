/*
 * Hands out bullets and takes them back through one static list of shelves, one shelf per
 * template, shared by all callers. Take pops a bullet from its template's shelf and restarts its
 * age; Update ages it, and Release parks it and puts it back. The _idle flag tells the two states
 * apart, and _template, set when Take makes a clone, leads a bullet back to its shelf.
 */
#include "games/road_shooter/actions/bullet_pool.hpp"

#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/renderer.hpp"

namespace ck::road_shooter {

namespace {

struct Shelf {
    Ref<Entity> prefab;
    std::vector<Ref<Entity>> idle;
};

// The list outlives scenes, which is why shelves hold Refs that can turn empty and why Take tests
// what it pops.
std::vector<Shelf>& Shelves() {
    static std::vector<Shelf> shelves;
    return shelves;
}

// The reference points into a vector: a later call that adds a shelf may move them all, so do not
// keep it across another call.
Shelf& ShelfOf(const Entity& prefab) {
    auto& shelves = Shelves();
    for (Shelf& s : shelves)
        if (s.prefab.TryGet() == &prefab)
            return s;
    // Templates of an unloaded asset set leave their shelf behind: take it over.
    for (Shelf& s : shelves) {
        if (!s.prefab) {
            s.prefab = const_cast<Entity*>(&prefab);
            // What is left on the shelf was cloned from the former template and must not be handed
            // out for this one.
            s.idle.clear();
            return s;
        }
    }
    shelves.push_back({Ref<Entity>(const_cast<Entity*>(&prefab)), {}});
    return shelves.back();
}

}  // namespace

void PooledBullet::Update() {
    if (_idle)
        return;
    _age += Time::DeltaTime();
    if (_age >= seconds)
        Release();
}

// The slot gives a place in rows of 64, two units apart: slot 70 lands at x 12, z 2.
void PooledBullet::Park() {
    // Side by side, so parked bullets do not pile into one another.
    GetTransform().SetPosition(Vector3(static_cast<float>(_slot % 64) * 2.0f, kParkDepth,
                                       static_cast<float>(_slot / 64) * 2.0f));
    // The body stays active while parked, so leftover speed would carry it out of its place.
    if (auto* body = GetComponent<Rigidbody>()) {
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
    }
    if (auto* renderer = GetComponent<Renderer>())
        renderer->SetEnabled(false);
}

void PooledBullet::Release() {
    // A bullet can hit something and run out of time in the same flight; shelving it twice would
    // give one bullet to two shots.
    if (_idle)
        return;
    if (!_template) {
        Destroy(&GetEntity());
        return;
    }
    _idle = true;
    Shelf& shelf = ShelfOf(*_template);
    // Read before the bullet is added, so the first on an empty shelf gets slot 0.
    _slot = static_cast<int>(shelf.idle.size());
    Park();
    shelf.idle.emplace_back(&GetEntity());
}

Entity* BulletPool::Take(const Entity& prefab, const Vector3& position,
                         const Quaternion& rotation) {
    if (!prefab.GetComponent<PooledBullet>())
        return Instantiate(prefab, position, rotation);
    Shelf& shelf = ShelfOf(prefab);
    while (!shelf.idle.empty()) {
        Ref<Entity> bullet = shelf.idle.back();
        shelf.idle.pop_back();
        // Idle bullets of a scene that was unloaded are gone; so is one destroyed meanwhile.
        auto* pooled = bullet ? bullet->GetComponent<PooledBullet>() : nullptr;
        if (!pooled || !pooled->_idle)
            continue;
        pooled->_idle = false;
        // Without this a bullet that had flown its full time would be released again on its next
        // Update.
        pooled->_age = 0.0f;
        bullet->GetTransform().SetPositionAndRotation(position, rotation);
        if (auto* body = bullet->GetComponent<Rigidbody>()) {
            body->SetVelocity(Vector3(0.0f));
            body->SetAngularVelocity(Vector3(0.0f));
        }
        if (auto* renderer = bullet->GetComponent<Renderer>())
            renderer->SetEnabled(true);
        return bullet.TryGet();
    }
    Entity* bullet = Instantiate(prefab, position, rotation);
    // Without this link Release would destroy the clone instead of shelving it.
    bullet->GetComponent<PooledBullet>()->_template = const_cast<Entity*>(&prefab);
    return bullet;
}

int BulletPool::IdleCount() {
    int count = 0;
    for (const Shelf& s : Shelves())
        for (const Ref<Entity>& b : s.idle)
            if (b && b->GetComponent<PooledBullet>()->IsIdle())
                ++count;
    return count;
}

void ReleaseBullet::Action(const Ref<Entity>& bullet) {
    if (!bullet)
        return;
    if (auto* pooled = bullet->GetComponent<PooledBullet>())
        pooled->Release();
    else
        Destroy(bullet.TryGet());
}

CK_REGISTER_TYPE(PooledBullet, "Casualkit.RoadShooter.PooledBullet") {
    type.Base<Component>()
        .Field("seconds", &PooledBullet::seconds)
        .Operation("Release", &PooledBullet::Release);
}
CK_REGISTER_TYPE(ReleaseBullet, "Casualkit.RoadShooter.ReleaseBullet") {
    type.Base<framework::BaseAction<Ref<Entity>>>();
}

}  // namespace ck::road_shooter
