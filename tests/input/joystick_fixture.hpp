#pragma once
// A joystick on an overlay canvas, wired as a scene would wire it: the attribute's three
// events to the three pointer actions, plus the wrapper's update action. The joystick's
// area is 600 x 600 pixels around the screen's centre; its body is 200 wide (radius 100).
#include <string>

#include "engine/core/entity.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic_raycaster.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "input/joystick/input.hpp"
#include "input/joystick/joystick_actions.hpp"
#include "input/joystick/joystick_attribute.hpp"

namespace ck::input::test {

struct JoystickRig {
    Canvas* canvas = nullptr;
    JoystickAttribute* joystick = nullptr;
    RectTransform* area = nullptr;
    RectTransform* body = nullptr;
    RectTransform* handle = nullptr;
    PointerDownAction* down = nullptr;
    DragAction* drag = nullptr;
    PointerUpAction* up = nullptr;
    UpdateInputWrapperValuesAction* update = nullptr;

    // The screen point of the joystick area's centre, where its local origin is.
    Vector2 Centre() const { return Vector2(Screen::Width(), Screen::Height()) * 0.5f; }
    // The screen point at `local` from that centre.
    Vector2 At(Vector2 local) const { return Centre() + local; }
    // The screen point of the body's centre.
    Vector2 BodyCentre() const { return At(body->anchoredPosition); }
};

inline RectTransform* MakeRect(Scene& scene, const std::string& name, Transform* parent,
                               Vector2 size, bool image) {
    Entity* e = scene.CreateEntity(name, parent);
    if (image)
        e->AddComponent<Image>();
    auto* rt = e->GetComponent<RectTransform>();
    if (!rt)
        rt = e->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
}

inline JoystickRig MakeJoystick(Scene& scene, JoystickPosition position = JoystickPosition::Fixed) {
    JoystickRig r;
    Entity* canvasEntity = scene.CreateEntity("Canvas");
    r.canvas = canvasEntity->AddComponent<Canvas>();
    canvasEntity->AddComponent<GraphicRaycaster>();
    Canvas::ForceUpdateCanvases();
    r.area = MakeRect(scene, "Joystick", &canvasEntity->GetTransform(), {600, 600}, true);
    r.body = MakeRect(scene, "Body", &r.area->GetTransform(), {200, 200}, true);
    // Body and handle are siblings inside the area, so their anchored positions share its
    // space.
    r.handle = MakeRect(scene, "Handle", &r.area->GetTransform(), {80, 80}, true);
    Entity& e = r.area->GetEntity();
    r.joystick = e.AddComponent<JoystickAttribute>();
    r.joystick->body = r.body;
    r.joystick->handler = r.handle;
    r.joystick->joystickPosition = position;
    r.down = e.AddComponent<PointerDownAction>();
    r.drag = e.AddComponent<DragAction>();
    r.up = e.AddComponent<PointerUpAction>();
    r.update = e.AddComponent<UpdateInputWrapperValuesAction>();
    r.down->joystickAttribute = r.joystick;
    r.drag->joystickAttribute = r.joystick;
    r.up->joystickAttribute = r.joystick;
    r.update->joystickAttribute = r.joystick;
    r.joystick->onPointerDown.AddWiredListener(r.down, "DoAction");
    r.joystick->onDrag.AddWiredListener(r.drag, "DoAction");
    r.joystick->onPointerUp.AddWiredListener(r.up, "DoAction");
    Input::HorizontalOffset = 0.0f;
    Input::VerticalOffset = 0.0f;
    return r;
}

}  // namespace ck::input::test
