#pragma once
// A cut gem made when its data asset loads: an outline of `sides` corners (a star when
// starInner > 0), raised to a point toward the viewer (-z) and a shallower one behind, with
// flat facets so light picks out every cut.
#include "engine/mesh/mesh.hpp"

namespace ck::match3 {

class GemMesh : public Mesh {
  public:
    int sides = 6;
    // Inner corners' radius as a fraction of `radius`; 0 for a plain polygon.
    float starInner = 0.0f;
    float radius = 0.5f;
    // Height scale of the outline (a tall diamond above 1).
    float stretchY = 1.0f;
    // Turn of the outline, degrees.
    float angle = 0.0f;
    // How far the front point stands out, and the back one.
    float frontDepth = 0.3f;
    float backDepth = 0.15f;
    // A flat front facet of this fraction of the outline (0: a point).
    float table = 0.45f;

    void OnLoaded() override;
    // Builds the geometry from the fields (sides clamped to 3 ... 24).
    void Generate();
};

}  // namespace ck::match3
