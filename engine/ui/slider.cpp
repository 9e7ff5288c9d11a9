/*
 * Keeps one number inside a range and shows it by moving anchors or an image's fill amount.
 * Presses and drags become a 0..1 position, then a value; that path and the public setters meet in
 * Set, which stores the value, redraws and, if asked, notifies. Value() clamps again on reading,
 * because the field can also be written directly.
 */
#include "engine/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/scalar.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/rect_transform_utility.hpp"

namespace ck {

// The bounds are ordered first, so minValue 10 with maxValue 0 still clamps to 0..10. NaN becomes
// the lower bound: stored as it is, it would never equal itself and Set would see a change on
// every call.
float Slider::Clamped(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v))
        v = lo;
    v = Clamp(v, lo, hi);
    return wholeNumbers ? Round(v) : v;
}

void Slider::Set(float v, bool notify) {
    const float next = Clamped(v);
    // The raw field is compared, not Value(), so a field written out of range is corrected and
    // reported even if it already read as the clamped number.
    if (value == next)
        return;
    // Stored before the redraw and the event, so a listener reading Value() gets the new number
    // and one setting the same value again stops at the check above.
    value = next;
    UpdateVisuals();
    if (notify)
        onValueChanged.Invoke(next);
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::NormalizedValue() const {
    if (Approximately(minValue, maxValue))
        return 0.0f;
    return InverseLerp(minValue, maxValue, Value());
}

void Slider::SetNormalizedValue(float n) {
    SetValue(ck::Lerp(minValue, maxValue, n));
}

void Slider::SetMinValue(float v) {
    if (minValue == v)
        return;
    minValue = v;
    Set(value, true);
    // Set returns early when the value still fits, yet its relative place has moved: with maxValue
    // 10, value 5 goes from 0.5 to 0.375 when minValue changes from 0 to 2.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (maxValue == v)
        return;
    maxValue = v;
    Set(value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    if (wholeNumbers == on)
        return;
    wholeNumbers = on;
    Set(value, true);
    UpdateVisuals();
}

int Slider::Axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft
               ? 0
               : 1;
}

bool Slider::Reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    const int axis = Axis();
    if (RectTransform* fill = fillRect.TryGet()) {
        Image* image = fill->GetComponent<Image>();
        if (image && image->type == ImageType::Filled) {
            image->SetFillAmount(n);
        } else {
            // The fill spans the slider across its axis and up to the value along it.
            Vector2 lo(0.0f), hi(1.0f);
            // At n = 0.25 a reversed fill spans 0.75..1 along the axis, a forward one 0..0.25.
            if (Reversed())
                lo[axis] = 1.0f - n;
            else
                hi[axis] = n;
            fill->anchorMin = lo;
            fill->anchorMax = hi;
            fill->ApplyLayout();
        }
    }
    if (RectTransform* handle = handleRect.TryGet()) {
        Vector2 lo(0.0f), hi(1.0f);
        // Equal anchors pin the handle to one point along the axis; across it they stay 0 and 1.
        lo[axis] = hi[axis] = Reversed() ? 1.0f - n : n;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
        handle->ApplyLayout();
    }
}

void Slider::SetFromPointer(const PointerEventData& eventData) {
    // The value runs along the area the fill (or handle) moves in.
    RectTransform* area = nullptr;
    if (RectTransform* fill = fillRect.TryGet())
        area = fill->Parent();
    if (!area) {
        if (RectTransform* handle = handleRect.TryGet())
            area = handle->Parent();
    }
    if (!area)
        area = GetComponent<RectTransform>();
    if (!area)
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *area, eventData.position, eventData.pressEventCamera.TryGet(), local)) {
        return;
    }
    const Rect r = area->GetRect();
    const int axis = Axis();
    const float size = axis == 0 ? r.width : r.height;
    if (size <= 0)
        return;
    // With the area's left edge at -100, width 200 and local x -50, n is 0.25, or 0.75 after
    // reversing. Clamping holds a drag past either end at that end.
    float n = Clamp01((local[axis] - r.Min()[axis]) / size);
    SetNormalizedValue(Reversed() ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (IsInteractable() && eventData.button == PointerButton::Left)
        SetFromPointer(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (IsInteractable() && eventData.button == PointerButton::Left)
        SetFromPointer(eventData);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Assigned directly rather than through Set, so enabling a slider whose field is out of range
    // raises no event.
    value = Clamped(value);
    UpdateVisuals();
}

// The numbers repeat the enum's values, so a change to either must be made in both.
CK_REGISTER_ENUM(SliderDirection, "Engine.SliderDirection",
                 {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});

CK_REGISTER_RECORD(SliderEvent, "Engine.SliderEvent") {}

CK_REGISTER_TYPE(Slider, "Engine.Slider") {
    type.Base<Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Operation("SetValue", &Slider::SetValue)
        .Operation("SetNormalizedValue", &Slider::SetNormalizedValue)
        .Operation("SetMinValue", &Slider::SetMinValue)
        .Operation("SetMaxValue", &Slider::SetMaxValue);
}

}  // namespace ck
