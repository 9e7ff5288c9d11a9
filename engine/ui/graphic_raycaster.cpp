/*
 * Keeps enabled raycasters listed in the shared UiWorld and answers a raycast by asking that
 * world, passing the raycaster itself to say whose graphics are wanted.
 */
#include "engine/ui/graphic_raycaster.hpp"

#include "engine/core/type_registry.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/ui_world.hpp"

namespace ck {

Canvas* GraphicRaycaster::GetCanvas() const {
    return GetComponent<Canvas>();
}

std::vector<RaycastResult> GraphicRaycaster::Raycast(const Vector2& screenPoint) const {
    return UiWorld::Get().Raycast(screenPoint, this);
}

void GraphicRaycaster::OnEnable() {
    UiWorld::Get().raycasters.Add(this);
    // The result is not used; the call is made for its effect alone.
    EventSystem::Get();
}

void GraphicRaycaster::OnDisable() {
    // Undoes the Add in OnEnable; the two must stay paired.
    UiWorld::Get().raycasters.Remove(this);
}

CK_REGISTER_TYPE(GraphicRaycaster, "Engine.GraphicRaycaster") {
    type.Base<Component>()
        .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics)
        .Requires<Canvas>();
}

}  // namespace ck
