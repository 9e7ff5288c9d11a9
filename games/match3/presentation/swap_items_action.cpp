/*
 * Connects the visible clones to the swap rule and passes the grid's swap event on to the scene.
 * SwapItemsAction looks up the model behind its own clone, hands it to SwapService with the drag
 * vector, and raises onSwap if a move took place. SwapItemsListener instead follows the whole
 * grid, from Awake until it is destroyed.
 */
#include "games/match3/presentation/swap_items_action.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "games/match3/presentation/item_attribute.hpp"
#include "games/match3/presentation/require.hpp"
#include "games/match3/services/swap_service.hpp"

namespace ck::match3 {

// Expects the vector as ItemController announces it, from the item back to its resting place;
// SwapService does the negating, so it must not be turned round here.
void SwapItemsAction::Swap(Vector3 direction) {
    ItemAttribute& attribute = RequireComponent<ItemAttribute>(GetEntity());
    const ItemPtr other =
        SwapService::Swap(*gridModel, attribute.itemModel.Get(), direction, activationThreshold);
    if (other)
        onSwap.Invoke(Ref<ItemModel>(other.get()));
}

void SwapItemsListener::Awake() {
    _gridModel = Engine::Current().FindObjectOfType<GridModel>();
    if (!_gridModel)
        throw MissingReferenceError("SwapItemsListener: the scene has no GridModel");
    _gridModel->onSwapItems.AddListener(this, &SwapItemsListener::CallOnEventRaise);
}

void SwapItemsListener::OnDestroy() {
    // The grid may be gone before the listener, and there is none at all if Awake threw, so both
    // cases skip the removal.
    if (GridModel* grid = _gridModel.TryGet())
        grid->onSwapItems.RemoveListener(this, &SwapItemsListener::CallOnEventRaise);
}

CK_REGISTER_TYPE(SwapItemsAction, "Game.Match3.SwapItemsAction") {
    type.Base<Component>()
        .Field("gridModel", &SwapItemsAction::gridModel)
        .Field("activationThreshold", &SwapItemsAction::activationThreshold)
        .Field("onSwap", &SwapItemsAction::onSwap)
        .Operation("Swap", &SwapItemsAction::Swap);
}

CK_REGISTER_TYPE(SwapItemsListener, "Match3.SwapItemsListener") {
    type.Base<Component>()
        .Field("onEventRaise", &SwapItemsListener::onEventRaise)
        .Operation("CallOnEventRaise", &SwapItemsListener::CallOnEventRaise);
}

}  // namespace ck::match3
