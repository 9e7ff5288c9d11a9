/*
 * Carries out the work on a rocket's segment list, one action per step, with the rocket attribute
 * as the shared state. Auto-fill comes before instantiation, which uses the templates and heights
 * it sets. Destroying comes before clearing, because the records in the list hold the only
 * references used to find the clones. Only auto-fill and instantiation refuse an empty list.
 */
#include "games/rocket/segment_store/rocket_segment_actions.hpp"

#include <any>

#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"
#include "games/rocket/segment_store/rocket_builder_service.hpp"

namespace ck::rocket::segment_store {

void GuardedRocketSegmentsAction::DoAction() {
    // Segments() replaces a null list with an empty one, so both cases are refused here.
    if (rocketAttribute->Segments().empty()) {
        Log::Info("Rocket Segments are Empty", this);
        return;
    }
    RocketSegmentsAction::DoAction();
}

// The guard covers only the segment list; the catalogue must be linked before this runs.
void AutoFillSegmentsDatasetFields::Action() {
    RocketBuilderService::AutoFillSegmentsDatasetFields(rocketAttribute->Segments(),
                                                        *rocketAttribute->rocketSegmentsDataSet);
}

void InstantiateSegmentsPrefab::Action() {
    // The clones are parented to the transform the attribute caches in Awake, so Awake must have
    // run.
    RocketBuilderService::InstantiateSegmentsPrefab(rocketAttribute->Segments(),
                                                    rocketAttribute->GetTransform().Get());
}

// Needs no guard, since an empty list just gives the loop nothing to do.
void DestroySegmentsInstances::Action() {
    RocketBuilderService::DestroySegmentsInstances(rocketAttribute->Segments());
}

void ClearSegmentsList::Action() {
    // Clears the list object itself. After a load from a store that is not immutable, that object
    // is the store's own list, so the store's data in memory is emptied too.
    rocketAttribute->Segments().clear();
}

void LoadSegmentsList::Action() {
    ScriptableRocketSegmentList& store = *rocketAttribute->segmentsStore;
    // A failed load leaves the rocket's present list in place.
    if (store.Load())
        rocketAttribute->SetSegments(store.Data());
}

void SaveSegmentsList::Action() {
    ScriptableRocketSegmentList& store = *rocketAttribute->segmentsStore;
    rocketAttribute->Segments();  // never hand the store a none list
    // The any wraps the shared pointer rather than the records, so the store is handed the list
    // object itself. Filling has to come before saving, or the store would save its earlier
    // contents.
    store.Fill(std::any(rocketAttribute->segments));
    store.Save();
}

CK_REGISTER_TYPE(RocketSegmentsAction, "Brovik.RocketBuilder.Actions.RocketSegmentsAction") {
    type.Base<framework::BaseAction<>>().Field("rocketAttribute",
                                               &RocketSegmentsAction::rocketAttribute);
}
CK_REGISTER_TYPE(GuardedRocketSegmentsAction,
                 "Brovik.RocketBuilder.Actions.GuardedRocketSegmentsAction") {
    // Binds the operation to this class's DoAction, the one with the empty check.
    type.Base<RocketSegmentsAction>().Operation("DoAction", &GuardedRocketSegmentsAction::DoAction);
}
CK_REGISTER_TYPE(AutoFillSegmentsDatasetFields,
                 "Brovik.RocketBuilder.Actions.AutoFillSegmentsDatasetFields") {
    type.Base<GuardedRocketSegmentsAction>();
}
CK_REGISTER_TYPE(InstantiateSegmentsPrefab,
                 "Brovik.RocketBuilder.Actions.InstantiateSegmentsPrefab") {
    type.Base<GuardedRocketSegmentsAction>();
}
CK_REGISTER_TYPE(DestroySegmentsInstances,
                 "Brovik.RocketBuilder.Actions.DestroySegmentsInstances") {
    type.Base<RocketSegmentsAction>();
}
CK_REGISTER_TYPE(ClearSegmentsList, "Brovik.RocketBuilder.Actions.ClearSegmentsList") {
    type.Base<RocketSegmentsAction>();
}
CK_REGISTER_TYPE(LoadSegmentsList, "Brovik.RocketBuilder.Actions.LoadSegmentsList") {
    type.Base<RocketSegmentsAction>();
}
CK_REGISTER_TYPE(SaveSegmentsList, "Brovik.RocketBuilder.Actions.SaveSegmentsList") {
    type.Base<RocketSegmentsAction>();
}

}  // namespace ck::rocket::segment_store
