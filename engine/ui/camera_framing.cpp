/*
 * Works out how far a camera must retreat, or how much its orthographic size must grow, for the
 * eight corners of a box to project inside a band of the screen. LateUpdate first turns the band's
 * pixel edges, narrowed by EdgeOnScreen for the two UI elements, into viewport terms, then takes
 * the largest need over the corners. What was added last time is kept in _applied and subtracted
 * before measuring, so the result does not build up from frame to frame and shrinks again when
 * less is needed.
 */
#include "engine/ui/camera_framing.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/entity.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/scalar.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"

namespace ck {
namespace {

// The lowest (or highest) screen y of a UI element's corners.
bool EdgeOnScreen(RectTransform& rect, bool lowest, float& out) {
    // Without a canvas above it the element has no screen position; out is then left untouched and
    // the caller keeps its band as it was.
    const Canvas* canvas = rect.GetEntity().GetComponentInParent<Canvas>();
    if (!canvas)
        return false;
    const Camera* eventCamera = canvas->EventCamera();
    bool any = false;
    for (const Vector3& corner : rect.GetWorldCorners()) {
        // An overlay's world space is the screen's pixels.
        const float y = eventCamera ? eventCamera->WorldToScreenPoint(corner).y : corner.y;
        // The first corner is taken whatever out held before, so the caller need not reset it
        // between the two elements.
        if (!any || (lowest ? y < out : y > out))
            out = y;
        any = true;
    }
    return any;
}

}  // namespace

void CameraFraming::LateUpdate() {
    Camera* cam = camera ? camera.TryGet() : GetComponent<Camera>();
    if (!cam)
        return;
    // An empty rectangle would put a zero under the divisions by width and height below.
    const Rect pixels = cam->PixelRect();
    if (pixels.width <= 0.0f || pixels.height <= 0.0f)
        return;
    // The free band in viewport terms, -1..1 across the camera's rectangle.
    float top = pixels.YMax() - margin;
    float bottom = pixels.y + margin;
    float edge = 0.0f;
    // An inactive element does not narrow the band. With a camera 1000 pixels tall at y 0, a
    // margin of 8 and a header whose lowest corner is at 900, top falls from 992 to 892, which
    // gives ndcTop = 2 * 892 / 1000 - 1 = 0.784.
    if (RectTransform* a = above.TryGet();
        a && a->GetEntity().ActiveInHierarchy() && EdgeOnScreen(*a, true, edge))
        top = std::min(top, edge - margin);
    if (RectTransform* b = below.TryGet();
        b && b->GetEntity().ActiveInHierarchy() && EdgeOnScreen(*b, false, edge))
        bottom = std::max(bottom, edge + margin);
    const float ndcTop = 2.0f * (top - pixels.y) / pixels.height - 1.0f;
    const float ndcBottom = 2.0f * (bottom - pixels.y) / pixels.height - 1.0f;
    // The sides have no UI bounds, so one value serves left and right: a width of 400 with a
    // margin of 8 gives 0.96. A margin of half the width or more leaves nothing to fit into, and
    // the return below also keeps the later divisors positive.
    const float ndcSide = 1.0f - 2.0f * margin / pixels.width;
    if (ndcSide <= 0.0f)
        return;

    Transform& t = cam->GetTransform();
    const Quaternion rotation = t.Rotation();
    const Vector3 right = rotation * Vector3(1, 0, 0);
    const Vector3 up = rotation * Vector3(0, 1, 0);
    const Vector3 forward = rotation * Vector3(0, 0, 1);
    const float aspect = cam->Aspect();
    // The absolute value lets a box with a negative size count as the same box with a positive
    // one.
    const Vector3 half = glm::abs(boundsSize) * 0.5f;
    std::array<Vector3, 8> corners;
    // Each bit of i picks the side on one axis: i = 5 (binary 101) is +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        corners[static_cast<std::size_t>(i)] =
            boundsCenter + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                   (i & 4) ? half.z : -half.z);
    }

    if (cam->orthographic) {
        // Where it was placed: the size without what this component added.
        const float placed = cam->orthographicSize - _applied;
        const Vector3 at = t.Position();
        // Starting from the placed size makes it the lower limit: corners can only raise need.
        float need = placed;
        for (const Vector3& c : corners) {
            const Vector3 v = c - at;
            const float x = glm::dot(v, right), y = glm::dot(v, up);
            need = std::max(need, std::fabs(x) / (aspect * ndcSide));
            // A corner above the view axis stays above the middle at any size, so when the band's
            // top is not above the middle no size can bring it in. Such a corner is skipped, which
            // also avoids dividing by zero. The bottom test mirrors this, with two negatives
            // giving a positive size.
            if (y > 0.0f && ndcTop > 0.0f)
                need = std::max(need, y / ndcTop);
            if (y < 0.0f && ndcBottom < 0.0f)
                need = std::max(need, y / ndcBottom);
        }
        const float applied = need - placed;
        // Tiny differences from rounding are not written back. With a placed size of 5 and a need
        // of 7, _applied becomes 2, and the next frame finds 7 - 2 = 5 again.
        if (std::fabs(applied - _applied) > 1e-4f) {
            cam->orthographicSize = need;
            _applied = applied;
        }
        return;
    }

    const float tanHalf = std::tan(cam->fieldOfView * 0.5f * Deg2Rad);
    // Written as a negated comparison so that a NaN field of view is turned away along with zero
    // and negative tangents.
    if (!(tanHalf > 0.0f))
        return;
    // Where it was placed: in front of where it stands by what this component added.
    const Vector3 placed = t.Position() + forward * _applied;
    float back = 0.0f;
    for (const Vector3& c : corners) {
        const Vector3 v = c - placed;
        const float x = glm::dot(v, right), y = glm::dot(v, up), z = glm::dot(v, forward);
        // The depth at which the corner falls inside the band.
        float depth = std::max(cam->nearClipPlane, std::fabs(x) / (tanHalf * aspect * ndcSide));
        // A corner at height y projects to y / (depth * tanHalf), solved here for depth. With
        // tanHalf 0.5, ndcTop 0.8 and y = 2 the depth must be 5; if the corner is only 3 in front
        // of the placed camera, the camera goes back by 2.
        if (y > 0.0f && ndcTop > 0.0f)
            depth = std::max(depth, y / (tanHalf * ndcTop));
        if (y < 0.0f && ndcBottom < 0.0f)
            depth = std::max(depth, y / (tanHalf * ndcBottom));
        back = std::max(back, depth - z);
    }
    if (std::fabs(back - _applied) > 1e-4f) {
        // Position and _applied must change together, since the next frame rebuilds the placed
        // point from both.
        t.SetPosition(placed - forward * back);
        _applied = back;
    }
}

// _applied is not registered; a new component starts with 0 and takes the camera's current pose or
// size as the placed one.
CK_REGISTER_TYPE(CameraFraming, "Engine.CameraFraming") {
    type.Base<Component>()
        .Field("camera", &CameraFraming::camera)
        .Field("boundsCenter", &CameraFraming::boundsCenter)
        .Field("boundsSize", &CameraFraming::boundsSize)
        .Field("above", &CameraFraming::above)
        .Field("below", &CameraFraming::below)
        .Field("margin", &CameraFraming::margin);
}

}  // namespace ck
