#pragma once
// One-shot actions of the bicycle: its crashed physical state, the crash and landing checks
// wired to its contact event, and recomputing the centre of mass.
#include "framework/attributes/common/contact_attributes.hpp"
#include "framework/bases/base_action.hpp"
#include "games/bicycle/physics/bicycle_attributes.hpp"

namespace ck::bicycle {

// Motors off, low drag, centre of mass moved to the crash marker.
class BicycleCrashAction : public framework::BaseAction<> {
  public:
    Ref<BicycleAttribute> bicycleAttribute;
    Ref<WheelsAttribute> wheelsAttribute;

  protected:
    void Action() override;
};

// Fires once per contact point whose normal lies at least the minimum angle from the
// velocity, when faster than the minimum speed (km/h).
class CheckForCollisionCrashAction : public framework::BaseAction<> {
  public:
    Ref<BicycleAttribute> bicycleAttribute;
    Ref<framework::CollidableAttribute> collidableAttribute;
    float minimumCrashAngle = 130.0f;
    float minimumCrashVelocity = 10.0f;
    framework::WiredEvent<> onCrash;

  protected:
    void Action() override;
};

class CheckForCollisionLandingAction : public framework::BaseAction<> {
  public:
    Ref<BicycleAttribute> bicycleAttribute;
    Ref<framework::CollidableAttribute> collidableAttribute;
    float minimumLandingAngle = 90.0f;
    float minimumLandingVelocity = 10.0f;
    framework::WiredEvent<> onLanding;

  protected:
    void Action() override;
};

class ResetCenterOfMassAction : public framework::BaseAction<> {
  public:
    Ref<BicycleAttribute> bicycleAttribute;

  protected:
    void Action() override;
};

}  // namespace ck::bicycle
