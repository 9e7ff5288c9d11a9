/*
 * Fills a free board slot with a newly cloned item, glides a shadow clone onto its item, and pops
 * an entity's scale. The two animations reset their elapsed time in StartAction before handing
 * over to the base class, and finish by returning false from Iterate.
 */
#include "games/drag_merge/board/board_actions.hpp"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"

namespace ck::drag_merge {

void PlaceNewItemOnFreeSlot::Action() {
    const auto free =
        std::find_if(placeholders.begin(), placeholders.end(),
                     [](const Ref<PlaceholderAttribute>& s) { return s && s->IsEmpty(); });
    if (free == placeholders.end()) {
        onBoardFull.Invoke();
        return;
    }
    const Ref<PlaceholderAttribute> slot = *free;
    const Vector3 at = slot->GetTransform().Position() + slot->placeOffset;
    Transform* under = parent ? &parent->GetTransform() : nullptr;
    const Entity& prefab = *itemPrefab;
    const Ref<Entity> item(Instantiate(prefab, at, prefab.GetTransform().Rotation(), under));
    const Ref<PlaceableAttribute> placeable(item->GetComponent<PlaceableAttribute>());
    // Both sides are linked before onPlaced fires, so its listeners find the item already seated.
    placeable->Attach(slot);
    slot->Attach(placeable);
    onPlaced.Invoke(item);
}

void GlideShadowCloneHome::StartAction() {
    _elapsed = 0.0f;
    if (Entity* clone = draggableAttribute->ShadowClone().TryGet())
        _from = clone->GetTransform().Position();
    IterableUpdateAction::StartAction();
}

bool GlideShadowCloneHome::Iterate() {
    Entity* clone = draggableAttribute->ShadowClone().TryGet();
    if (!clone || clone->IsDestroyPending())
        return false;
    _elapsed += Time::DeltaTime();
    // A duration of zero or less jumps straight to the end and avoids the division.
    const float t = duration > 0.0f ? std::min(_elapsed / duration, 1.0f) : 1.0f;
    // The glide starts fast and slows down: halfway through the time it has covered 0.75 of the
    // way.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    const Vector3 home = draggableAttribute->GetTransform().Position();
    clone->GetTransform().SetPosition(_from + (home - _from) * eased);
    return t < 1.0f;
}

void ScalePunch::StartAction() {
    Transform& t = target->GetTransform();
    // The resting scale is taken once, so a restart mid-punch doesn't mistake a swollen scale for
    // it.
    if (!_haveRest) {
        _rest = t.LocalScale();
        _haveRest = true;
    }
    _elapsed = 0.0f;
    IterableUpdateAction::StartAction();
}

bool ScalePunch::Iterate() {
    Transform& t = target->GetTransform();
    _elapsed += Time::DeltaTime();
    if (duration <= 0.0f || _elapsed >= duration) {
        t.SetLocalScale(_rest);
        return false;
    }
    const float u = _elapsed / duration;
    // One swell that overshoots a little on the way back: a pop rather than a pulse.
    const float swell = std::sin(u * glm::pi<float>() * 1.5f) * (1.0f - u);
    // With amount 0.3, a third of the way through swell is 2/3 and the scale 1.2 times the resting
    // one.
    t.SetLocalScale(_rest * (1.0f + amount * swell));
    return true;
}

}  // namespace ck::drag_merge
