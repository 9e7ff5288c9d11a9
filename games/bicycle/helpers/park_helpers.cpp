/*
 * Holds the park's scene behaviour: the crash spawner swaps the rider for a thrown ragdoll and
 * hands the camera its hips, while the HUD shows speed, stars and messages. The components keep
 * their own timers and meet through references and events, with the entry points meant for wiring
 * registered as operations. Several save an authored scale in Start and multiply it later, so
 * Start has to run before their first Update. In the HUD, crashed_ is the shared switch that
 * silences stars and landings once set.
 */
#include "games/bicycle/helpers/park_helpers.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"
#include "engine/physics/collider.hpp"

namespace ck::bicycle::helpers {

// --- RagdollSpawner ---

void RagdollSpawner::Spawn() {
    // Repeated crash events must not throw a second ragdoll.
    if (spawned_)
        return;
    const Transform& at = biker->GetTransform();
    Entity* doll = Instantiate(*ragdollPrefab, at.Position(), at.Rotation());
    spawned_ = doll;
    // The action needs its target before it runs, and the pose is copied before the launch and
    // before the rider is hidden.
    createRagdollAction->ragDoll = doll;
    createRagdollAction->DoAction();
    // The doll inherits the bicycle's motion: 8 m/s forward with the default throwUp becomes 8
    // forward plus 2.5 up.
    Vector3 velocity = bicycleAttribute->bicycleRigidbody->Velocity() + Vector3(0, throwUp, 0);
    if (auto* ragdoll = doll->GetComponent<Ragdoll>())
        ragdoll->Launch(velocity);
    biker->SetActive(false);
    if (BikeFollowCamera* camera = followCamera.TryGet()) {
        // Without a child at this path the camera simply keeps its old target.
        if (Transform* hips = doll->GetTransform().Find("root/Hips"))
            camera->SetTarget(hips);
    }
    onSpawn.Invoke();
}

// --- SkidMarkFade ---

void SkidMarkFade::Start() {
    // The fade scales this saved value, not the current one, so the shrinking does not compound
    // from frame to frame.
    scale_ = GetTransform().LocalScale();
}

void SkidMarkFade::Update() {
    age_ += Time::DeltaTime();
    if (age_ >= lifetime) {
        Destroy(&GetEntity());
        return;
    }
    // Positive here, since age_ is below lifetime. With the defaults, at age 4.25 left is 0.75 and
    // k is 0.5: length and width are halved while the height stays.
    float left = lifetime - age_;
    if (left < fadeTime && fadeTime > 0.0f) {
        float k = left / fadeTime;
        GetTransform().SetLocalScale({scale_.x * k, scale_.y, scale_.z * k});
    }
}

// --- BikeFollowCamera ---

void BikeFollowCamera::Snap() {
    // Jumps straight to the resting place without easing; SetTarget alone does not move the
    // camera.
    const Transform* t = target.TryGet();
    if (!t)
        return;
    Vector3 aim = t->Position() + Vector3(0, lookHeight, 0);
    GetTransform().SetPosition(t->Position() + offset);
    GetTransform().SetRotation(LookRotation(aim - GetTransform().Position()));
}

void BikeFollowCamera::LateUpdate() {
    const Transform* t = target.TryGet();
    if (!t)
        return;
    // Exponential easing, so the pace does not depend on the frame rate: at 60 frames a second k
    // is about 0.08, and two half steps close the same gap as one whole step.
    float k = 1.0f - std::exp(-smoothing * Time::DeltaTime());
    Vector3 want = t->Position() + offset;
    Vector3 p = GetTransform().Position();
    GetTransform().SetPosition(p + (want - p) * k);
    Vector3 aim = t->Position() + Vector3(0, lookHeight, 0);
    // Aims from the position just set, so it must follow the move. The aim itself is not eased,
    // and the view tilts slightly while the camera lags.
    GetTransform().SetRotation(LookRotation(aim - GetTransform().Position()));
}

// --- ParkStar ---

void ParkStar::Update() {
    // The world axis keeps a tilted star turning about the vertical; 120 degrees a second is one
    // turn in three seconds.
    GetTransform().Rotate(Vector3Up, spinSpeed * Time::DeltaTime(), Space::World);
}

void ParkStar::OnTriggerEnter(Collider& other) {
    // Colliders without a rigidbody, such as fixed scenery, do not collect. The active check stops
    // a second touch from counting the star twice.
    if (!other.AttachedRigidbody() || !GetEntity().ActiveSelf())
        return;
    // Hidden before the event, so listeners already find the star inactive.
    GetEntity().SetActive(false);
    onCollect.Invoke();
}

// --- ParkHud ---

void ParkHud::Start() {
    RefreshStars();
    messageLeft_ = messageTime * 2.0f;  // the authored greeting, then clear
    messageScale_ = messageText->GetTransform().LocalScale();
    if (const Transform* button = restartButton.TryGet())
        buttonScale_ = button->LocalScale();
}

void ParkHud::RefreshStars() {
    starsText->text = fmt::format("{} / {}", stars_, totalStars);
}

void ParkHud::AddStar() {
    // Stars still count after a crash, though ShowMessage then drops the text. The final message
    // needs an exact match with totalStars; one star beyond it reads "+1 STAR" again.
    ++stars_;
    RefreshStars();
    ShowMessage(stars_ == totalStars ? "ALL STARS!" : "+1 STAR");
}

void ParkHud::ShowCrash() {
    if (crashed_)
        return;
    crashed_ = true;
    messageText->text = "CRASH!";
    // Effectively endless: a float this large does not change when an ordinary frame time is
    // subtracted. ShowMessage is bypassed because crashed_ is already set and would block it.
    messageLeft_ = 1e9f;
    pop_ = 1.0f;
}

void ParkHud::ShowLanding() {
    if (!crashed_)
        ShowMessage("NICE LANDING!");
}

void ParkHud::ShowMessage(const std::string& text) {
    if (crashed_)
        return;
    messageText->text = text;
    messageLeft_ = messageTime;
    pop_ = 1.0f;
}

// A touchdown on the wheels after long enough in the air is a landing; the bicycle's own
// contact checks only hear the frame, which a clean landing never puts down.
void ParkHud::FixedUpdate() {
    const WheelsAttribute* wheels = wheelsAttribute.TryGet();
    if (!wheels || crashed_)
        return;
    // One wheel on the ground is enough to end a jump.
    const bool air =
        !wheels->frontWheelCollider->IsGrounded() && !wheels->rearWheelCollider->IsGrounded();
    if (air) {
        airTime_ += Time::DeltaTime();
        return;
    }
    // With the default minimum, 0.4 seconds aloft is a landing and a 0.2 second hop is not; either
    // way the count restarts below.
    if (airTime_ >= minimumAirTime) {
        lastAirTime_ = airTime_;
        ShowLanding();
        onLanding.Invoke();
    }
    airTime_ = 0.0f;
}

void ParkHud::Update() {
    if (const BicycleAttribute* bike = bicycleAttribute.TryGet()) {
        const float kmh = bike->Speed();
        speedText->text = fmt::format("{:.0f} km/h", kmh);
        // Squaring delays the colour: 22.5 km/h of 45 gives 0.5, only a quarter of the way to
        // orange. A fastSpeed of zero keeps the text white instead of dividing by it.
        const float warm = fastSpeed > 0.0f ? std::clamp(kmh / fastSpeed, 0.0f, 1.0f) : 0.0f;
        speedText->color = Lerp(Color::white, Color{1.0f, 0.55f, 0.12f, 1.0f}, warm * warm);
    }
    // Once the timer has run out this block is skipped, so the text is cleared a single time.
    if (messageLeft_ > 0.0f) {
        messageLeft_ -= Time::DeltaTime();
        if (messageLeft_ <= 0.0f)
            messageText->text = "";
    }
    // The message pops in a fifth bigger and settles within a quarter of a second.
    pop_ = std::max(0.0f, pop_ - Time::DeltaTime() * 4.0f);
    messageText->GetTransform().SetLocalScale(messageScale_ * (1.0f + 0.2f * pop_ * pop_));
    // After a crash the restart button beats, twice a second, until the park reloads.
    if (Transform* button = restartButton.TryGet()) {
        if (crashed_) {
            // Unscaled time keeps the button beating even if game time is slowed or stopped. The
            // absolute value folds one sine cycle a second into two beats, each peaking at 1.12
            // times the saved scale.
            crashTime_ += Time::UnscaledDeltaTime();
            const float beat = std::abs(std::sin(crashTime_ * 3.14159f * 2.0f));
            button->SetLocalScale(buttonScale_ * (1.0f + 0.12f * beat));
        }
    }
}

CK_REGISTER_TYPE(RagdollSpawner, "Casualkit.Bicycle.RagdollSpawner") {
    type.Base<Component>()
        .Field("ragdollPrefab", &RagdollSpawner::ragdollPrefab)
        .Field("createRagdollAction", &RagdollSpawner::createRagdollAction)
        .Field("bicycleAttribute", &RagdollSpawner::bicycleAttribute)
        .Field("biker", &RagdollSpawner::biker)
        .Field("followCamera", &RagdollSpawner::followCamera)
        .Field("throwUp", &RagdollSpawner::throwUp)
        .Field("onSpawn", &RagdollSpawner::onSpawn)
        .Operation("Spawn", &RagdollSpawner::Spawn);
}

CK_REGISTER_TYPE(SkidMarkFade, "Casualkit.Bicycle.SkidMarkFade") {
    type.Base<Component>()
        .Field("lifetime", &SkidMarkFade::lifetime)
        .Field("fadeTime", &SkidMarkFade::fadeTime);
}

CK_REGISTER_TYPE(BikeFollowCamera, "Casualkit.Bicycle.BikeFollowCamera") {
    type.Base<Component>()
        .Field("target", &BikeFollowCamera::target)
        .Field("offset", &BikeFollowCamera::offset)
        .Field("lookHeight", &BikeFollowCamera::lookHeight)
        .Field("smoothing", &BikeFollowCamera::smoothing)
        .Operation("Snap", &BikeFollowCamera::Snap);
}

CK_REGISTER_TYPE(ParkStar, "Casualkit.Bicycle.ParkStar") {
    type.Base<Component>()
        .Field("spinSpeed", &ParkStar::spinSpeed)
        .Field("onCollect", &ParkStar::onCollect);
}

CK_REGISTER_TYPE(ParkHud, "Casualkit.Bicycle.ParkHud") {
    type.Base<Component>()
        .Field("bicycleAttribute", &ParkHud::bicycleAttribute)
        .Field("wheelsAttribute", &ParkHud::wheelsAttribute)
        .Field("speedText", &ParkHud::speedText)
        .Field("starsText", &ParkHud::starsText)
        .Field("messageText", &ParkHud::messageText)
        .Field("restartButton", &ParkHud::restartButton)
        .Field("totalStars", &ParkHud::totalStars)
        .Field("messageTime", &ParkHud::messageTime)
        .Field("minimumAirTime", &ParkHud::minimumAirTime)
        .Field("fastSpeed", &ParkHud::fastSpeed)
        .Field("onLanding", &ParkHud::onLanding)
        .Operation("AddStar", &ParkHud::AddStar)
        .Operation("ShowCrash", &ParkHud::ShowCrash)
        .Operation("ShowLanding", &ParkHud::ShowLanding);
}

}  // namespace ck::bicycle::helpers
