/*
 * Keeps the scene's look in one shared RenderSettingsState, held by the current engine's
 * RenderWorld. The static accessors go straight to that state, so a change is seen by the next
 * reader and two engines do not share values. SceneRenderSettings carries its own copy of the
 * values and pushes them into the same state when it is enabled, so the last writer wins.
 */
#include "engine/render/render_settings.hpp"

#include <algorithm>

#include "engine/core/type_registry.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_world.hpp"

namespace ck {
namespace {
// Looks the state up again on each call, so the accessors follow a change of current engine; a
// kept reference would go on pointing at the old one.
RenderSettingsState& State() {
    return RenderWorld::Get().settings;
}
}  // namespace

// Gives nullptr when the reference yields no object or one that is not a Material.
Material* RenderSettings::Skybox() {
    return dynamic_cast<Material*>(State().skybox.GetObject());
}
void RenderSettings::SetSkybox(Material* material) {
    State().skybox = RefBase(material);
}
Color RenderSettings::AmbientLight() {
    return State().ambientLight;
}
void RenderSettings::SetAmbientLight(const Color& color) {
    State().ambientLight = color;
}
float RenderSettings::AmbientIntensity() {
    return State().ambientIntensity;
}
void RenderSettings::SetAmbientIntensity(float intensity) {
    State().ambientIntensity = intensity;
}
bool RenderSettings::Fog() {
    return State().fog;
}
void RenderSettings::SetFog(bool on) {
    State().fog = on;
}
Color RenderSettings::FogColor() {
    return State().fogColor;
}
void RenderSettings::SetFogColor(const Color& color) {
    State().fogColor = color;
}
float RenderSettings::FogDensity() {
    return State().fogDensity;
}
void RenderSettings::SetFogDensity(float density) {
    State().fogDensity = density;
}

float RenderSettings::ShadowDistance() {
    return State().shadowDistance;
}
void RenderSettings::SetShadowDistance(float distance) {
    // With 0 as the first argument, a NaN distance also ends up as 0, because std::max returns its
    // first argument when the comparison fails.
    State().shadowDistance = std::max(0.0f, distance);
}
int RenderSettings::ShadowResolution() {
    return State().shadowResolution;
}
void RenderSettings::SetShadowResolution(int pixels) {
    // Only the range is enforced: 100 becomes 128 and 8000 becomes 4096, but 1000 stays 1000.
    State().shadowResolution = std::clamp(pixels, 128, 4096);
}
bool RenderSettings::ShadowsEnabled() {
    return State().shadowsEnabled;
}
void RenderSettings::SetShadowsEnabled(bool on) {
    State().shadowsEnabled = on;
}

// Overwrites the current values without saving them, so disabling the component does not bring the
// earlier look back. shadowsEnabled is left alone, since it belongs to the machine and not to the
// scene.
void SceneRenderSettings::Apply() {
    RenderSettingsState& s = State();
    s.skybox = RefBase(skybox.TryGet());
    s.ambientLight = ambientLight;
    s.ambientIntensity = ambientIntensity;
    s.fog = fog;
    s.fogColor = fogColor;
    s.fogDensity = fogDensity;
    // These two go through the setters so that values from a scene file get the same limits as
    // values set from code.
    RenderSettings::SetShadowDistance(shadowDistance);
    RenderSettings::SetShadowResolution(shadowResolution);
}

CK_REGISTER_TYPE(SceneRenderSettings, "Engine.SceneRenderSettings") {
    type.Base<Component>()
        .Field("skybox", &SceneRenderSettings::skybox)
        .Field("ambientLight", &SceneRenderSettings::ambientLight)
        .Field("ambientIntensity", &SceneRenderSettings::ambientIntensity)
        .Field("fog", &SceneRenderSettings::fog)
        .Field("fogColor", &SceneRenderSettings::fogColor)
        .Field("fogDensity", &SceneRenderSettings::fogDensity)
        .Field("shadowDistance", &SceneRenderSettings::shadowDistance)
        .Field("shadowResolution", &SceneRenderSettings::shadowResolution)
        .Operation("Apply", &SceneRenderSettings::Apply);
}

}  // namespace ck
