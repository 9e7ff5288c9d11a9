#pragma once
// Scene-wide look: the sky material (its "_Rotation" turns the sky), ambient light and fog.
// RenderSettings reads and writes the current engine's values; a SceneRenderSettings
// component lets a scene file set them when it is enabled.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/color.hpp"

namespace ck {

class Material;

class RenderSettings {
  public:
    static Material* Skybox();
    static void SetSkybox(Material* material);
    static Color AmbientLight();
    static void SetAmbientLight(const Color& color);
    static float AmbientIntensity();
    static void SetAmbientIntensity(float intensity);
    static bool Fog();
    static void SetFog(bool on);
    static Color FogColor();
    static void SetFogColor(const Color& color);
    static float FogDensity();
    static void SetFogDensity(float density);
    static float ShadowDistance();
    static void SetShadowDistance(float distance);
    // Clamped to [128, 4096].
    static int ShadowResolution();
    static void SetShadowResolution(int pixels);
    static bool ShadowsEnabled();
    static void SetShadowsEnabled(bool on);
};

class SceneRenderSettings final : public Component {
  public:
    Ref<Material> skybox;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    float ambientIntensity = 1.0f;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    float shadowDistance = 40.0f;
    int shadowResolution = 1024;

    // Applies the values to RenderSettings.
    void Apply();
    void OnEnable() override { Apply(); }
};

}  // namespace ck
