#pragma once
// PhysicsWorld: the engine module that runs the simulation on Bullet. It is made the first
// time a collider or rigid body is enabled (or Physics is asked anything).
//
// Each physics step it moves bodies and colliders whose transforms changed, simulates the
// wheels, steps Bullet once, writes the bodies' poses back to their transforms and reports
// contacts (triggers first, then collisions).
#include <memory>

#include "engine/core/engine_module.hpp"
#include "engine/math/types.hpp"

namespace ck {

namespace physics_detail {
struct WorldImpl;
}

class PhysicsWorld final : public EngineModule {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void OnPhysicsStep(float step) override;

    // Bodies and static colliders currently simulated (for tools and tests).
    int BodyCount() const;
    int ColliderCount() const;
    // Steps simulated so far.
    long long StepCount() const;

    physics_detail::WorldImpl& Impl() { return *impl_; }

  private:
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace ck
