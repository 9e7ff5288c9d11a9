/*
 * Animates a punch on an entity's local pose, fits an orthographic camera to the screen and writes
 * a health pool's numbers into a text. The punch is a routine resumed once per frame, the camera
 * is refitted in every LateUpdate, and the label changes only when UpdateText is called.
 */
#include "games/match3/fx/fx_helpers.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/render/render_world.hpp"

namespace ck::match3 {

void PunchAction::Awake() {
    // Taken once here and not per punch, so a punch that interrupts another does not mistake a
    // half-swollen scale for the resting one.
    _restScale = GetTransform().LocalScale();
    _restPosition = GetTransform().LocalPosition();
}

void PunchAction::Punch() {
    // Two routines at once would both write the transform, so the running one is stopped first.
    if (_routine)
        StopRoutine(_routine);
    _routine = StartRoutine(Play());
}

Routine PunchAction::Play() {
    Transform& t = GetTransform();
    // With a duration of 0 or less the body never runs, which also avoids the division by it.
    for (float elapsed = 0.0f; elapsed < duration; elapsed += Time::DeltaTime()) {
        // Half a sine wave: 0 at the start, 1 at half the duration, near 0 at the end. A
        // scaleAmount of 0.2 peaks at 1.2 times the resting scale.
        const float k = std::sin(glm::pi<float>() * elapsed / duration);
        t.SetLocalScale(_restScale * (1.0f + scaleAmount * k));
        t.SetLocalPosition(_restPosition + moveOffset * k);
        co_await NextFrame{};
    }
    // Frames seldom land exactly on the duration, so the resting pose is written outright.
    t.SetLocalScale(_restScale);
    t.SetLocalPosition(_restPosition);
    _routine = {};
}

void OrthoFit::LateUpdate() {
    Camera* camera = GetComponent<Camera>();
    const RenderWorld& world = RenderWorld::Get();
    if (!camera || world.screenWidth <= 0 || world.screenHeight <= 0)
        return;
    const float aspect =
        static_cast<float>(world.screenWidth) / static_cast<float>(world.screenHeight);
    // orthographicSize is half the visible height, and half the width is that times aspect. For 9
    // by 16 units at aspect 0.5 this takes max(8, 9) = 9, showing 18 by 9.
    camera->orthographicSize = std::max(minHeight * 0.5f, minWidth * 0.5f / aspect);
}

void HealthLabel::UpdateText() {
    const HealthAttribute& h = *healthAttribute;
    text->SetText(fmt::format("{} / {}", static_cast<int>(std::ceil(h.currentHealth)),
                              static_cast<int>(std::ceil(h.maxHealth))));
}

CK_REGISTER_TYPE(EntitySwitch, "Casualkit.Match3.EntitySwitch") {
    type.Base<Component>()
        .Field("target", &EntitySwitch::target)
        .Operation("Activate", &EntitySwitch::Activate)
        .Operation("Deactivate", &EntitySwitch::Deactivate);
}

CK_REGISTER_TYPE(PunchAction, "Casualkit.Match3.PunchAction") {
    type.Base<Component>()
        .Field("scaleAmount", &PunchAction::scaleAmount)
        .Field("moveOffset", &PunchAction::moveOffset)
        .Field("duration", &PunchAction::duration)
        .Operation("Punch", &PunchAction::Punch);
}

CK_REGISTER_TYPE(OrthoFit, "Casualkit.Match3.OrthoFit") {
    type.Base<Component>()
        .Field("minWidth", &OrthoFit::minWidth)
        .Field("minHeight", &OrthoFit::minHeight);
}

CK_REGISTER_TYPE(HealthLabel, "Casualkit.Match3.HealthLabel") {
    type.Base<Component>()
        .Field("healthAttribute", &HealthLabel::healthAttribute)
        .Field("text", &HealthLabel::text)
        .Operation("UpdateText", &HealthLabel::UpdateText);
}

}  // namespace ck::match3
