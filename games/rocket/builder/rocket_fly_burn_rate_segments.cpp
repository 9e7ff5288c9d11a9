/*
 * Burns a rocket down from the bottom with two cooperating parts: the UndockSegment routine
 * removes records on a timer, while FixedUpdate pushes the body and watches the record count to
 * notice the end. Both work on the list held by the Rocket component, so a removal is seen by
 * whoever shares that list. Launch must come first, since it fetches the components the rest
 * dereferences.
 */
#include "games/rocket/builder/rocket_fly_burn_rate_segments.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"
#include "games/rocket/builder/rocket.hpp"

namespace ck::rocket::builder {

int RocketFlyBurnRateSegments::RecordCount() const {
    return _rocket->GetDataModel().Count();
}

// Without a current record, or when the bottom instance is gone, the last direction is kept.
void RocketFlyBurnRateSegments::RefreshForceDirection() {
    if (!_hasCurrentRecord)
        return;
    const RocketSegmentDataModel& bottom = _rocket->GetDataModel().Segments().front();
    if (bottom.instance)
        _forceDirection = bottom.instance->GetTransform().Up();
}

void RocketFlyBurnRateSegments::Launch() {
    _rigidbody = GetComponent<Rigidbody>();
    _rocket = GetComponent<Rocket>();
    _rigidbody->SetIsKinematic(false);
    _canMove = true;
    _hasCurrentRecord = RecordCount() > 0;
    RefreshForceDirection();
    StartRoutine(UndockSegment());
}

// _canMove also guards _rocket, which is not set until Launch.
void RocketFlyBurnRateSegments::FixedUpdate() {
    if (!_canMove)
        return;
    if (RecordCount() != notBurningSegmentsAmount) {
        RefreshForceDirection();
        _rigidbody->AddForce(_forceDirection * engineForce, ForceMode::Force);
        _rigidbody->AddTorque(_forceDirection * turbulentForce, ForceMode::Force);
    } else {
        // Listeners run while CanMove is still true. Clearing the flag afterwards keeps the next
        // tick from raising the event again.
        onBurnAllSegments.Invoke();
        _canMove = false;
    }
}

Routine RocketFlyBurnRateSegments::UndockSegment() {
    // The wait comes first, so the bottom segment burns its full time. With 4 records, 1 to keep
    // and 0.3 seconds each, segments leave at about 0.3, 0.6 and 0.9 seconds.
    while (RecordCount() > notBurningSegmentsAmount) {
        co_await WaitForSeconds{segmentWorkTime};
        RocketDataModel::List& records = _rocket->GetDataModel().Segments();
        if (records.empty())
            break;  // emptied by someone else while waiting
        RocketSegmentDataModel& bottom = records.front();
        if (destroySegmentPrefab && bottom.instance) {
            const Transform& at = bottom.instance->GetTransform();
            // Parented beside the rocket, not under it, so the effect does not fly along.
            Instantiate(*destroySegmentPrefab, at.Position(), at.Rotation(),
                        GetTransform().Parent());
        }
        if (bottom.instance) {
            // Out of the body now, so the centre of mass below is that of what remains;
            // the entity itself goes at the end of the frame.
            bottom.instance->SetActive(false);
            Destroy(bottom.instance);
        }
        // Erasing invalidates the bottom reference, so its instance is dealt with above.
        records.erase(records.begin());
        _hasCurrentRecord = !records.empty();
        _rigidbody->ResetCenterOfMass();
    }
}

CK_REGISTER_TYPE(RocketFlyBurnRateSegments, "Rocket.Builder.RocketFlyBurnRateSegments") {
    type.Base<Component>()
        .Field("engineForce", &RocketFlyBurnRateSegments::engineForce)
        .Field("turbulentForce", &RocketFlyBurnRateSegments::turbulentForce)
        .Field("segmentWorkTime", &RocketFlyBurnRateSegments::segmentWorkTime)
        .Field("notBurningSegmentsAmount", &RocketFlyBurnRateSegments::notBurningSegmentsAmount)
        .Field("destroySegmentPrefab", &RocketFlyBurnRateSegments::destroySegmentPrefab)
        .Field("onBurnAllSegments", &RocketFlyBurnRateSegments::onBurnAllSegments)
        .Operation("Launch", &RocketFlyBurnRateSegments::Launch);
}

}  // namespace ck::rocket::builder
