#pragma once
// The on-screen joystick's state: a body (background) and a handle (knob) inside a screen
// element that takes the presses. The attribute turns the pointer callbacks it receives into
// wired events; PointerDownAction, DragAction and PointerUpAction (wired to them) move the
// handle and publish `horizontal` and `vertical`.
//
// One finger owns the joystick from its press until it lifts: presses, drags and releases of
// other pointers are ignored, so a second finger on the stick changes nothing. A touch the
// platform cancels (focus lost, the app sent to the background) arrives as that finger's
// release; a joystick disabled while held announces the release itself. Either way the
// wired PointerUpAction puts the values back to 0, so a stick never stays pushed.
#include <cstdint>

#include "engine/core/object.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/pointer_event_data.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::input {

enum class JoystickPosition : std::int32_t { Fixed = 0, Floating = 1 };

class JoystickAttribute : public framework::BaseAttribute,
                          public IPointerDownHandler,
                          public IDragHandler,
                          public IPointerUpHandler {
  public:
    // Pointer id of nobody.
    static constexpr int kNoPointer = -1000;

    float horizontal = 0.0f;
    float vertical = 0.0f;
    Ref<ck::RectTransform> body;
    Ref<ck::RectTransform> handler;
    JoystickPosition joystickPosition = JoystickPosition::Fixed;
    framework::WiredEvent<> onPointerDown;
    framework::WiredEvent<> onDrag;
    framework::WiredEvent<> onPointerUp;

    // Taken on the first frame, or at the first press if that comes earlier.
    ck::Camera* CanvasCamera() const { return _canvasCamera.TryGet(); }
    ck::Canvas* RootCanvas() const { return _rootCanvas.TryGet(); }
    ck::RectTransform* RectTransform() const { return _rectTransform.TryGet(); }
    const ck::PointerEventData& PointerEventData() const { return _pointerEventData; }
    float Radius() const { return _radius; }

    // The pointer that holds the joystick, or kNoPointer.
    int OwnerPointer() const { return _ownerPointer; }
    bool IsHeld() const { return _ownerPointer != kNoPointer; }

    // The last pointer's screen position in the plane of the attribute's own rectangle, in
    // its local coordinates; (0, 0) when it cannot be converted.
    Vector2 PointerLocalPosition();

    void Start() override { TakeLayout(); }
    void OnDisable() override;

    void OnPointerDown(ck::PointerEventData& eventData) override;
    void OnDrag(ck::PointerEventData& eventData) override;
    void OnPointerUp(ck::PointerEventData& eventData) override;

  private:
    void TakeLayout();
    void EnsureLayout() {
        if (!_layoutTaken)
            TakeLayout();
    }

    Ref<ck::Camera> _canvasCamera;
    Ref<ck::Canvas> _rootCanvas;
    Ref<ck::RectTransform> _rectTransform;
    ck::PointerEventData _pointerEventData;
    float _radius = 0.0f;
    bool _layoutTaken = false;
    int _ownerPointer = kNoPointer;
};

}  // namespace ck::input
