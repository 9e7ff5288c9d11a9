/*
 * Puts a light in the render world's list while it is enabled, takes it out when disabled, and
 * registers the light's enums and fields by name.
 */
#include "engine/render/light.hpp"

#include "engine/core/type_registry.hpp"
#include "engine/render/render_world.hpp"

namespace ck {

void Light::OnEnable() {
    RenderWorld::Get().lights.Add(this);
}

void Light::OnDisable() {
    RenderWorld::Get().lights.Remove(this);
}

// The numbers repeat the enum values in the header, so the two have to change together.
CK_REGISTER_ENUM(LightType, "Engine.LightType", {{"Spot", 0}, {"Directional", 1}, {"Point", 2}});
CK_REGISTER_ENUM(LightShadows, "Engine.LightShadows", {{"None", 0}, {"Hard", 1}, {"Soft", 2}});

CK_REGISTER_TYPE(Light, "Engine.Light") {
    type.Base<Component>()
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("shadowNormalBias", &Light::shadowNormalBias);
}

}  // namespace ck
