/*
 * Maps screen points onto the plane of a UI rectangle and tests them against its shape. The
 * queries build on each other: the containment test asks for a local point, which asks for a world
 * point, which intersects the sight line with the plane. A failure at the lowest step passes up as
 * false and leaves the output argument unwritten. Layout is refreshed at that lowest step, so the
 * steps above it work with current Transforms.
 */
#include "engine/ui/rect_transform_utility.hpp"

#include <cmath>
#include <limits>

#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/rect_transform.hpp"

namespace ck {

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, const Vector2& screenPoint) {
    if (camera)
        return camera->ScreenPointToRay(screenPoint);
    return Ray(Vector3(screenPoint, 0.0f), Vector3(0.0f, 0.0f, 1.0f));
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint) {
    if (camera)
        return Vector2(camera->WorldToScreenPoint(worldPoint));
    return Vector2(worldPoint);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* camera,
                                                              Vector3& worldPoint) {
    // Must come before the position and direction are read, or fields written directly would be
    // tested against an old pose.
    rect.EnsureLayout();
    const Transform& t = rect.GetTransform();
    const Vector3 normal = t.Forward();
    const Ray ray = ScreenPointToRay(camera, screenPoint);
    const float denom = glm::dot(ray.direction, normal);
    // Near zero the ray runs along the plane and the division below would blow up. Only the
    // magnitude is checked, so a rectangle seen from behind still gives a point.
    if (std::fabs(denom) < 1e-6f)
        return false;
    // Distance along the ray to the plane through the pivot. A ray from the origin along +z and a
    // plane at z = 5 facing +z give 5 * 1 / 1 = 5.
    const float distance = glm::dot(t.Position() - ray.origin, normal) / denom;
    if (!std::isfinite(distance))
        return false;
    // Without a camera the sight line has no start; with one, a plane behind the camera is
    // not seen (the ray starts on the near plane, so allow the stretch before it).
    if (camera && distance < -camera->nearClipPlane)
        return false;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* camera,
                                                              Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world))
        return false;
    // The point lies in the rectangle's plane, so its local z is about zero and can be dropped.
    localPoint = Vector2(rect.GetTransform().InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform& rect,
                                                        const Vector2& screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local))
        return false;
    // Both sides are in local space with the pivot at the origin; the inverse transform has
    // already accounted for the element's position, rotation and scale.
    return rect.GetRect().Contains(local);
}

}  // namespace ck
