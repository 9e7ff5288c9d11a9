#pragma once
// Hands out the road's chunk templates: a random ordinary one, the boss's and the finish's.
#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "games/road_shooter/data/game_models.hpp"

namespace ck::road_shooter {

class ChunkFactory : public Component {
  public:
    Ref<road_shooter::ChunkList> chunkList;

    // Each throws Error "ChunkFactory: chuck list not found" without a chunk list.
    // An ordinary chunk drawn uniformly; IndexOutOfRangeError when there is none.
    const Ref<Entity>& GetInstance() const;
    const Ref<Entity>& GetFinishChunk() const;
    const Ref<Entity>& GetBossChunk() const;

  private:
    const road_shooter::ChunkList& List() const;
};

}  // namespace ck::road_shooter
