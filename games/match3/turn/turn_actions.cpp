/*
 * Holds the steps of a turn as separate components: checking for matches, removing them, flying
 * them off, collapsing, refilling and destroying clones. Each step other than MoveUpItemAction
 * ends by raising an event, through which another can be attached. The checking, animating and
 * collapsing steps wait first in a routine, so their public methods return before the work is
 * done. Removed items travel in a collection that keeps them alive after they have left the grid.
 */
#include "games/match3/turn/turn_actions.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "games/match3/presentation/item_controller.hpp"
#include "games/match3/presentation/require.hpp"
#include "games/match3/services/collapse_service.hpp"
#include "games/match3/services/match_service.hpp"

namespace ck::match3 {

void CheckMatchesAction::Check() {
    StartRoutine(CheckLater());
}

Routine CheckMatchesAction::CheckLater() {
    co_await WaitForSeconds{kCheckDelay};
    // The board is searched after the wait, so it is judged as it stands then, not as it was when
    // Check was called. Without a match nothing is raised.
    if (!MatchService::FindMatches(*gridModel).empty())
        onHasMatches.Invoke();
}

void RemoveMatchesAction::Remove() {
    GridModel& grid = *gridModel;
    // Collected before the removal, because afterwards the grid no longer holds these items and
    // the event still has to deliver them with their clones. The event fires for an empty
    // collection too.
    const ItemsCollection matches = MatchService::FindMatches(grid);
    grid.RemoveItems(matches);
    onRemoveMatches.Invoke(matches);
}

void AnimateMatchesAction::Animate(const ItemsCollection& items) {
    _itemsCollection = items;
    StartRoutine(AnimateLater(items));
}

// Each wait animates the collection it was started with: with cascades a second Animate can
// come while the first still waits, and both waves must fly.
Routine AnimateMatchesAction::AnimateLater(ItemsCollection items) {
    // The routine owns its copy of the list, since the caller's list may be gone by the time the
    // wait ends.
    co_await WaitForSeconds{beforeAnimationDelay};
    for (const ItemPtr& item : items) {
        Entity* clone = item->instance.TryGet();
        if (!clone)
            continue;  // already gone (destroyed by another path)
        // Must be off while the clone flies, or ItemController::Update would keep pulling it back
        // to its resting place.
        RequireComponent<ItemController>(*clone).isEnabled = false;
        clone->GetTransform().Translate(animateOffset, Space::Self);
        RequireComponent<MoveUpItemAction>(*clone).Move();
    }
    // Raised in the same pass that starts the flights, so the clones are still on their way when
    // listeners run. Items whose clone was gone are still in the list.
    onAnimateMatches.Invoke(items);
}

void MoveUpItemAction::Update() {
    if (!_isMoving)
        return;
    // The value is used directly as the distance for this frame. Starting from 0 with accelerate =
    // 1 and frames of 0.02 s, the steps are 0.02, 0.04 and 0.06, a total of 0.12 after three
    // frames, along the clone's own up axis.
    _currentAcceleration += accelerate * Time::DeltaTime();
    GetTransform().Translate(Vector3(0.0f, 1.0f, 0.0f) * _currentAcceleration, Space::Self);
}

void CollapseItemsAction::Collapse() {
    StartRoutine(CollapseLater());
}

Routine CollapseItemsAction::CollapseLater() {
    co_await WaitForSeconds{beforeActionDelay};
    // Changes cells and positions in the model only; for the clones to follow,
    // ItemsGridPresenter::UpdateItemsInitialPosition has to run after it.
    CollapseService::Collapse(*gridModel);
    onCollapse.Invoke();
}

void RefillGridAction::Refill() {
    // The factory goes first because ItemsGridPresenter::Refill, if attached to onRefill, throws
    // on a cell that is still empty.
    gridFactory->Refill();
    onRefill.Invoke();
}

void DestroyItemAction::DestroyItem(const Ref<Entity>& item) {
    Entity& entity = *item;
    // The effect is optional. It takes the item's position and is placed under the item's parent,
    // not under the item, so that it does not disappear together with it.
    if (const Entity* vfx = vfxPrefab.TryGet()) {
        Transform& t = entity.GetTransform();
        Entity* clone = Instantiate(*vfx, t.Position(), Quaternion(1, 0, 0, 0), t.Parent());
        clone->GetTransform().SetLocalScale(prefabScale);
    }
    ck::Destroy(&entity);
    onSelfDestroy.Invoke();
}

CK_REGISTER_TYPE(CheckMatchesAction, "Match3.CheckMatchesAction") {
    type.Base<Component>()
        .Field("gridModel", &CheckMatchesAction::gridModel)
        .Field("onHasMatches", &CheckMatchesAction::onHasMatches)
        .Operation("Check", &CheckMatchesAction::Check);
}

CK_REGISTER_TYPE(RemoveMatchesAction, "Match3.RemoveMatchesAction") {
    type.Base<Component>()
        .Field("gridModel", &RemoveMatchesAction::gridModel)
        .Field("onRemoveMatches", &RemoveMatchesAction::onRemoveMatches)
        .Operation("Remove", &RemoveMatchesAction::Remove);
}

CK_REGISTER_TYPE(AnimateMatchesAction, "Match3.AnimateMatchesAction") {
    type.Base<Component>()
        .Field("animateOffset", &AnimateMatchesAction::animateOffset)
        .Field("beforeAnimationDelay", &AnimateMatchesAction::beforeAnimationDelay)
        .Field("onAnimateMatches", &AnimateMatchesAction::onAnimateMatches)
        .Operation("Animate", &AnimateMatchesAction::Animate);
}

// Only the tuning value is registered; _isMoving and _currentAcceleration are run-time state.
CK_REGISTER_TYPE(MoveUpItemAction, "Match3.MoveUpItemAction") {
    type.Base<Component>()
        .Field("accelerate", &MoveUpItemAction::accelerate)
        .Operation("Move", &MoveUpItemAction::Move);
}

CK_REGISTER_TYPE(CollapseItemsAction, "Match3.CollapseItemsAction") {
    type.Base<Component>()
        .Field("gridModel", &CollapseItemsAction::gridModel)
        .Field("beforeActionDelay", &CollapseItemsAction::beforeActionDelay)
        .Field("onCollapse", &CollapseItemsAction::onCollapse)
        .Operation("Collapse", &CollapseItemsAction::Collapse);
}

CK_REGISTER_TYPE(RefillGridAction, "Match3.RefillGridAction") {
    type.Base<Component>()
        .Field("gridFactory", &RefillGridAction::gridFactory)
        .Field("onRefill", &RefillGridAction::onRefill)
        .Operation("Refill", &RefillGridAction::Refill);
}

CK_REGISTER_TYPE(DestroyItemAction, "Match3.DestroyItemAction") {
    type.Base<Component>()
        .Field("vfxPrefab", &DestroyItemAction::vfxPrefab)
        .Field("prefabScale", &DestroyItemAction::prefabScale)
        .Field("onSelfDestroy", &DestroyItemAction::onSelfDestroy)
        .Operation("DestroyItem", &DestroyItemAction::DestroyItem);
}

}  // namespace ck::match3
