#pragma once
// Bullets kept for reuse: a gun fires many a second, and a clone per shot would allocate
// every frame of a fight. A bullet that has flown its time or hit something is parked out of
// sight (still active: switching it off and on would rebuild its physics every shot) and
// waits for the next shot of a gun with the same template.
#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"
#include "framework/bases/base_action.hpp"

namespace ck::road_shooter {

// Marks a bullet template as reusable; switches the bullet off `seconds` after each shot.
class PooledBullet : public Component {
  public:
    float seconds = 1.4f;

    // Where parked bullets wait, far below the play.
    static constexpr float kParkDepth = -1000.0f;

    void Update() override;
    // Back to the pool (an unpooled bullet, made outside the pool, is destroyed instead).
    void Release();
    bool IsIdle() const { return _idle; }

  private:
    friend class BulletPool;
    void Park();
    Ref<Entity> _template;
    float _age = 0.0f;
    bool _idle = false;
    int _slot = 0;
};

class BulletPool {
  public:
    // An idle bullet of that template at position and rotation, or a new clone of it. Only
    // templates with a PooledBullet are reused.
    static Entity* Take(const Entity& prefab, const Vector3& position, const Quaternion& rotation);
    // Idle bullets of every template, alive ones only (tests and benchmarks).
    static int IdleCount();
};

// Takes a bullet out of play: back to its pool, or destroyed when it is not pooled.
class ReleaseBullet : public framework::BaseAction<Ref<Entity>> {
  protected:
    void Action(const Ref<Entity>& bullet) override;
};

}  // namespace ck::road_shooter
