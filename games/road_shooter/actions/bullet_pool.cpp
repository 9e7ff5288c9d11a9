#include "games/road_shooter/actions/bullet_pool.hpp"

#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/physics/rigidbody.hpp"

namespace ck::road_shooter {

namespace {

struct Shelf {
    Ref<Entity> prefab;
    std::vector<Ref<Entity>> idle;
};

std::vector<Shelf>& Shelves() {
    static std::vector<Shelf> shelves;
    return shelves;
}

Shelf& ShelfOf(const Entity& prefab) {
    auto& shelves = Shelves();
    for (Shelf& s : shelves)
        if (s.prefab.TryGet() == &prefab)
            return s;
    // Templates of an unloaded asset set leave their shelf behind: take it over.
    for (Shelf& s : shelves) {
        if (!s.prefab) {
            s.prefab = const_cast<Entity*>(&prefab);
            s.idle.clear();
            return s;
        }
    }
    shelves.push_back({Ref<Entity>(const_cast<Entity*>(&prefab)), {}});
    return shelves.back();
}

}  // namespace

void PooledBullet::Update() {
    _age += Time::DeltaTime();
    if (_age >= seconds)
        Release();
}

void PooledBullet::Release() {
    Entity& bullet = GetEntity();
    if (!bullet.ActiveSelf())
        return;
    if (!_template) {
        Destroy(&bullet);
        return;
    }
    bullet.SetActive(false);
    ShelfOf(*_template).idle.emplace_back(&bullet);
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
        if (!bullet || bullet->ActiveSelf())
            continue;
        bullet->GetTransform().SetPositionAndRotation(position, rotation);
        bullet->SetActive(true);
        if (auto* body = bullet->GetComponent<Rigidbody>()) {
            body->SetVelocity(Vector3(0.0f));
            body->SetAngularVelocity(Vector3(0.0f));
        }
        return bullet.TryGet();
    }
    Entity* bullet = Instantiate(prefab, position, rotation);
    bullet->GetComponent<PooledBullet>()->_template = const_cast<Entity*>(&prefab);
    return bullet;
}

int BulletPool::IdleCount() {
    int count = 0;
    for (const Shelf& s : Shelves())
        for (const Ref<Entity>& b : s.idle)
            if (b && !b->ActiveSelf())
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
