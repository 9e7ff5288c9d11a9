#pragma once
// A rocket's segment records, the segment roles and the catalogue/store data asset.
#include <cstdint>
#include <memory>

#include "datastore/assets/scriptable_list.hpp"
#include "datastore/models/model.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"

namespace ck::rocket::segment_store {

// The order matters: the auto-fill steps back to the previous value.
enum class RocketSegmentType : std::int32_t {
    Head = 0,
    Thin = 1,
    TransitionToWide = 2,
    Wide = 3,
    Tail = 4,
};

struct RocketSegmentModel : datastore::Model {
    static constexpr const char* kTypeName = "Brovik.RocketBuilder.Models.RocketSegmentModel";

    Ref<Entity> segmentPrefab;
    // From this segment's origin to the next one's, along this segment's up axis.
    float height = 0.0f;
    RocketSegmentType segmentType = RocketSegmentType::Head;
    // World rotation given to the clone.
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Ref<Entity> instance;
};

using RocketSegmentList = datastore::ModelList<RocketSegmentModel>;
using RocketSegmentListPtr = datastore::ModelListPtr<RocketSegmentModel>;

class ScriptableRocketSegmentList : public datastore::ScriptableList<RocketSegmentModel> {
  public:
    // One of the records of that type, drawn uniformly; IndexOutOfRangeError when the list
    // holds none of it.
    std::shared_ptr<RocketSegmentModel> GetRandomOfType(RocketSegmentType segmentType) const;
};

}  // namespace ck::rocket::segment_store
