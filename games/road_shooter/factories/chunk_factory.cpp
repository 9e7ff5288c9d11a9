/*
 * Looks up road chunk templates in the assigned ChunkList, with every getter going through List so
 * that a missing list fails in one place.
 */
#include "games/road_shooter/factories/chunk_factory.hpp"

#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "framework/extensions/list_extensions.hpp"

namespace ck::road_shooter {

const road_shooter::ChunkList& ChunkFactory::List() const {
    if (!chunkList)
        throw Error("ChunkFactory: chuck list not found");
    return *chunkList;
}

const Ref<Entity>& ChunkFactory::GetInstance() const {
    return framework::ListExtensions::Random(List().data);
}

const Ref<Entity>& ChunkFactory::GetFinishChunk() const {
    // An unset finishChunk comes back as an empty reference; only a missing list is an error here.
    return List().finishChunk;
}

const Ref<Entity>& ChunkFactory::GetBossChunk() const {
    return List().bossChunk;
}

CK_REGISTER_TYPE(ChunkFactory, "Tarvo.Scripts.Factories.ChunkFactory") {
    type.Base<Component>().Field("chunkList", &ChunkFactory::chunkList);
}

}  // namespace ck::road_shooter
