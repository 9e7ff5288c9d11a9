/*
 * Adds a fixed step to a material's "_Rotation" each frame, starting from the value the material
 * holds when Start runs.
 */
#include "demos/toys/rotate_skybox.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::demos {

void rotateSkybox::Start() {
    rot = mat->GetFloat("_Rotation");
}

void rotateSkybox::Update() {
    // The default speed of 10 adds 1 per frame; the sum is not wrapped.
    rot += speed * 0.1f;
    mat->SetFloat("_Rotation", rot);
}

CK_REGISTER_TYPE(rotateSkybox, "Demos.rotateSkybox") {
    type.Base<Component>()
        .Field("mat", &rotateSkybox::mat)
        .Field("speed", &rotateSkybox::speed)
        .Field("rot", &rotateSkybox::rot);
}

}  // namespace ck::demos
