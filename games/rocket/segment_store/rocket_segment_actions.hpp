#pragma once
// The six actions that do the rocket attribute's requested work through RocketBuilderService.
// Each works on the rocket of its `rocketAttribute` field.
#include "engine/core/object.hpp"
#include "framework/bases/base_action.hpp"
#include "games/rocket/segment_store/rocket_attributes.hpp"

namespace ck::rocket::segment_store {

class RocketSegmentsAction : public framework::BaseAction<> {
  public:
    Ref<RocketAttribute> rocketAttribute;
};

// An action that refuses an empty segment list: it logs "Rocket Segments are Empty" and
// neither works nor announces onAction.
class GuardedRocketSegmentsAction : public RocketSegmentsAction {
  public:
    void DoAction();
};

class AutoFillSegmentsDatasetFields : public GuardedRocketSegmentsAction {
  protected:
    void Action() override;
};

class InstantiateSegmentsPrefab : public GuardedRocketSegmentsAction {
  protected:
    void Action() override;
};

class DestroySegmentsInstances : public RocketSegmentsAction {
  protected:
    void Action() override;
};

// Empties the list; the clones stay in the scene.
class ClearSegmentsList : public RocketSegmentsAction {
  protected:
    void Action() override;
};

// Loads the store and, when that worked, takes its list (the store's own unless immutable).
class LoadSegmentsList : public RocketSegmentsAction {
  protected:
    void Action() override;
};

// Fills the store with the list (refused when protected, copied when immutable), then saves.
class SaveSegmentsList : public RocketSegmentsAction {
  protected:
    void Action() override;
};

}  // namespace ck::rocket::segment_store
