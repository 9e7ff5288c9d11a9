#pragma once
// Settings attributes: the values of explosions and spawners, read by the explosion action
// and the spawn systems, with the entity parts those need cached when the component is
// created.
#include "engine/core/entity.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/types.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "framework/bases/base_attribute.hpp"

namespace ck::framework {

class ExplosiveAttribute : public BaseAttribute {
  public:
    float force = 10.0f;
    float radius = 5.0f;
    int objectsLimit = 20;
    float upwardsModifier = 1.0f;

    const Ref<ck::Transform>& GetTransform() const { return _transform; }
    void SetTransform(const Ref<ck::Transform>& value) { _transform = value; }

    void Awake() override { _transform = &Component::GetTransform(); }

  private:
    Ref<ck::Transform> _transform;
};

// Spawns inside its box collider; requires one.
class SpawnAreaAttribute : public BaseAttribute {
  public:
    Ref<Entity> prefabToSpawn;
    // Seconds between spawns.
    float spawnInterval = 1.0f;
    bool active = true;

    const Ref<ck::BoxCollider>& GetBoxCollider() const { return _boxCollider; }
    void SetBoxCollider(const Ref<ck::BoxCollider>& value) { _boxCollider = value; }
    const Ref<ck::Transform>& GetTransform() const { return _transform; }
    void SetTransform(const Ref<ck::Transform>& value) { _transform = value; }

    void Awake() override {
        _boxCollider = GetComponent<ck::BoxCollider>();
        _transform = &Component::GetTransform();
    }

  private:
    Ref<ck::BoxCollider> _boxCollider;
    Ref<ck::Transform> _transform;
};

class SpawnPointAttribute : public BaseAttribute {
  public:
    Ref<Entity> prefabToSpawn;
    // Lower and upper bound of the seconds between spawns.
    Vector2 spawnInterval{1.0f, 1.0f};
    bool active = true;

    const Ref<ck::Transform>& GetTransform() const { return _transform; }
    void SetTransform(const Ref<ck::Transform>& value) { _transform = value; }

    void Awake() override { _transform = &Component::GetTransform(); }

  private:
    Ref<ck::Transform> _transform;
};

}  // namespace ck::framework
