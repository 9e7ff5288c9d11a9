#pragma once
// Scene glue of the bicycle park: the ragdoll thrown on a crash, skid marks that fade, the
// camera that follows, the stars to collect and the HUD.
#include "engine/anim/ragdoll.hpp"
#include "engine/core/entity.hpp"
#include "engine/physics/contact_listener.hpp"
#include "engine/ui/text.hpp"
#include "framework/events/wired_event.hpp"
#include "games/bicycle/physics/bicycle_attributes.hpp"
#include "games/bicycle/rider/biker_actions.hpp"

namespace ck::bicycle::helpers {

class BikeFollowCamera;

// On a crash: clones the ragdoll at the rider, copies the rider's pose onto it through
// `createRagdollAction`, hides the rider and throws the ragdoll along with the bicycle.
class RagdollSpawner : public Component {
  public:
    Ref<Entity> ragdollPrefab;
    Ref<CreateRagdollAction> createRagdollAction;
    Ref<BicycleAttribute> bicycleAttribute;
    Ref<Entity> biker;
    Ref<BikeFollowCamera> followCamera;
    float throwUp = 2.5f;  // m/s added upward
    framework::WiredEvent<> onSpawn;

    void Spawn();
    const Ref<Entity>& Spawned() const { return spawned_; }

  private:
    Ref<Entity> spawned_;
};

// Shrinks flat over `fadeTime` seconds before `lifetime` ends, then goes.
class SkidMarkFade : public Component {
  public:
    float lifetime = 5.0f;
    float fadeTime = 1.5f;

    void Start() override;
    void Update() override;

  private:
    float age_ = 0.0f;
    Vector3 scale_{1.0f};
};

// Keeps `offset` from the target (world axes, so the view never turns), looking at it.
class BikeFollowCamera : public Component {
  public:
    Ref<Transform> target;
    Vector3 offset{0.0f, 7.0f, 9.0f};
    float lookHeight = 0.8f;
    float smoothing = 5.0f;

    void SetTarget(const Ref<Transform>& value) { target = value; }
    void Snap();
    void LateUpdate() override;
};

// A star to ride through: spins, and is collected by the first body that touches it.
class ParkStar : public Component, public ContactListener {
  public:
    float spinSpeed = 120.0f;  // degrees a second
    framework::WiredEvent<> onCollect;

    void Update() override;
    void OnTriggerEnter(Collider& other) override;
};

// Speed (warming from white to orange as it rises), stars, the big message of the moment
// (it pops in), the landing after a jump, and the restart button beating after a crash.
class ParkHud : public Component {
  public:
    Ref<BicycleAttribute> bicycleAttribute;
    Ref<WheelsAttribute> wheelsAttribute;
    Ref<Text> speedText;
    Ref<Text> starsText;
    Ref<Text> messageText;
    Ref<Transform> restartButton;
    int totalStars = 0;
    float messageTime = 1.2f;
    // Seconds with both wheels off the ground that make a touchdown a landing.
    float minimumAirTime = 0.35f;
    float fastSpeed = 45.0f;  // km/h at which the speed reads fully orange
    framework::WiredEvent<> onLanding;

    void AddStar();
    void ShowCrash();
    void ShowLanding();
    void ShowMessage(const std::string& text);
    int Stars() const { return stars_; }
    // Seconds the last jump lasted (0 before the first).
    float LastAirTime() const { return lastAirTime_; }

    void Start() override;
    void FixedUpdate() override;
    void Update() override;

  private:
    void RefreshStars();
    int stars_ = 0;
    float messageLeft_ = 0.0f;
    float pop_ = 0.0f;
    float airTime_ = 0.0f;
    float lastAirTime_ = 0.0f;
    float crashTime_ = 0.0f;
    Vector3 messageScale_{1.0f};
    Vector3 buttonScale_{1.0f};
    bool crashed_ = false;
};

}  // namespace ck::bicycle::helpers
