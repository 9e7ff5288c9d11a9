/*
 * Keeps the board's display in step with item levels and turns an overflow into a physical shove.
 * The two Update methods poll and write only when a level differs, so unchanged frames cost no
 * text or event work. BounceOverflow instead waits for its slot's onOverflow, subscribed in Awake.
 */
#include "games/drag_merge/board/board_components.hpp"

#include <fmt/format.h>

#include "engine/core/engine.hpp"
#include "engine/physics/rigidbody.hpp"
#include "games/drag_merge/drag_and_drop/draggable_attribute.hpp"

namespace ck::drag_merge {

namespace {
std::string WithLevel(const std::string& format, int level) {
    try {
        return fmt::format(fmt::runtime(format), level);
    } catch (const fmt::format_error&) {
        return format;  // a format without a usable "{0}" is shown as written
    }
}
}  // namespace

void LevelLabel::Refresh() {
    text->SetText(WithLevel(format, mergeAttribute->level));
}

void MatchOriginalLevel::Update() {
    const auto* shadow = GetComponent<ShadowCloneAttribute>();
    // The clone may outlast its original; it then keeps the last level it was given.
    const DraggableAttribute* original = shadow ? shadow->original.TryGet() : nullptr;
    const auto* level = original ? original->GetComponent<MergeAttribute>() : nullptr;
    if (level && level->level != mergeAttribute->level)
        mergeAttribute->SetLevel(level->level);
}

void HighestLevelCounter::Update() {
    int best = _best;
    for (const MergeAttribute* m : Engine::Current().FindObjectsOfType<MergeAttribute>())
        best = std::max(best, m->level);
    if (best == _best)
        return;
    // _best starts at 0, so the first level seen only sets the text; a later step from 3 to 4 also
    // raises onNewBest.
    const bool first = _best == 0;
    _best = best;
    if (text)
        text->SetText(WithLevel(format, _best));
    if (!first)
        onNewBest.Invoke();
}

void BounceOverflow::Awake() {
    placeholderAttribute->onOverflow.AddListener(
        [this](const Ref<PlaceableAttribute>& item, const Ref<PlaceholderAttribute>&) {
            Bounce(item);
        });
}

void BounceOverflow::Bounce(const Ref<PlaceableAttribute>& item) {
    auto* body = item ? item->GetComponent<Rigidbody>() : nullptr;
    if (!body)
        return;
    Vector3 away =
        item->GetTransform().Position() - placeholderAttribute->GetTransform().Position();
    away.y = 0.0f;
    const float length = glm::length(away);
    // An item straight above the slot leaves almost no horizontal length to divide by, so it goes
    // along -x.
    away = length > 1e-4f ? away / length : Vector3(-1, 0, 0);
    // With the default impulse of 4 this is 4 sideways and 3.2 up.
    body->AddForce((away + Vector3(0, 0.8f, 0)) * impulse, ForceMode::VelocityChange);
    ++_bounces;
    onBounced.Invoke();
}

}  // namespace ck::drag_merge
