#pragma once
// The road, chunk by chunk: chunk k goes to startSpawnPosition + chunkStep * k + chunkOffset;
// the boss and finish chunks come at their numbers, the others at random; past
// maxChuckCount the oldest chunk is destroyed.
#include <vector>

#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"
#include "framework/bases/base_system.hpp"
#include "games/road_shooter/factories/chunk_factory.hpp"

namespace ck::road_shooter {

class LevelGenerateSystem : public framework::BaseSystem {
  public:
    // When false, requests for chunks are ignored.
    bool active = true;
    Ref<ChunkFactory> chunkFactory;
    Vector3 startSpawnPosition{0.0f};
    Vector3 chunkStep{0.0f};
    Vector3 chunkOffset{0.0f};
    Ref<Entity> parentEntity;
    // The chunks alive now, oldest first.
    std::vector<Ref<Entity>> chunkList;
    int maxChuckCount = 0;
    int finishChunkNumber = 0;
    int bossChunkNumber = 0;

    void Init() override { _instance = this; }
    // Each level numbers its chunks from 1.
    void OnEnable() override { _chunkCount = 1; }

    static void GenerateChunk() { _instance->InstantiateChunk(); }
    // chunkStep.z * finishChunkNumber: measured along z from 0.
    static float GetFinishZPosition() { return _instance->CalculateFinishZPosition(); }
    float CalculateFinishZPosition() const {
        return chunkStep.z * static_cast<float>(finishChunkNumber);
    }
    static LevelGenerateSystem* Instance() { return _instance.TryGet(); }
    // The number of the next chunk (shared by the type).
    static int ChunkCount() { return _chunkCount; }

    void InstantiateChunk();
    // Removes at most one chunk: one is added per call.
    void CheckChunksLimit();

  private:
    static inline int _chunkCount = 1;
    static inline Ref<LevelGenerateSystem> _instance;
};

// Remembers the player and the finish distance; the end of a run itself goes through the
// game state.
class VictorySystem : public framework::BaseSystem {
  public:
    Ref<LevelGenerateSystem> levelGenerateSystem;

    void Init() override;
    const Ref<Entity>& Player() const { return _player; }
    float TargetPosition() const { return targetPosition; }

  private:
    Ref<Entity> _player;
    float targetPosition = 0.0f;
};

}  // namespace ck::road_shooter
