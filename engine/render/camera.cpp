/*
 * Converts points between screen pixels, the viewport (0..1) and the world, and keeps the list of
 * enabled cameras. Conversions chain through these spaces: screen to viewport by PixelRect,
 * viewport to camera space by the lens settings, camera space to world by the transform's rotation
 * and position, and the reverse for the way back. Nothing is cached, so a changed field, transform
 * or screen size shows in the next call. The two private helpers hold the lens formulas, and
 * ProjectionMatrix must agree with them or picking would drift from the picture.
 */
#include "engine/render/camera.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/entity.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/scalar.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/screen.hpp"

namespace ck {
namespace {

// Depths closer to the camera plane than this are treated as this close, so a point level
// with the camera maps far off screen instead of to infinity.
constexpr float kMinDepth = 1e-6f;

}  // namespace

// Searches the enabled cameras on each call, so a changed tag counts at once. The first match in
// list order wins.
Camera* Camera::Main() {
    for (Camera* c : RenderWorld::Get().cameras.Items()) {
        if (c->GetEntity().CompareTag("MainCamera"))
            return c;
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::AllCameras() {
    return RenderWorld::Get().cameras.Items();
}

void Camera::OnEnable() {
    RenderWorld::Get().cameras.Add(this);
}

void Camera::OnDisable() {
    RenderWorld::Get().cameras.Remove(this);
}

Rect Camera::PixelRect() const {
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    float x0 = Clamp01(rect.x), x1 = Clamp01(rect.x + rect.width);
    float y0 = Clamp01(rect.y), y1 = Clamp01(rect.y + rect.height);
    return Rect(x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h);
}

float Camera::Aspect() const {
    Rect r = PixelRect();
    return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

// Maps 0..1 to -1..1 and scales by half the visible extent, which grows with z only in
// perspective. With a 60-degree field of view, aspect 1 and z = 10, v = (1, 0.5) gives about
// (5.77, 0, 10).
Vector3 Camera::ViewportToCameraSpace(const Vector2& v, float z) const {
    const float nx = 2.0f * v.x - 1.0f, ny = 2.0f * v.y - 1.0f;
    const float aspect = Aspect();
    if (orthographic)
        return {nx * orthographicSize * aspect, ny * orthographicSize, z};
    const float t = std::tan(fieldOfView * 0.5f * Deg2Rad);
    return {nx * t * aspect * z, ny * t * z, z};
}

// Inverse of ViewportToCameraSpace. In perspective a negative z makes both half extents negative,
// so points behind the camera come out mirrored about the centre; the negative z returned lets
// callers tell them apart.
Vector3 Camera::CameraSpaceToViewport(const Vector3& p) const {
    const float aspect = Aspect();
    float halfW, halfH;
    if (orthographic) {
        halfW = orthographicSize * aspect;
        halfH = orthographicSize;
    } else {
        // Keeps the sign while moving the depth away from zero; exactly 0 counts as in front. Only
        // the division uses this value, as the result carries the real p.z.
        float z = std::fabs(p.z) < kMinDepth ? (p.z < 0 ? -kMinDepth : kMinDepth) : p.z;
        const float t = std::tan(fieldOfView * 0.5f * Deg2Rad);
        halfW = t * aspect * z;
        halfH = t * z;
    }
    float nx = halfW != 0 ? p.x / halfW : 0.0f;
    float ny = halfH != 0 ? p.y / halfH : 0.0f;
    return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, p.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = PixelRect();
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f,
            r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

// In perspective the direction is taken at depth 1, so multiplying it by nearClipPlane lands on
// the near plane. In orthographic mode the viewport point moves the origin and the direction stays
// the forward axis.
Ray Camera::ViewportPointToRay(const Vector3& v) const {
    const Transform& t = GetTransform();
    const Quaternion rot = t.Rotation();
    const Vector3 pos = t.Position();
    if (orthographic) {
        Vector3 origin = pos + rot * ViewportToCameraSpace(Vector2(v), nearClipPlane);
        return Ray(origin, rot * Vector3(0, 0, 1));
    }
    Vector3 dir = ViewportToCameraSpace(Vector2(v), 1.0f);
    Ray ray(pos + rot * (dir * nearClipPlane), rot * dir);
    return ray;
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * ViewportToCameraSpace(Vector2(v), v.z);
}

// Undoes the position first and the rotation second, the reverse of ViewportToWorldPoint.
Vector3 Camera::WorldToViewportPoint(const Vector3& w) const {
    const Transform& t = GetTransform();
    Vector3 p = glm::inverse(t.Rotation()) * (w - t.Position());
    return CameraSpaceToViewport(p);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Vector3 Camera::WorldToScreenPoint(const Vector3& w) const {
    return ViewportToScreenPoint(WorldToViewportPoint(w));
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    const Transform& t = GetTransform();
    return glm::translate(Matrix4x4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    return glm::inverse(CameraToWorldMatrix());
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * Deg2Rad, aspect, nearClipPlane, farClipPlane);
}

// These numbers repeat the enum values in the header, so both lists have to change together.
CK_REGISTER_ENUM(CameraClearFlags, "Engine.CameraClearFlags",
                 {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});

CK_REGISTER_TYPE(Camera, "Engine.Camera") {
    type.Base<Component>()
        .Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("rect", &Camera::rect)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask);
}

}  // namespace ck
