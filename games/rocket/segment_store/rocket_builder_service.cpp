/*
 * Prepares a rocket's segment records and manages their clones, keeping no state of its own:
 * everything lives in the list passed in. Auto-fill gives each record its type, template and
 * height. Instantiation then needs that template and height, so records must be filled, here or
 * earlier, before they are cloned.
 */
#include "games/rocket/segment_store/rocket_builder_service.hpp"

#include "engine/math/scalar.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"
#include "framework/extensions/enum_extensions.hpp"

namespace ck::rocket::segment_store {

using framework::EnumExtensions;

// Walks from the bottom up, stepping back through the enum from Tail towards Head. With 7 records,
// half is 4 and the result is Tail, Wide, Wide, TransitionToWide, Thin, Thin, Head. Fewer than 5
// records start at Thin: 3 give Thin, Thin, Head, and a single one stays Thin.
void RocketBuilderService::AutoFillSegmentsDatasetFields(
    RocketSegmentList& segments, const ScriptableRocketSegmentList& dataSource) {
    const int n = static_cast<int>(segments.size());
    if (n <= 0)
        return;
    // Halves go to the even neighbour: 7 records give nearest(3.5) = 4.
    const int half = RoundToInt(static_cast<float>(n) * 0.5f);
    RocketSegmentType current = n >= 5 ? RocketSegmentType::Tail : RocketSegmentType::Thin;
    for (int i = 0; i < n; ++i) {
        RocketSegmentModel& record = *segments[static_cast<std::size_t>(i)];
        record.segmentType = current;
        SyncRocketSegmentWithDataSet(record, dataSource);
        // The current record already has its type; the switch picks the type of the next one.
        switch (current) {
            case RocketSegmentType::Head:
                break;
            case RocketSegmentType::Thin:
                // Leaves Thin at the second-last record, so the last becomes Head.
                if (!(i < n - 2))
                    current = EnumExtensions::Prev(current);
                break;
            case RocketSegmentType::TransitionToWide:
                current = EnumExtensions::Prev(current);
                break;
            case RocketSegmentType::Wide:
                // At least one Wide is placed even when half - 2 is 0, as with 5 records: Tail,
                // Wide, TransitionToWide, Thin, Head.
                if (!(i < half - 2))
                    current = EnumExtensions::Prev(current);
                break;
            case RocketSegmentType::Tail:
                current = EnumExtensions::Prev(current);
                break;
        }
    }
}

void RocketBuilderService::SyncRocketSegmentWithDataSet(
    RocketSegmentModel& rocketSegmentModel, const ScriptableRocketSegmentList& dataSource) {
    // The catalogue must hold a record of this type, as the pick is dereferenced. Template and
    // height come from the same pick, so they match; rotation and clone stay as they were.
    const auto picked = dataSource.GetRandomOfType(rocketSegmentModel.segmentType);
    rocketSegmentModel.segmentPrefab = picked->segmentPrefab;
    rocketSegmentModel.height = picked->height;
}

void RocketBuilderService::InstantiateSegmentsPrefab(RocketSegmentList& segments,
                                                     Transform* parent) {
    Vector3 position{0.0f};
    for (const auto& record : segments) {
        InstantiateRocketSegmentPrefab(*record, position, parent);
        // Added after cloning, so the first segment sits at the origin. Unrotated heights of 2 and
        // 3 place the first three clones at 0, 2 and 5.
        position += Rotate(record->rotation, Vector3(0.0f, 1.0f, 0.0f)) * record->height;
    }
}

void RocketBuilderService::InstantiateRocketSegmentPrefab(RocketSegmentModel& rocketSegmentModel,
                                                          const Vector3& position,
                                                          Transform* parent) {
    // The old clone goes first, so building again does not leave duplicates in the scene.
    if (rocketSegmentModel.instance)
        DestroyImmediate(rocketSegmentModel.instance.Get());
    rocketSegmentModel.instance = Instantiate(*rocketSegmentModel.segmentPrefab, position,
                                              rocketSegmentModel.rotation, parent);
}

// Records keep their type, template and height, so the rocket can be cloned again from the same
// list.
void RocketBuilderService::DestroySegmentsInstances(RocketSegmentList& segments) {
    for (const auto& record : segments) {
        if (record && record->instance)
            DestroyImmediate(record->instance.Get());
    }
}

CK_REGISTER_TYPE(RocketBuilderService, "Brovik.RocketBuilder.Services.RocketBuilderService") {
    type.Base<framework::BaseService>();
}

}  // namespace ck::rocket::segment_store
