/*
 * Small scene components that turn ticks, collisions and action calls into visible feedback. The
 * two iterable actions do their work in Iterate, whose result says whether to go on, and the two
 * plain actions do theirs in a single Action call. VolumeHit alone keeps a changing value between
 * frames, the weight that StartAction raises and Ease lowers.
 */
#include "games/rocket/demos/ball_launch_demo.hpp"

#include <cmath>
#include <string>

#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/scalar.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/shader.hpp"
#include "engine/ui/text.hpp"
#include "framework/attributes/common/marker_attributes.hpp"
#include "framework/extensions/entity_attribute_extension.hpp"

namespace ck::rocket::demos {

using framework::EntityAttributeExtension;

bool AddForce::Iterate() {
    Rigidbody& body = *rigidbodyAttribute->GetRigidbody();
    const Vector3 forward = rigidbodyAttribute->GetEntity().GetTransform().Forward();
    // The force is scaled by the tick length: 10 at a tick of 0.02 seconds applies 0.2.
    body.AddForce(forward * force * Time::DeltaTime(), ForceMode::Force);
    return true;
}

int ChangeTrailColorAction::EmissionColor() {
    // Looked up on the first call and kept for later ones.
    static const int id = Shader::PropertyToID("_EmissionColor");
    return id;
}

void ChangeTrailColorAction::Action(const Collision& collision) {
    if (!collision.entity)
        return;
    const Entity& hit = *collision.entity;
    // Both attributes are required, and the colour one is dereferenced below without another
    // check.
    if (!EntityAttributeExtension::HasAttribute<framework::ObstacleAttribute>(hit) ||
        !EntityAttributeExtension::HasAttribute<framework::ColorAttribute>(hit))
        return;
    Color start =
        EntityAttributeExtension::GetAttribute<framework::ColorAttribute>(hit)->GetColor();
    // The end keeps the hue and loses its alpha: (1, 0, 0, 1) gives (1, 0, 0, 0).
    Color end = start;
    end.a = 0.0f;
    trailRenderer->startColor = start;
    trailRenderer->endColor = end;
    onChangeColor.Invoke();
}

void UpdateStarsLeftAmount::Action() {
    amountText->SetText(std::to_string(collectSystem->Collectibles().size()));
}

void VolumeHit::StartAction() {
    // Set before the base call, so whatever that starts already sees the raised weight.
    _currentWeight = hitWeight;
    IterableAction::StartAction();
}

void VolumeHit::Ease() {
    // Covers a share of the remaining distance: with a default of 0, speed 1 and frames of 0.1
    // seconds, 1 becomes 0.9, then 0.81.
    _currentWeight = Lerp(_currentWeight, defaultWeight, Time::DeltaTime() * speed);
    volume->weight = _currentWeight;
}

void VolumeHit::Update() {
    // Runs whether or not the action does, so the weight keeps settling after Iterate has reported
    // the end. Iterate eases as well, so a frame that runs both moves the weight twice.
    Ease();
    Step();
}

bool VolumeHit::Iterate() {
    Ease();
    // Easing by shares only creeps towards the default, so the action ends once the gap is below
    // 0.1 instead of waiting for equality.
    return std::fabs(_currentWeight - defaultWeight) >= 0.1f;
}

CK_REGISTER_TYPE(AddForce, "Rocket.Demos.AddForce") {
    type.Base<framework::IterableFixedUpdateAction>()
        .Field("rigidbodyAttribute", &AddForce::rigidbodyAttribute)
        .Field("force", &AddForce::force);
}

CK_REGISTER_TYPE(ChangeTrailColorAction, "Rocket.Demos.ChangeTrailColorAction") {
    type.Base<framework::BaseAction<Collision>>()
        .Field("trailRenderer", &ChangeTrailColorAction::trailRenderer)
        .Field("onChangeColor", &ChangeTrailColorAction::onChangeColor);
}

CK_REGISTER_TYPE(UpdateStarsLeftAmount, "Rocket.Demos.UpdateStarsLeftAmount") {
    type.Base<framework::BaseAction<>>()
        .Field("collectSystem", &UpdateStarsLeftAmount::collectSystem)
        .Field("amountText", &UpdateStarsLeftAmount::amountText);
}

CK_REGISTER_TYPE(VolumeHit, "Rocket.Demos.VolumeHit") {
    type.Base<framework::IterableAction>()
        .Field("volume", &VolumeHit::volume)
        .Field("hitWeight", &VolumeHit::hitWeight)
        .Field("defaultWeight", &VolumeHit::defaultWeight)
        .Field("speed", &VolumeHit::speed);
}

}  // namespace ck::rocket::demos
