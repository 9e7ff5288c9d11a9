#pragma once
// The spawn-area demo: SpawnArea2D and SpawnArea3D scatter coloured clones of a template
// over their box (the 2D or 3D box collider's size, read once on the first frame, around
// the first-frame position) every `spawnInterval` seconds of game time while `active`;
// TimedSelfDestruct removes each clone after a while.
#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/routine.hpp"
#include "engine/math/color.hpp"
#include "engine/math/types.hpp"

namespace ck::demos {

class SpawnArea2D : public Component {
  public:
    Ref<Entity> prefabToSpawn;
    float spawnInterval = 1.0f;
    bool active = true;
    Color color = Color::white;
    Color trailColor = Color::white;

    void Start() override;

    Vector2 SpawnArea() const { return _spawnArea; }
    Vector2 CurrentTransformPosition() const { return _currentTransformPosition; }

  private:
    Routine Spawning();

    Vector2 _spawnArea{0.0f};
    Vector2 _currentTransformPosition{0.0f};
};

class SpawnArea3D : public Component {
  public:
    Ref<Entity> prefabToSpawn;
    float spawnInterval = 1.0f;
    bool active = true;
    Color color = Color::white;
    Color trailColor = Color::white;

    void Start() override;

    Vector3 SpawnArea() const { return _spawnArea; }
    Vector3 CurrentTransformPosition() const { return _currentTransformPosition; }

  private:
    Routine Spawning();

    Vector3 _spawnArea{0.0f};
    Vector3 _currentTransformPosition{0.0f};
};

class TimedSelfDestruct : public Component {
  public:
    float timeToDestruction = 1.0f;

    void Start() override;
    void SelfDestroy();
};

}  // namespace ck::demos
