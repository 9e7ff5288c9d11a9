#pragma once
// The rocket built from segment records, and the marker of where a rocket stands.
//
// RocketAttribute's four requests only check their preconditions and raise their events;
// the segment actions wired to those events do the work.
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"
#include "games/rocket/segment_store/rocket_segment_model.hpp"

namespace ck::rocket::segment_store {

class RocketAttribute : public framework::BaseAttribute {
  public:
    // The catalogue: at least one record per type the auto-fill asks for.
    Ref<ScriptableRocketSegmentList> rocketSegmentsDataSet;
    // Where the rocket's own records are saved and loaded.
    Ref<ScriptableRocketSegmentList> segmentsStore;
    // Bottom first. After a load from a store that is not immutable, the store's own list.
    RocketSegmentListPtr segments = std::make_shared<RocketSegmentList>();
    framework::WiredEvent<> onBuildRequest;
    framework::WiredEvent<> onClearRequest;
    framework::WiredEvent<> onLoadRequest;
    framework::WiredEvent<> onSaveRequest;

    // Logs "Segments are empty" instead when there is nothing to build.
    void BuildRequest();
    void ClearRequest();
    // Log the error "Segment Store Not Linked to <entity>" instead without a store.
    void LoadRequest();
    void SaveRequest();

    // The segment list, never none (an unset one reads as empty).
    RocketSegmentList& Segments();
    void SetSegments(RocketSegmentListPtr value);

    // Cached when the component is created; the body may be none.
    const Ref<ck::Rigidbody>& GetRigidbody() const { return _rigidbody; }
    const Ref<ck::Transform>& GetTransform() const { return _transform; }
    void Awake() override;

  private:
    Ref<ck::Rigidbody> _rigidbody;
    Ref<ck::Transform> _transform;
};

class RocketPlaceholderAttribute : public framework::BaseAttribute {
  public:
    // No code reads it.
    std::string someData;

    const Ref<ck::Transform>& GetTransform() const { return _transform; }
    void Awake() override { _transform = &Component::GetTransform(); }

  private:
    Ref<ck::Transform> _transform;
};

}  // namespace ck::rocket::segment_store
