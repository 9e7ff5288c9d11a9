#pragma once
// Builds a rocket from a rocket model: clones the rocket template at the placeholder and
// stacks one randomly chosen segment template per record on it, typed by the record's place
// (tail at the bottom, then wide body, one transition, thin body, head on top).
#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "framework/events/wired_event.hpp"
#include "games/rocket/builder/rocket_data_models.hpp"

namespace ck::rocket::builder {

class RocketFactory : public Component {
  public:
    Ref<RocketSegmentPrefabRepository> rocketSegmentsPrefabRepository;
    // Carries Rocket, and for flight RocketFlyBurnRateSegments and a rigid body.
    Ref<Entity> rocketPrefab;
    // Turns each segment 180 degrees about the vertical axis.
    bool flipSegmentsByYAxis = false;
    // Rockets are built here; the rocket root becomes its child.
    Ref<Entity> rocketPlaceholder;
    bool setStartPositionOnPreviousRocket = false;
    bool destroyPreviousWhenBuildNew = false;
    framework::WiredEventEntity onBuild;

    // The model to build (the same list object).
    void SetRocketDataModel(const RocketDataModel& rocketDataModel);
    // Nothing happens for an empty or unset model.
    void Build();
    const Ref<Entity>& GetCurrentRocket() const { return _currentRocket; }
    void RefreshStartPosition();
    void InstantiateRocketFromPrefab();
    void InstantiateRocketSegmentPrefabRandomByType(RocketSegmentDataModel& record,
                                                    RocketSegmentType segmentType);
    void InstantiateRocketSegmentPrefab(RocketSegmentDataModel& record);

    const RocketDataModel& GetRocketDataModel() const { return _rocketDataModel; }

    void Start() override { RefreshStartPosition(); }

  private:
    RocketDataModel _rocketDataModel;
    Vector3 _currentSegmentStartPosition{0.0f};
    Ref<Entity> _currentRocket;
};

}  // namespace ck::rocket::builder
