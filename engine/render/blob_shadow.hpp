#pragma once
// A cheap stand-in for a real shadow: a soft dark disc on the ground under the entity,
// smaller and fainter the higher the entity is above the ground. For scenes with many
// small movers, or machines that turn the shadow map off.
#include "engine/render/renderer.hpp"

namespace ck {

class BlobShadow final : public Renderer {
  public:
    // World height of the ground the disc lies on.
    float groundHeight = 0.0f;
    // The disc's diameter when the entity stands on the ground.
    float size = 1.0f;
    float opacity = 0.45f;
    // Above the ground by this much, the disc has faded out (and shrunk to half).
    float fadeHeight = 4.0f;

    // Where the disc lies, its diameter and its opacity now (opacity 0: nothing drawn).
    Vector3 DiscCenter() const;
    float DiscSize() const;
    float DiscOpacity() const;

    Bounds WorldBounds() const override;
};

}  // namespace ck
