#pragma once
// The rocket module's art, made in code: each segment shape (tail with fins, wide fuel
// tank, transition cone, thin body, nose cone), the exhaust flame, a burnt husk and the
// collectible star, as a mesh asset that builds its geometry when it loads.
//
//   {"type": "Casualkit.Rocket.RocketPartMesh", "fields": {"part": "Tail"}}
//
// Segments stand on their origin and rise along +y, one unit wide at the tank.
#include <cstdint>
#include <memory>

#include "engine/mesh/mesh.hpp"

namespace ck::rocket::art {

enum class RocketPart : std::int32_t {
    Tail = 0,
    WideTank = 1,
    TransitionCone = 2,
    ThinBody = 3,
    NoseCone = 4,
    Flame = 5,
    BurntHusk = 6,
    Star = 7,
};

// The height of the segment shapes (origin to the next segment's origin).
float RocketPartHeight(RocketPart part);

// Fills `mesh` with the part's geometry.
void BuildRocketPart(RocketPart part, Mesh& mesh);

class RocketPartMesh : public Mesh {
  public:
    RocketPart part = RocketPart::WideTank;

    void OnLoaded() override { BuildRocketPart(part, *this); }
};

}  // namespace ck::rocket::art
