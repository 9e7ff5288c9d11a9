#pragma once
// The rocket factory's catalogue entries and the rocket model shared by the bridge, the
// factory and the built rocket.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/field_context.hpp"
#include "engine/core/json.hpp"
#include "engine/core/object.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::rocket::builder {

// The order matters: the factory steps back to the previous value. A type of its own,
// separate from the segment store's enumeration of the same name.
enum class RocketSegmentType : std::int32_t {
    Head = 0,
    Thin = 1,
    TransitionToWide = 2,
    Wide = 3,
    Tail = 4,
};

// One catalogue entry.
struct RocketSegmentPrefabDataModel {
    std::string name;
    Ref<Entity> segmentPrefab;
    RocketSegmentType segmentType = RocketSegmentType::Head;
    // From this segment's origin to the next one's, along this segment's up axis.
    float height = 0.0f;
};

// The catalogue the factory draws segment templates from.
class RocketSegmentPrefabRepository : public Asset {
  public:
    std::vector<RocketSegmentPrefabDataModel> data;

    // IndexOutOfRangeError on an empty catalogue.
    const RocketSegmentPrefabDataModel& GetRandom() const;
    const RocketSegmentPrefabDataModel& GetLast() const;
    const RocketSegmentPrefabDataModel& Get(int itemId) const;
    // A uniformly drawn entry of that type; IndexOutOfRangeError when there is none.
    const RocketSegmentPrefabDataModel& GetRandomOfType(RocketSegmentType segmentType) const;
};

// The catalogue entry a segment was built from, or none before it is built.
class ChosenPrefabEntry {
  public:
    explicit operator bool() const { return entry_.has_value(); }
    // MissingReferenceError while none.
    const RocketSegmentPrefabDataModel& Get() const;
    const RocketSegmentPrefabDataModel* operator->() const { return &Get(); }
    void Set(const RocketSegmentPrefabDataModel& entry) { entry_ = entry; }
    void Reset() { entry_.reset(); }

    bool ReadField(const Json& value, ReadContext& ctx);
    Json WriteField(WriteContext& ctx) const;
    void VisitRefs(RefVisitor& visitor);

  private:
    std::optional<RocketSegmentPrefabDataModel> entry_;
};

// One segment of a rocket being built or flown.
struct RocketSegmentDataModel {
    // About the z axis, in degrees.
    float rotation = 0.0f;
    ChosenPrefabEntry prefabDataModel;
    Ref<Entity> instance;
};

// An ordered list of segments, index 0 the bottom one, shared by reference: copies of a
// RocketDataModel are the same list. Flight removes records from it.
class RocketDataModel {
  public:
    using List = std::vector<RocketSegmentDataModel>;

    RocketDataModel() = default;
    // A new, empty list.
    static RocketDataModel New();

    bool IsSet() const { return list_ != nullptr; }
    // The records; MissingReferenceError when no list is set.
    List& Segments() const;
    // 0 when no list is set.
    int Count() const { return list_ ? static_cast<int>(list_->size()) : 0; }
    bool SameListAs(const RocketDataModel& other) const { return list_ == other.list_; }

    // Written as the list of records; read from one (a new list) or from null (none).
    bool ReadField(const Json& value, ReadContext& ctx);
    Json WriteField(WriteContext& ctx) const;
    void VisitRefs(RefVisitor& visitor);

  private:
    std::shared_ptr<List> list_;
};

class WiredEventRocketDataModel : public framework::WiredEvent<RocketDataModel> {};

}  // namespace ck::rocket::builder
