#pragma once
// Cameras: where the scene is seen from, and the conversions between screen pixels, the
// camera's normalized viewport and the world.
//
// A camera looks along its transform's +z with +y up (left-handed, like the world). Screen
// pixels have their origin at the bottom-left with y up; the viewport rect places the camera
// on the screen in fractions of its size. In the conversions below a point's z is its depth:
// the distance from the camera along its forward axis. Transform scale is ignored.
#include "engine/core/component.hpp"
#include "engine/math/color.hpp"
#include "engine/math/ray.hpp"
#include "engine/math/types.hpp"
#include "engine/render/rect.hpp"

namespace ck {

enum class CameraClearFlags : int { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera final : public Component {
  public:
    bool orthographic = false;
    // Vertical field of view in degrees (perspective).
    float fieldOfView = 60.0f;
    // Half the viewport height in world units (orthographic).
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Normalized viewport rectangle on the screen.
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    // Cameras draw in increasing depth; later ones over earlier ones.
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    std::uint32_t cullingMask = 0xFFFFFFFFu;

    // The enabled camera tagged "MainCamera" on an active entity, the first made when there
    // are several; nullptr when there is none.
    static Camera* Main();
    // Every enabled camera on an active entity, in creation order.
    static const std::vector<Camera*>& AllCameras();

    // The viewport in screen pixels.
    Rect PixelRect() const;
    float PixelWidth() const { return PixelRect().width; }
    float PixelHeight() const { return PixelRect().height; }
    // Width over height of the viewport (1 for an empty viewport).
    float Aspect() const;

    // A ray from the near plane through the screen point (its z is ignored). Perspective
    // rays start on the near plane and spread from the camera's position; orthographic rays
    // all run along the forward axis.
    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    Ray ScreenPointToRay(const Vector2& screenPoint) const {
        return ScreenPointToRay(Vector3(screenPoint, 0.0f));
    }
    Ray ViewportPointToRay(const Vector3& viewportPoint) const;

    // The world point seen at the screen point, z world units in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
    // The screen point (x, y in pixels) of a world point, with z its depth in front of the
    // camera (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewportPoint) const;
    Vector3 WorldToViewportPoint(const Vector3& worldPoint) const;
    Vector3 ScreenToViewportPoint(const Vector3& screenPoint) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewportPoint) const;

    // World to camera space: the camera at the origin looking along +z.
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const;
    // Camera space to clip space with depth -1..1 at the near and far planes (left-handed).
    Matrix4x4 ProjectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    // Camera-space point at depth z under the viewport point v (0..1 on each axis).
    Vector3 ViewportToCameraSpace(const Vector2& v, float z) const;
    Vector3 CameraSpaceToViewport(const Vector3& p) const;
};

}  // namespace ck
