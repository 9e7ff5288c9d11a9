#pragma once
// The car: its settings and wheels, and the rigid body that rigid-body driving moves.
#include <vector>

#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"
#include "games/road_shooter/data/game_models.hpp"
#include "games/road_shooter/data/realtime_data.hpp"

namespace ck::road_shooter {

class CarAttribute : public framework::BaseAttribute {
  public:
    Ref<road_shooter::CarSettings> carSettings;
    std::vector<Ref<Entity>> wheels;
};

// Raises onFixedUpdate on every physics tick (AddVelocity is made for it).
class MovableAttribute : public framework::BaseAttribute {
  public:
    Ref<Rigidbody> rigidbody;
    Ref<CarRealtimeData> carRealtimeData;
    // No operation reads it.
    std::vector<Ref<Entity>> wheels;
    framework::WiredEvent<> onFixedUpdate;

    void FixedUpdate() override { onFixedUpdate.Invoke(); }
};

}  // namespace ck::road_shooter
