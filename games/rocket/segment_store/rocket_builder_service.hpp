#pragma once
// Static operations that type, clone and destroy a rocket's segment records.
#include "engine/core/transform.hpp"
#include "framework/bases/base_service.hpp"
#include "games/rocket/segment_store/rocket_segment_model.hpp"

namespace ck::rocket::segment_store {

class RocketBuilderService : public framework::BaseService {
  public:
    // Gives every record a type by its place (tail, wide body, transition, thin body, head)
    // and a random template and height of that type from the catalogue.
    static void AutoFillSegmentsDatasetFields(RocketSegmentList& segments,
                                              const ScriptableRocketSegmentList& dataSource);
    // Copies a random catalogue record's template and height of the record's type.
    static void SyncRocketSegmentWithDataSet(RocketSegmentModel& rocketSegmentModel,
                                             const ScriptableRocketSegmentList& dataSource);
    // Clones the records as a stack from the world origin, each one height further along
    // the previous record's up axis.
    static void InstantiateSegmentsPrefab(RocketSegmentList& segments, Transform* parent);
    // Replaces the record's clone with a new one at `position`.
    static void InstantiateRocketSegmentPrefab(RocketSegmentModel& rocketSegmentModel,
                                               const Vector3& position, Transform* parent);
    // Destroys every clone at once; the references stay in the records.
    static void DestroySegmentsInstances(RocketSegmentList& segments);
};

}  // namespace ck::rocket::segment_store
