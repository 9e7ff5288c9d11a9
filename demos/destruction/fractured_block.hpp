#pragma once
// FracturedBlock: gives a box-shaped block its broken version, made in code when the block
// is created, so a building needs no authored fracture art. The broken version is an
// inactive child named "Fractured" holding `pieces` convex pieces, each with its renderer,
// collider (a convex mesh for shards, a box for bricks) and rigid body (the block's mass shared by
// volume), laid out at the block's own size and scale. It fills the entity's DestructibleAttribute:
// its `fracturePrefab`, and its renderers, body and collider where those are unset.
//
// Blocks of one size, piece count and variant share the pieces' meshes; the variant is
// chosen from the block's position among `variants`, so neighbouring blocks break
// differently while a scene stays the same from run to run.
#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/box_fracture.hpp"
#include "engine/render/material.hpp"

namespace ck::demos {

class FracturedBlock : public Component {
  public:
    int pieces = 6;
    // Shards collide as convex hulls; bricks as boxes (much cheaper in a big collapse).
    FractureStyle style = FractureStyle::Shards;
    int variants = 4;
    std::int32_t seed = 1;
    // The pieces' material; unset: the block's own renderer's.
    Ref<ck::Material> material;
    // Linear drag of the pieces, so rubble settles.
    float pieceDrag = 0.1f;
    // How much each piece is shrunk toward its centre (hairline cracks between pieces).
    float crack = 0.04f;

    void Awake() override;

    // The broken version made for this block.
    Entity* Fractured() const { return _fractured.TryGet(); }

  private:
    // Hands the broken version and the intact parts to the entity's destructible.
    void Adopt();

    Ref<Entity> _fractured;
};

}  // namespace ck::demos
