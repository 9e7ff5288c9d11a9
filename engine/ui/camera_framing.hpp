#pragma once
// CameraFraming: keeps a box of the world in view whatever the screen's shape, in the part of
// the screen that the UI leaves free. A scene laid out for a phone held upright keeps its
// look there; on a wider or taller screen the camera steps back along its view (a perspective
// camera) or widens its view (an orthographic one) just as far as the box needs, and never
// comes closer than it was placed.
//
// `above` and `below` are UI elements (a header, a row of buttons) whose inner edges bound
// the free band; unset, the band reaches the screen's edge. The camera's own pose and size
// are read each frame, so whatever else moves it keeps doing so.
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"

namespace ck {

class Camera;
class RectTransform;

class CameraFraming final : public Component {
  public:
    // The camera to move; unset, the one on this entity.
    Ref<Camera> camera;
    // The box to keep in view, in world space.
    Vector3 boundsCenter{0.0f};
    Vector3 boundsSize{1.0f};
    // UI elements bounding the free band from above and from below.
    Ref<RectTransform> above;
    Ref<RectTransform> below;
    // Screen pixels kept free between the box and the band's edges.
    float margin = 8.0f;

    void LateUpdate() override;

    // How far the camera stands back from where it was placed (perspective), or how much its
    // orthographic size was widened.
    float Applied() const { return _applied; }

  private:
    float _applied = 0.0f;
};

}  // namespace ck
