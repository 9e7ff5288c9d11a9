/*
 * Keeps a rocket's segment list and turns build, clear, load and save requests into events. The
 * requests change nothing themselves; what happens next depends on the listeners. Access through
 * Segments() guarantees a list object, while the public field may be null.
 */
#include "games/rocket/segment_store/rocket_attributes.hpp"

#include "engine/core/entity.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::rocket::segment_store {

void RocketAttribute::Awake() {
    _rigidbody = GetComponent<ck::Rigidbody>();
    // The qualified name is needed because this class declares its own GetTransform, which returns
    // the cached reference being filled here.
    _transform = &Component::GetTransform();
}

// Creates the missing list and keeps it in the field, so later direct uses of the field see the
// same object.
RocketSegmentList& RocketAttribute::Segments() {
    if (!segments)
        segments = std::make_shared<RocketSegmentList>();
    return *segments;
}

// Takes over the given list without copying it, so changes made through other holders show up
// here.
void RocketAttribute::SetSegments(RocketSegmentListPtr value) {
    segments = value ? std::move(value) : std::make_shared<RocketSegmentList>();
}

void RocketAttribute::BuildRequest() {
    // Goes through Segments(), so a null list is treated like an empty one.
    if (!Segments().empty())
        onBuildRequest.Invoke();
    else
        Log::Info("Segments are empty", this);
}

void RocketAttribute::ClearRequest() {
    onClearRequest.Invoke();
}

// Checks only that a store is linked; whether loading succeeds is for the listener to handle.
void RocketAttribute::LoadRequest() {
    if (segmentsStore)
        onLoadRequest.Invoke();
    else
        Log::Error("Segment Store Not Linked to " + GetEntity().GetName(), this);
}

// An empty list may be saved, unlike in BuildRequest, which refuses it.
void RocketAttribute::SaveRequest() {
    if (segmentsStore)
        onSaveRequest.Invoke();
    else
        Log::Error("Segment Store Not Linked to " + GetEntity().GetName(), this);
}

// The cached body and transform are left out, since Awake fills them.
CK_REGISTER_TYPE(RocketAttribute, "Brovik.RocketBuilder.Attributes.RocketAttribute") {
    type.Base<framework::BaseAttribute>()
        .Field("rocketSegmentsDataSet", &RocketAttribute::rocketSegmentsDataSet)
        .Field("segmentsStore", &RocketAttribute::segmentsStore)
        .Field("segments", &RocketAttribute::segments)
        .Field("onBuildRequest", &RocketAttribute::onBuildRequest)
        .Field("onClearRequest", &RocketAttribute::onClearRequest)
        .Field("onLoadRequest", &RocketAttribute::onLoadRequest)
        .Field("onSaveRequest", &RocketAttribute::onSaveRequest)
        .Operation("BuildRequest", &RocketAttribute::BuildRequest)
        .Operation("ClearRequest", &RocketAttribute::ClearRequest)
        .Operation("LoadRequest", &RocketAttribute::LoadRequest)
        .Operation("SaveRequest", &RocketAttribute::SaveRequest);
}

CK_REGISTER_TYPE(RocketPlaceholderAttribute,
                 "Brovik.RocketBuilder.Attributes.RocketPlaceholderAttribute") {
    type.Base<framework::BaseAttribute>().Field("someData", &RocketPlaceholderAttribute::someData);
}

}  // namespace ck::rocket::segment_store
