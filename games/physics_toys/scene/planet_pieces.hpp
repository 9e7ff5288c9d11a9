#pragma once
// The planar-gravity scene's own pieces.
//
// PlanetWalker: walks its body around whatever planet it stands on (along its own right
// axis, which the upright turn keeps on the surface) and jumps off it on Jump, while it has
// touched the ground in the last few steps.
//
// StayOnPlane: keeps a body in the plane of play (z 0): the planets pull only within it,
// but tumbling contacts would drift out of it.
//
// TapSpawner: a tap on the world (not on the HUD) drops a clone of `prefab` there, on the
// plane z 0, and announces it (wired to the gravity system's Refresh so the new body is
// pulled). At most `maxAlive` clones stay; the oldest goes first.
#include <deque>

#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/physics/contact_listener.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::physics_toys {

class PlanetWalker : public Component, public ContactListener {
  public:
    float speed = 2.5f;
    float jumpSpeed = 7.0f;
    // How fast the walking speed is reached, per second.
    float grip = 8.0f;
    framework::WiredEvent<> onJump;

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionStay(const Collision& collision) override;
    void OnCollisionEnter(const Collision& collision) override { OnCollisionStay(collision); }
    void Jump();

    bool Grounded() const { return _stepsSinceGround <= 3; }

  private:
    Ref<Rigidbody> _body;
    int _stepsSinceGround = 1000;
};

class StayOnPlane : public Component {
  public:
    void Awake() override { _body = GetComponent<Rigidbody>(); }
    void FixedUpdate() override;

  private:
    Ref<Rigidbody> _body;
};

class TapSpawner : public Component {
  public:
    Ref<Entity> prefab;
    int maxAlive = 30;
    framework::WiredEventEntity onSpawn;

    void Update() override;

    int Alive() const;

  private:
    std::deque<Ref<Entity>> _spawned;
};

}  // namespace ck::physics_toys
