/*
 * Moves a car and turns its wheels by amounts scaled to the frame time, keeps the realtime speed
 * that the rigid-body action reads, and drops trail pieces on a timer. SetPlayerSpeed and
 * ClearCarRealtimeData write a speed into a CarRealtimeData; it reaches the body when AddVelocity
 * next runs on a movable that refers to the same object. IterableRoutineAction drives a derived
 * class's Iterate from a coroutine, and TireTrailInstantiate supplies such a step. In these steps
 * true means carry on and false means the work is finished.
 */
#include "games/road_shooter/actions/driving_actions.hpp"

#include "engine/core/coro.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"

namespace ck::road_shooter {

bool PlayerDirectionMove::Iterate() {
    // carSpeed is a vector, so each axis has its own speed: (0, 0, 10) in a frame of 0.02 s gives
    // a step of 0.2 along z.
    const Vector3 step = carAttribute->carSettings->Data()->carSpeed * Time::DeltaTime();
    transformableAttribute->GetTransform()->Translate(step,
                                                      localSpace ? Space::Self : Space::World);
    return true;
}

bool WheelRotate::Iterate() {
    // A wheelRotateSpeed of 360 in a frame of 0.02 s turns the wheels by 7.2 degrees.
    const float degrees = carAttribute->carSettings->Data()->wheelRotateSpeed * Time::DeltaTime();
    for (const Ref<Entity>& wheel : carAttribute->wheels)
        wheel->GetTransform().Rotate(Vector3(1.0f, 0.0f, 0.0f), degrees, Space::Self);
    return true;
}

void AddVelocity::Action() {
    if (!movableAttribute)
        return;
    const float speed = movableAttribute->carRealtimeData->speed;
    movableAttribute->rigidbody->SetVelocity(Vector3(0.0f, 0.0f, speed * Time::DeltaTime()));
}

void SetPlayerSpeed::Action() {
    if (carRealtimeData)
        carRealtimeData->speed = speed;
}

void ClearCarRealtimeData::Action() {
    carRealtimeData->speed = 0.0f;
}

void IterableRoutineAction::StartAction() {
    StartRoutine(Steps());
    IterableAction::StartAction();
}

void IterableRoutineAction::StopAction() {
    StopAllRoutines();
    IterableAction::StopAction();
}

Routine IterableRoutineAction::Steps() {
    while (true) {
        if (!Iterate()) {
            StopAllRoutines();
            // The qualified call bypasses virtual dispatch, so a StopAction override is not run
            // when the work ends by itself.
            IterableAction::StopAction();
            // Raised after the stop, so a listener that starts the action again is not undone by
            // it.
            onComplete.Invoke();
            co_return;
        }
        // The wait follows the step: a rate of 2 puts steps about 0, 2 and 4 seconds after the
        // first.
        co_await WaitForSeconds{iterateRate};
    }
}

bool TireTrailInstantiate::Iterate() {
    if (!trailPrefab)
        return false;
    // The rotation comes from the field, so the entity's own heading does not turn the piece.
    Instantiate(*trailPrefab, GetTransform().Position(), Euler(instantiateRotation));
    return true;
}

CK_REGISTER_TYPE(PlayerDirectionMove, "Tarvo.Scripts.Actions.PlayerDirectionMove") {
    type.Base<framework::IterableUpdateAction>()
        .Field("transformableAttribute", &PlayerDirectionMove::transformableAttribute)
        .Field("carAttribute", &PlayerDirectionMove::carAttribute)
        .Field("localSpace", &PlayerDirectionMove::localSpace);
}
CK_REGISTER_TYPE(WheelRotate, "Tarvo.Scripts.Actions.WheelRotate") {
    type.Base<framework::IterableUpdateAction>().Field("carAttribute", &WheelRotate::carAttribute);
}
CK_REGISTER_TYPE(AddVelocity, "Tarvo.Scripts.Actions.AddVelocity") {
    type.Base<framework::BaseAction<>>().Field("movableAttribute", &AddVelocity::movableAttribute);
}
CK_REGISTER_TYPE(SetPlayerSpeed, "Tarvo.Scripts.Actions.SetPlayerSpeed") {
    type.Base<framework::BaseAction<>>()
        .Field("carRealtimeData", &SetPlayerSpeed::carRealtimeData)
        .Field("speed", &SetPlayerSpeed::speed);
}
CK_REGISTER_TYPE(ClearCarRealtimeData, "Tarvo.Scripts.Actions.ClearCarRealtimeData") {
    type.Base<framework::BaseAction<>>().Field("carRealtimeData",
                                               &ClearCarRealtimeData::carRealtimeData);
}
CK_REGISTER_TYPE(SetPlayerMoveSpeed, "Tarvo.Scripts.Actions.SetPlayerMoveSpeed") {
    type.Base<framework::BaseAction<>>().Field("carSettings", &SetPlayerMoveSpeed::carSettings);
}
// A rate set through SetIterateRate counts from the next wait; a wait already running keeps its
// length.
CK_REGISTER_TYPE(IterableRoutineAction, "Tarvo.Scripts.Actions.IterableRoutineAction") {
    type.Base<framework::IterableAction>()
        .Field("iterateRate", &IterableRoutineAction::iterateRate)
        .Operation("SetIterateRate", &IterableRoutineAction::SetIterateRate);
}
// Start copies iterateRateValue over iterateRate, so for this type an iterateRate set before Start
// is lost.
CK_REGISTER_TYPE(TireTrailInstantiate, "Tarvo.Scripts.Actions.TireTrailInstantiate") {
    type.Base<IterableRoutineAction>()
        .Field("iterateRateValue", &TireTrailInstantiate::iterateRateValue)
        .Field("instantiateRotation", &TireTrailInstantiate::instantiateRotation)
        .Field("trailPrefab", &TireTrailInstantiate::trailPrefab);
}

}  // namespace ck::road_shooter
