#pragma once
// Flies a built rocket: after Launch it pushes the body along its bottom segment's up axis,
// spins it about that axis and undocks the bottom segment every `segmentWorkTime` seconds,
// until `notBurningSegmentsAmount` segments are left.
#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::rocket::builder {

class Rocket;

class RocketFlyBurnRateSegments : public Component {
  public:
    // Thrust along the bottom segment's up axis, applied on every physics tick.
    float engineForce = 10.0f;
    // Spinning torque about the same axis.
    float turbulentForce = 100.0f;
    // Seconds each segment burns before it is undocked.
    float segmentWorkTime = 0.3f;
    // Segments that stay on the rocket when the burn ends.
    int notBurningSegmentsAmount = 0;
    // Optional effect cloned where an undocked segment was.
    Ref<Entity> destroySegmentPrefab;
    // Raised once, when the burn ends.
    framework::WiredEvent<> onBurnAllSegments;

    void Launch();
    bool CanMove() const { return _canMove; }
    const Vector3& ForceDirection() const { return _forceDirection; }

    void FixedUpdate() override;

  private:
    Routine UndockSegment();
    int RecordCount() const;
    void RefreshForceDirection();

    Ref<Rigidbody> _rigidbody;
    bool _canMove = false;
    Vector3 _forceDirection{0.0f, 1.0f, 0.0f};
    Ref<Rocket> _rocket;
    // Index 0 of the model while it has records; the flag says whether there is one.
    bool _hasCurrentRecord = false;
};

}  // namespace ck::rocket::builder
