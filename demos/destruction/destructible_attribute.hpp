#pragma once
// A breakable object: its intact parts (renderers, body, collider), its broken version kept
// inactive until it breaks, and the hard hits it reports to whoever breaks it (the
// mass-destruction system queues it).
#include <vector>

#include "engine/core/entity.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/contact_listener.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/renderer.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::demos {

class DestructibleAttribute;

// Passes the destructible that was hit.
class WiredEventDestructibleAttribute : public framework::WiredEvent<Ref<DestructibleAttribute>> {};

class DestructibleAttribute : public framework::BaseAttribute, public ContactListener {
  public:
    bool destroyed = false;
    // Set by the destruction system when it queues the object; never cleared.
    bool inQueue = false;
    Ref<Entity> fracturePrefab;
    std::vector<Ref<MeshRenderer>> meshRendererList;
    Ref<Rigidbody> rigidbody;
    Ref<Collider> collider;
    // Relative contact speed a hit must exceed to count.
    float _collisionSpeedThreshold = 5.0f;
    // Every time the object is set destroyed.
    framework::WiredEvent<> modelDestroyed;
    // With this attribute, on a hard enough hit while intact.
    WiredEventDestructibleAttribute onCollision;

    void SetDestructibleState(bool state) {
        destroyed = state;
        if (state)
            modelDestroyed.Invoke();
    }

    void OnCollisionEnter(const Collision& collision) override;
};

// Marks a building (a group of destructibles); it has no fields.
class BuildingAttribute : public framework::BaseAttribute {};

}  // namespace ck::demos
