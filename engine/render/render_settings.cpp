/*
 * Forwards the scene-wide look to the settings held by the current RenderWorld. The static
 * RenderSettings functions read or write one value at a time, while SceneRenderSettings copies its
 * own fields over in one go. No value is cached here, so a change made either way shows at the
 * next read.
 */
#include "engine/render/render_settings.hpp"

#include "engine/core/type_registry.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_world.hpp"

namespace ck {
namespace {
RenderSettingsState& State() {
    return RenderWorld::Get().settings;
}
}  // namespace

// The state's reference is not typed as a Material, so the cast checks it: no object, or one of
// another type, gives null.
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

// Overwrites all six values, so of two such components the one enabled last wins. They are copies:
// changing a field later has no effect until Apply runs again.
void SceneRenderSettings::Apply() {
    RenderSettingsState& s = State();
    s.skybox = RefBase(skybox.TryGet());
    s.ambientLight = ambientLight;
    s.ambientIntensity = ambientIntensity;
    s.fog = fog;
    s.fogColor = fogColor;
    s.fogDensity = fogDensity;
}

CK_REGISTER_TYPE(SceneRenderSettings, "Engine.SceneRenderSettings") {
    type.Base<Component>()
        .Field("skybox", &SceneRenderSettings::skybox)
        .Field("ambientLight", &SceneRenderSettings::ambientLight)
        .Field("ambientIntensity", &SceneRenderSettings::ambientIntensity)
        .Field("fog", &SceneRenderSettings::fog)
        .Field("fogColor", &SceneRenderSettings::fogColor)
        .Field("fogDensity", &SceneRenderSettings::fogDensity)
        .Operation("Apply", &SceneRenderSettings::Apply);
}

}  // namespace ck
