/*
 * Moves enemies by a velocity scaled to the frame time, either from an enemy's own data or from
 * group data plus an accumulated extra. For groups, Start may launch a coroutine that raises
 * additionalSpeed, and Iterate reads that field every step, so the two share no other state.
 * EnemyDirectionMoveGroup does no moving itself; it passes start and stop on to its listed movers.
 */
#include "games/road_shooter/actions/enemy_movement.hpp"

#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::road_shooter {

bool EnemyDirectionMove::Iterate() {
    transformableAttribute->GetTransform()->Translate(
        enemyData->Data()->selfSpeed * Time::DeltaTime(), localSpace ? Space::Self : Space::World);
    return true;
}

void EnemyGroupDirectionMove::Start() {
    if (_speedUpStopped || !enemyGroupAttribute || !enemyGroupAttribute->enemyGroupData)
        return;
    if (enemyGroupAttribute->enemyGroupData->Data()->addSpeedOverTime)
        StartRoutine(SpeedUp());
}

void EnemyGroupDirectionMove::OnDisable() {
    // The flag covers a disable that comes before Start, when there is no routine to stop yet:
    // Start then sees it and leaves the growth off. Nothing here resets it, and the extra speed
    // already gained stays.
    _speedUpStopped = true;
    StopAllRoutines();
}

bool EnemyGroupDirectionMove::Iterate() {
    // A group speed of (0, 0, -2) with an extra of (0, 0, -1) moves the group by -0.06 along z in
    // a frame of 0.02 s.
    const Vector3 speed = enemyGroupAttribute->enemyGroupData->Data()->speed + additionalSpeed;
    transformableAttribute->GetTransform()->Translate(speed * Time::DeltaTime(),
                                                      localSpace ? Space::Self : Space::World);
    return true;
}

Routine EnemyGroupDirectionMove::SpeedUp() {
    while (true) {
        // The model is fetched again every round, so changed growth settings take effect at the
        // next increase. From zero, a value of (0, 0, 1) and a rate of 5 give an extra of 1 at
        // once and 2 after five seconds.
        const EnemyGroupModel& group = *enemyGroupAttribute->enemyGroupData->Data();
        additionalSpeed += group.addSpeedValue;
        co_await WaitForSeconds{group.addSpeedRate};
    }
}

void EnemyDirectionMoveGroup::StartMovement() {
    for (const Ref<EnemyDirectionMove>& mover : enemies)
        if (EnemyDirectionMove* m = mover.TryGet())
            m->StartAction();
}

void EnemyDirectionMoveGroup::StopMovement() {
    for (const Ref<EnemyDirectionMove>& mover : enemies)
        if (EnemyDirectionMove* m = mover.TryGet())
            m->StopAction();
}

CK_REGISTER_TYPE(EnemyDirectionMove, "Tarvo.Scripts.Actions.EnemyDirectionMove") {
    type.Base<framework::IterableUpdateAction>()
        .Field("transformableAttribute", &EnemyDirectionMove::transformableAttribute)
        .Field("enemyData", &EnemyDirectionMove::enemyData)
        .Field("localSpace", &EnemyDirectionMove::localSpace);
}
// additionalSpeed is registered too, so growth adds to whatever value it was given beforehand.
CK_REGISTER_TYPE(EnemyGroupDirectionMove, "Tarvo.Scripts.Actions.EnemyGroupDirectionMove") {
    type.Base<framework::IterableUpdateAction>()
        .Field("transformableAttribute", &EnemyGroupDirectionMove::transformableAttribute)
        .Field("enemyGroupAttribute", &EnemyGroupDirectionMove::enemyGroupAttribute)
        .Field("localSpace", &EnemyGroupDirectionMove::localSpace)
        .Field("additionalSpeed", &EnemyGroupDirectionMove::additionalSpeed);
}
CK_REGISTER_TYPE(EnemyDirectionMoveGroup, "Tarvo.Scripts.Actions.EnemyDirectionMoveGroup") {
    type.Base<Component>()
        .Field("enemies", &EnemyDirectionMoveGroup::enemies)
        .Operation("StartMovement", &EnemyDirectionMoveGroup::StartMovement)
        .Operation("StopMovement", &EnemyDirectionMoveGroup::StopMovement);
}

}  // namespace ck::road_shooter
