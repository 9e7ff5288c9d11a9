#pragma once
// Screen points and UI rectangles. `camera` is the camera the rectangle's canvas is seen
// through: none (nullptr) for a screen-space overlay canvas, whose world space is screen
// pixels.
#include "engine/math/ray.hpp"
#include "engine/math/types.hpp"

namespace ck {

class Camera;
class RectTransform;

class RectTransformUtility {
  public:
    // The point in the rectangle's plane under the screen point. False when the line of
    // sight runs parallel to the plane, or when the plane is behind the camera.
    static bool ScreenPointToWorldPointInRectangle(RectTransform& rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    // The same point in the rectangle's local coordinates (its pivot at the origin).
    static bool ScreenPointToLocalPointInRectangle(RectTransform& rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    // Whether the screen point falls inside the rectangle (edges included).
    static bool RectangleContainsScreenPoint(RectTransform& rect, const Vector2& screenPoint,
                                             const Camera* camera);
    // The line of sight through a screen point: the camera's ray, or straight along +z
    // from the point itself without a camera.
    static Ray ScreenPointToRay(const Camera* camera, const Vector2& screenPoint);
    // A world point's screen position: through the camera, or its x and y without one.
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint);
};

}  // namespace ck
