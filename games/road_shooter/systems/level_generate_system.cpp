/*
 * Builds the road one chunk per request and drops the oldest once too many exist. The running
 * chunk number, shared by the type, picks both the template and the position, and goes up only
 * after the chunk is placed. VictorySystem works out the finish distance from the same step and
 * finish number.
 */
#include "games/road_shooter/systems/level_generate_system.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "framework/attributes/common/state_attributes.hpp"

namespace ck::road_shooter {

void LevelGenerateSystem::InstantiateChunk() {
    if (!active)
        return;
    const int k = _chunkCount;
    // The boss number is tested first, so it wins if both are equal. Numbering starts at 1, so a
    // number left at 0 brings no such chunk.
    const Ref<Entity>& chunkTemplate = k == bossChunkNumber     ? chunkFactory->GetBossChunk()
                                       : k == finishChunkNumber ? chunkFactory->GetFinishChunk()
                                                                : chunkFactory->GetInstance();
    Entity* chunk = Instantiate(*chunkTemplate, &parentEntity->GetTransform());
    // With a z step of 20 and zero start and offset, chunk 1 lies at z = 20 and chunk 10 at 200.
    chunk->GetTransform().SetPosition(startSpawnPosition + chunkStep * static_cast<float>(k) +
                                      chunkOffset);
    chunkList.emplace_back(chunk);
    _chunkCount = k + 1;
    CheckChunksLimit();
}

// With a limit of 5, the sixth chunk pushes out the first. A limit of 0 would destroy the chunk
// just added.
void LevelGenerateSystem::CheckChunksLimit() {
    if (static_cast<int>(chunkList.size()) <= maxChuckCount)
        return;
    // A copy, because erase shifts the list and a reference would then name the next chunk.
    const Ref<Entity> oldest = chunkList.front();
    chunkList.erase(chunkList.begin());
    if (oldest)
        Destroy(oldest);
}

void VictorySystem::Init() {
    if (auto* player = FindObjectOfType<framework::PlayerAttribute>())
        _player = &player->GetEntity();
    // Taken once, so later changes to the step or finish number don't reach it.
    targetPosition = levelGenerateSystem->chunkStep.z *
                     static_cast<float>(levelGenerateSystem->finishChunkNumber);
}

CK_REGISTER_TYPE(LevelGenerateSystem, "Tarvo.Scripts.Systems.LevelGenerateSystem") {
    type.Base<framework::BaseSystem>()
        .Field("active", &LevelGenerateSystem::active)
        .Field("chunkFactory", &LevelGenerateSystem::chunkFactory)
        .Field("startSpawnPosition", &LevelGenerateSystem::startSpawnPosition)
        .Field("chunkStep", &LevelGenerateSystem::chunkStep)
        .Field("chunkOffset", &LevelGenerateSystem::chunkOffset)
        .Field("parentEntity", &LevelGenerateSystem::parentEntity)
        .Field("chunkList", &LevelGenerateSystem::chunkList)
        .Field("maxChuckCount", &LevelGenerateSystem::maxChuckCount)
        .Field("finishChunkNumber", &LevelGenerateSystem::finishChunkNumber)
        .Field("bossChunkNumber", &LevelGenerateSystem::bossChunkNumber)
        .Operation("InstantiateChunk", &LevelGenerateSystem::InstantiateChunk)
        .Operation("CheckChunksLimit", &LevelGenerateSystem::CheckChunksLimit);
}

CK_REGISTER_TYPE(VictorySystem, "Tarvo.Scripts.Systems.VictorySystem") {
    type.Base<framework::BaseSystem>().Field("levelGenerateSystem",
                                             &VictorySystem::levelGenerateSystem);
}

}  // namespace ck::road_shooter
