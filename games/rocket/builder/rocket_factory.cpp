/*
 * Turns a list of segment records into a rocket entity and writes the drawn catalogue entry and
 * the clone back into each record. Build settles the final position, makes a new root, walks the
 * records from the bottom up and hands the list to the root's Rocket component. The segments share
 * a cursor, _currentSegmentStartPosition, which has to be reset before the first one, and they are
 * parented to _currentRocket, so the root must exist before them. Assembly happens at the
 * placeholder, and the rocket is moved to its final position afterwards.
 */
#include "games/rocket/builder/rocket_factory.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"
#include "framework/extensions/enum_extensions.hpp"
#include "games/rocket/builder/rocket.hpp"

namespace ck::rocket::builder {

using framework::EnumExtensions;

void RocketFactory::SetRocketDataModel(const RocketDataModel& rocketDataModel) {
    _rocketDataModel = rocketDataModel;
}

void RocketFactory::Build() {
    // Count gives 0 for an unset model too, so the early return also keeps Segments from throwing.
    const int n = _rocketDataModel.Count();
    if (n == 0)
        return;
    RocketDataModel::List& records = _rocketDataModel.Segments();

    // Read the previous rocket's top before it may be destroyed. One with no records left
    // has no top to stand on: the new one then starts at the placeholder.
    Vector3 startPoint = rocketPlaceholder->GetTransform().Position();
    const Ref<Entity> previous = _currentRocket;
    if (setStartPositionOnPreviousRocket && previous) {
        if (Rocket* old = previous->GetComponent<Rocket>()) {
            const RocketDataModel& oldModel = old->GetDataModel();
            // This is the origin of the old top segment, not its upper end. It has to be read
            // before the loop below, which overwrites the instances if both rockets share one
            // list.
            if (oldModel.Count() > 0 && oldModel.Segments().back().instance)
                startPoint = oldModel.Segments().back().instance->GetTransform().Position();
        }
    }
    if (destroyPreviousWhenBuildNew && previous)
        Destroy(previous);

    RefreshStartPosition();
    InstantiateRocketFromPrefab();

    // The Wide rule halves with integer division here.
    RocketSegmentType current = n >= 5 ? RocketSegmentType::Tail : RocketSegmentType::Thin;
    // Five records give one of each type: Tail, Wide, TransitionToWide, Thin, Head. Ten give Tail,
    // three Wide, TransitionToWide, four Thin, Head. Three start at Thin and give Thin, Thin,
    // Head, while a single record stays Thin.
    for (int i = 0; i < n; ++i) {
        InstantiateRocketSegmentPrefabRandomByType(records[static_cast<std::size_t>(i)], current);
        switch (current) {
            case RocketSegmentType::Head:
                break;
            case RocketSegmentType::Thin:
                // Index n - 2 is the last Thin one, which leaves n - 1 for the Head.
                if (!(i < n - 2))
                    current = EnumExtensions::Prev(current);
                break;
            case RocketSegmentType::TransitionToWide:
                current = EnumExtensions::Prev(current);
                break;
            case RocketSegmentType::Wide:
                // With n = 10 the bound is 3, so indices 1 to 3 are Wide. With n = 5 it is 0, and
                // the one Wide segment at index 1 steps on at once.
                if (!(i < n / 2 - 2))
                    current = EnumExtensions::Prev(current);
                break;
            case RocketSegmentType::Tail:
                current = EnumExtensions::Prev(current);
                break;
        }
    }

    Rocket* rocket = _currentRocket->GetComponent<Rocket>();
    if (!rocket)
        throw MissingReferenceError("RocketFactory: the rocket template has no Rocket component");
    // Handed over after the loop, when each record has its entry and instance.
    rocket->SetRocket(_rocketDataModel);
    // The rocket may have been destroyed by a listener of onSetRocket.
    _currentRocket->GetTransform().SetPosition(startPoint);
    onBuild.Invoke(_currentRocket);
}

void RocketFactory::RefreshStartPosition() {
    _currentSegmentStartPosition = rocketPlaceholder->GetTransform().Position();
}

void RocketFactory::InstantiateRocketFromPrefab() {
    _currentRocket = Instantiate(*rocketPrefab, &rocketPlaceholder->GetTransform(), false);
}

void RocketFactory::InstantiateRocketSegmentPrefabRandomByType(RocketSegmentDataModel& record,
                                                               RocketSegmentType segmentType) {
    // The entry is copied into the record and must be set first, because the next call reads it
    // through Get, which throws while there is none. The catalogue needs an entry for each type
    // the rocket's length calls for.
    record.prefabDataModel.Set(rocketSegmentsPrefabRepository->GetRandomOfType(segmentType));
    InstantiateRocketSegmentPrefab(record);
}

void RocketFactory::InstantiateRocketSegmentPrefab(RocketSegmentDataModel& record) {
    const Quaternion r = AngleAxis(record.rotation, Vector3(0.0f, 0.0f, 1.0f));
    const RocketSegmentPrefabDataModel& entry = record.prefabDataModel.Get();
    Entity* clone = Instantiate(*entry.segmentPrefab, _currentSegmentStartPosition, r,
                                &_currentRocket->GetTransform());
    record.instance = clone;
    // The half turn about y reverses the z axis, so with the z angle applied first, negating it
    // keeps the lean that r gives.
    if (flipSegmentsByYAxis)
        clone->GetTransform().SetLocalEulerAngles({0.0f, 180.0f, -record.rotation});
    // Rotations do not add up from segment to segment: each one is the record's own angle. A
    // height of 2 moves the cursor by (0, 2, 0) at 0 degrees and by (-2, 0, 0) at 90.
    _currentSegmentStartPosition += Rotate(r, Vector3(0.0f, 1.0f, 0.0f)) * entry.height;
}

CK_REGISTER_TYPE(RocketFactory, "Rocket.Builder.RocketFactory") {
    type.Base<Component>()
        .Field("rocketSegmentsPrefabRepository", &RocketFactory::rocketSegmentsPrefabRepository)
        .Field("rocketPrefab", &RocketFactory::rocketPrefab)
        .Field("flipSegmentsByYAxis", &RocketFactory::flipSegmentsByYAxis)
        .Field("rocketPlaceholder", &RocketFactory::rocketPlaceholder)
        .Field("setStartPositionOnPreviousRocket", &RocketFactory::setStartPositionOnPreviousRocket)
        .Field("destroyPreviousWhenBuildNew", &RocketFactory::destroyPreviousWhenBuildNew)
        .Field("onBuild", &RocketFactory::onBuild)
        .Operation("SetRocketDataModel", &RocketFactory::SetRocketDataModel)
        .Operation("Build", &RocketFactory::Build)
        .Operation("RefreshStartPosition", &RocketFactory::RefreshStartPosition)
        .Operation("InstantiateRocketFromPrefab", &RocketFactory::InstantiateRocketFromPrefab);
}

}  // namespace ck::rocket::builder
