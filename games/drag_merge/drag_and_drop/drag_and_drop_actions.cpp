/*
 * Carries out the steps of a drag on state kept by a DraggableAttribute: its clone, its active
 * flag and its last accepted pointer event. The clone reference stored at creation is what
 * dragging and destroying read later, so creation comes first. Placing links item and slot in both
 * directions itself, since the attributes' own operations change one side only.
 */
#include "games/drag_merge/drag_and_drop/drag_and_drop_actions.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/math/ray.hpp"

namespace ck::drag_merge {

namespace {
// Below this size the dot product of ray direction and plane normal counts as parallel.
constexpr float kParallel = 1e-6f;
}  // namespace

void CreateShadowCloneAction::Action() {
    DraggableAttribute& d = *draggableAttribute;
    Transform& item = d.GetTransform();
    // Under the item's parent, keeping the template's local placement there.
    Entity* clone = Instantiate(*d.shadowClonePrefab, item.Parent(), false);
    d.SetShadowClone(Ref<Entity>(clone));
    const Ref<ShadowCloneAttribute> shadow(clone->GetComponent<ShadowCloneAttribute>());
    shadow->original = draggableAttribute;
    clone->GetTransform().SetPosition(item.Position() + d.shadowCloneOffset);
}

void DestroyShadowCloneAction::Action() {
    Destroy(draggableAttribute->ShadowClone());
}

void DragAction::Action() {
    DraggableAttribute& d = *draggableAttribute;
    if (!d.active)
        return;
    Camera& camera = *d.MainCamera();
    // The live pointer position is used, not the one stored with the last event.
    const Ray ray = camera.ScreenPointToRay(d.CurrentPointerPosition());
    Transform& item = d.GetTransform();
    _planeNormal = d.dragPlaneOrientation == DragPlaneOrientation::Object
                       ? item.Forward()
                       : camera.GetTransform().Forward();
    const Vector3 p = item.Position();
    const float denominator = glm::dot(ray.direction, _planeNormal);
    // The ray runs along the plane. Rounding keeps a ray meant to be parallel from giving an
    // exact 0, and dividing by what is left would fling the item out of sight.
    if (std::abs(denominator) < kParallel)
        return;
    // Solves dot(origin + direction * t - p, normal) = 0 for t. With the origin at z = -10,
    // direction and normal (0, 0, 1) and the item at z = 0, t is 10.
    const float t = glm::dot(p - ray.origin, _planeNormal) / denominator;
    const Vector3 onPlane = ray.origin + ray.direction * t;
    // The item stays put in this mode, and so does the point that fixes the plane.
    if (d.dragShadowClone) {
        if (Entity* clone = d.ShadowClone().TryGet())
            clone->GetTransform().SetPosition(onPlane + d.shadowCloneOffset);
        return;
    }
    item.SetPosition(onPlane);
}

void PlaceOnPlaceholderAction::Action() {
    Entity* hit = draggableAttribute->PointerEventData().CurrentEntity();
    if (!hit)
        return;
    PlaceholderAttribute* slot = hit->GetComponent<PlaceholderAttribute>();
    // The item's own slot counts as occupied too, so a release over it changes nothing.
    if (!slot || !slot->IsEmpty())
        return;
    PlaceableAttribute& item = *placeableAttribute;
    const Ref<PlaceholderAttribute> target(slot);
    // The old slot's onClear runs while the item still refers to that slot.
    if (PlaceholderAttribute* previous = item.placeholderAttribute.TryGet()) {
        previous->placeableAttribute = nullptr;
        previous->onClear.Invoke();
    }
    item.placeholderAttribute = target;
    target->placeableAttribute = placeableAttribute;
    // Listeners see both links set, but the item has not moved yet.
    target->onAttached.Invoke();
    PlaceObjectOnPlaceholder(*target);
}

void PlaceOnPlaceholderAction::PlaceObjectOnPlaceholder(PlaceholderAttribute& slot) {
    placeableAttribute->GetTransform().SetPosition(slot.GetTransform().Position() +
                                                   slot.placeOffset);
}

}  // namespace ck::drag_merge
