/*
 * Registers the segment types and picks a random catalogue record of a wanted type, which
 * auto-fill uses to choose templates and heights.
 */
#include "games/rocket/segment_store/rocket_segment_model.hpp"

#include <vector>

#include "engine/core/type_registry.hpp"
#include "framework/extensions/list_extensions.hpp"

namespace ck::rocket::segment_store {

// Filters first, so the random choice is made among matching records only; null entries are
// skipped. The result is the catalogue's own record, not a copy, so callers should read from it
// and not change it.
std::shared_ptr<RocketSegmentModel> ScriptableRocketSegmentList::GetRandomOfType(
    RocketSegmentType segmentType) const {
    std::vector<std::shared_ptr<RocketSegmentModel>> ofType;
    for (const auto& record : *Data()) {
        if (record && record->segmentType == segmentType)
            ofType.push_back(record);
    }
    return framework::ListExtensions::Random(ofType);
}

// The order matters: auto-fill steps back from Tail towards Head, so reordering these types would
// change how rockets are laid out.
CK_REGISTER_ENUM(RocketSegmentType, "Brovik.RocketBuilder.Types.RocketSegmentType",
                 {{"Head", 0}, {"Thin", 1}, {"TransitionToWide", 2}, {"Wide", 3}, {"Tail", 4}});

CK_REGISTER_RECORD(RocketSegmentModel, RocketSegmentModel::kTypeName) {
    type.Base<datastore::Model>()
        .Field("segmentPrefab", &RocketSegmentModel::segmentPrefab)
        .Field("height", &RocketSegmentModel::height)
        .Field("segmentType", &RocketSegmentModel::segmentType)
        .Field("rotation", &RocketSegmentModel::rotation)
        .Field("instance", &RocketSegmentModel::instance);
}

CK_REGISTER_TYPE(ScriptableRocketSegmentList,
                 "Brovik.RocketBuilder.Data.ScriptableRocketSegmentList") {
    type.Base<datastore::ScriptableList<RocketSegmentModel>>();
}

}  // namespace ck::rocket::segment_store
