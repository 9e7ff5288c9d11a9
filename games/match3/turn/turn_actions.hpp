#pragma once
// The timed steps of a turn. Each has one operation and announces when it is done; scene data
// chains them: check -> remove -> animate, collapse -> refill -> check again while cascades
// bring matches.
#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/math/types.hpp"
#include "framework/events/wired_event.hpp"
#include "games/match3/events/match3_events.hpp"
#include "games/match3/model/grid_factory.hpp"
#include "games/match3/model/grid_model.hpp"
#include "games/match3/model/items_collection.hpp"

namespace ck::match3 {

// 0.2 s after Check, announces onHasMatches when the board holds a match; otherwise the turn
// is over and nothing fires.
class CheckMatchesAction : public Component {
  public:
    static constexpr float kCheckDelay = 0.2f;
    Ref<GridModel> gridModel;
    framework::WiredEvent<> onHasMatches;
    void Check();

  private:
    Routine CheckLater();
};

// Takes the matched items out of the model at once; their clones stay where they are.
class RemoveMatchesAction : public Component {
  public:
    Ref<GridModel> gridModel;
    WiredEventItemsCollection onRemoveMatches;
    void Remove();
};

// After beforeAnimationDelay, disables each matched clone, pushes it by animateOffset in its
// own axes and sends it flying up; then announces the collection.
class AnimateMatchesAction : public Component {
  public:
    Vector3 animateOffset{0.0f, 0.0f, -1.0f};
    float beforeAnimationDelay = 1.0f;
    WiredEventItemsCollection onAnimateMatches;
    void Animate(const ItemsCollection& items);
    // The collection handed to the latest Animate.
    const ItemsCollection& Items() const { return _itemsCollection; }

  private:
    Routine AnimateLater(ItemsCollection items);
    ItemsCollection _itemsCollection;
};

// On an item's clone: once moving, it rises ever faster (the step grows by accelerate x frame
// time every frame and is applied per frame) until something destroys it.
class MoveUpItemAction : public Component {
  public:
    float accelerate = 0.1f;
    void Move() { _isMoving = true; }
    void Update() override;
    bool IsMoving() const { return _isMoving; }
    float CurrentAcceleration() const { return _currentAcceleration; }

  private:
    bool _isMoving = false;
    float _currentAcceleration = 0.0f;
};

// After beforeActionDelay, closes up the columns in the model and announces onCollapse.
class CollapseItemsAction : public Component {
  public:
    Ref<GridModel> gridModel;
    float beforeActionDelay = 0.3f;
    framework::WiredEvent<> onCollapse;
    void Collapse();

  private:
    Routine CollapseLater();
};

// Refills the model through the factory (whose onRefill comes first), then announces.
class RefillGridAction : public Component {
  public:
    Ref<GridFactory> gridFactory;
    framework::WiredEvent<> onRefill;
    void Refill();
};

// Leaves an optional effect where the item was and destroys the item (at the end of the
// frame), then announces onSelfDestroy.
class DestroyItemAction : public Component {
  public:
    Ref<Entity> vfxPrefab;
    Vector3 prefabScale{1.0f, 1.0f, 1.0f};
    framework::WiredEvent<> onSelfDestroy;
    void DestroyItem(const Ref<Entity>& item);
};

}  // namespace ck::match3
