#pragma once
// Small components of the input playground scene.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"
#include "engine/ui/text.hpp"

namespace ck::input {

// Shows Input.GetAxis("Horizontal") and ("Vertical") on a label every frame.
class AxisReadout : public Component {
  public:
    Ref<Text> text;
    void Update() override;
};

// Keeps its entity's x and z within `halfExtents` of `centre` (an arena's walls for
// something moved by its transform), after everything else has moved it.
class KeepInsideArea : public Component {
  public:
    Vector3 centre{0.0f};
    Vector2 halfExtents{4.0f, 4.0f};
    void LateUpdate() override;
};

}  // namespace ck::input
