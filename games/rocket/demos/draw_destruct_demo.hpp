#pragma once
// Components of the draw-and-destruct demo: bobbing targets, a camera circling the scene,
// a post-processing flash on hits and the enemy contact that blows nearby bodies apart.
#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/physics/contact_listener.hpp"
#include "engine/render/volume.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::rocket::demos {

// Bobs up and down about where it was on its first frame.
class AutoMoveLoopY : public Component {
  public:
    float speed = 1.0f;
    float distance = 1.0f;

    void Start() override;
    void Update() override;

  private:
    Ref<ck::Transform> _transform;
    Vector3 _startPoint{0.0f};
};

// Slides along its own right axis while looking at the target: it circles the target.
class OrbitCamera : public Component {
  public:
    Ref<Entity> target;
    float speed = 1.0f;

    void Start() override;
    void Update() override;

  private:
    Ref<ck::Transform> _transform;
};

// A screen flash: Hit jumps the volume's weight to `hitWeight`, every frame eases it back.
class VolumeController : public Component {
  public:
    float hitWeight = 1.0f;
    // The resting weight (the field's name is as designers know it).
    float defaulWeight = 0.0f;
    float speed = 1.0f;
    Ref<ck::Volume> Volume;

    void Hit() { _currentWeight = hitWeight; }
    float CurrentWeight() const { return _currentWeight; }
    void Update() override;

  private:
    friend class CallVolumeControllerHit;
    float _currentWeight = 0.0f;
};

// Reaches the scene's VolumeController from places that cannot reference it (templates).
class CallVolumeControllerHit : public Component {
  public:
    void Start() override;
    void Hit();

  private:
    Ref<VolumeController> _controller;
};

// On touching an enemy: an explosion at the contact point that pushes the bodies around it
// and frees everything within the radius from its parent.
class ExplodeEnemy : public Component, public ContactListener {
  public:
    float force = 10.0f;
    float radius = 5.0f;
    float upwardsModifier = 1.0f;
    // Editor-set; nothing reads them.
    float timeToSelfDestruct = 5.0f;
    float addRandomTime = 3.0f;
    framework::WiredEventVector3 onCollideWithEnemy;

    void DoExplode(const Vector3& position);
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace ck::rocket::demos
