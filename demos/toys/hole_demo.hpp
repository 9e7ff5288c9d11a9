#pragma once
// The tap-to-grow hole demo. GameController puts a hole where a tap meets nothing and lets
// a press on an existing hole (tagged "Attractor") grow it again; each Holes grows by
// `speed` per frame while pressed and shrinks by as much otherwise, until it is gone.
// Growth is per frame, not per second.
#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/math/types.hpp"

namespace ck::demos {

class GameController : public Component {
  public:
    Ref<Entity> hole;
    Vector3 currentTapPosition{0.0f};
    bool isTapping = false;

    void Update() override;
};

class Holes : public Component {
  public:
    float speed = 0.001f;
    bool isTapping = true;

    void HoleTapDown() { isTapping = true; }
    void Update() override;
};

}  // namespace ck::demos
