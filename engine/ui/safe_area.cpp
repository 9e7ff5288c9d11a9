/*
 * Turns the screen's safe area into anchor fractions on the element's RectTransform, adding that
 * component if it is missing, and zeroes its offsets.
 */
#include "engine/ui/safe_area.hpp"

#include "engine/core/entity.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/rect_transform.hpp"

namespace ck {

void SafeArea::Apply() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt)
        rt = GetEntity().AddComponent<RectTransform>();
    const Vector2 screen = Screen::Size();
    // Both sizes are divisors below, so an empty screen leaves the rectangle as it was.
    if (screen.x <= 0.0f || screen.y <= 0.0f)
        return;
    const Rect safe = Screen::SafeArea();
    // On a screen 1000 wide with a safe area from x 50 to 950, the anchors are 0.05 and 0.95; an
    // unchecked edge stays at 0 or 1.
    const Vector2 lo(left ? safe.x / screen.x : 0.0f, bottom ? safe.y / screen.y : 0.0f);
    const Vector2 hi(right ? safe.XMax() / screen.x : 1.0f, top ? safe.YMax() / screen.y : 1.0f);
    if (rt->anchorMin != lo)
        rt->SetAnchorMin(lo);
    if (rt->anchorMax != hi)
        rt->SetAnchorMax(hi);
    if (rt->anchoredPosition != Vector2(0.0f))
        rt->SetAnchoredPosition(Vector2(0.0f));
    if (rt->sizeDelta != Vector2(0.0f))
        rt->SetSizeDelta(Vector2(0.0f));
}

CK_REGISTER_TYPE(SafeArea, "Engine.SafeArea") {
    type.Base<Component>()
        .Field("top", &SafeArea::top)
        .Field("bottom", &SafeArea::bottom)
        .Field("left", &SafeArea::left)
        .Field("right", &SafeArea::right)
        .Operation("Apply", &SafeArea::Apply);
}

}  // namespace ck
