/*
 * Brightens a material's emission and lets it decay to the value read before the first flash.
 * Flash starts the countdown in left_ and Update runs it down. Both write through Set, as does
 * OnDisable when it cuts a flash short.
 */
#include "engine/juice/hit_flash.hpp"

#include <algorithm>

#include "engine/core/entity.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/shader.hpp"

namespace ck {
namespace {
int EmissionId() {
    static const int id = Shader::PropertyToID("_EmissionColor");
    return id;
}
}  // namespace

void HitFlash::Flash() {
    if (!material_) {
        auto* renderer = GetComponent<Renderer>();
        ck::Material* m = renderer ? renderer->Material() : nullptr;
        if (!m)
            return;
        // Read once and kept: a second Flash during a fade would otherwise take the half-lit
        // emission for the resting one.
        material_ = m;
        hadEmission_ = m->HasProperty(EmissionId());
        restEmission_ = hadEmission_ ? m->GetColor(EmissionId()) : Color{0, 0, 0, 0};
    }
    // The floor keeps left_ above zero, so even a zero duration gets an Update that restores the
    // emission.
    left_ = std::max(duration, 1e-4f);
    Set(1.0f);
}

void HitFlash::Set(float k) {
    ck::Material* m = material_.TryGet();
    if (!m)
        return;
    const float s = std::max(0.0f, intensity) * k;
    m->SetColor(EmissionId(), Color{restEmission_.r + color.r * s, restEmission_.g + color.g * s,
                                    restEmission_.b + color.b * s, restEmission_.a});
}

void HitFlash::Update() {
    if (left_ <= 0.0f)
        return;
    left_ -= unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    if (left_ <= 0.0f) {
        left_ = 0.0f;
        Set(0.0f);
        return;
    }
    const float k = left_ / std::max(duration, 1e-4f);
    // Squared, so the fade drops fastest at first: halfway through, k is 0.5 and a quarter of the
    // boost remains.
    Set(k * k);
}

void HitFlash::OnDisable() {
    if (left_ > 0.0f) {
        left_ = 0.0f;
        Set(0.0f);
    }
}

CK_REGISTER_TYPE(HitFlash, "Engine.HitFlash") {
    type.Base<Component>()
        .Field("color", &HitFlash::color)
        .Field("duration", &HitFlash::duration)
        .Field("intensity", &HitFlash::intensity)
        .Field("unscaledTime", &HitFlash::unscaledTime)
        .Operation("Flash", &HitFlash::Flash);
}

}  // namespace ck
