/*
 * Turns the player's z position into the progress percentage of a lost run and registers the two
 * road actions. FillLoseData::Action gathers the finish distance and the player, then leaves the
 * arithmetic to Progress, which is static and works on plain numbers without a scene.
 */
#include "games/road_shooter/actions/road_actions.hpp"

#include <cmath>
#include <limits>

#include "engine/core/engine.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "framework/attributes/common/state_attributes.hpp"

namespace ck::road_shooter {

// The result is not held to 0..100: z 45 of finish 120 gives 37.5 and so 37, while z 130 gives
// 108.
int FillLoseData::Progress(float z, float finishZ) {
    const double percent = static_cast<double>(z) / static_cast<double>(finishZ) * 100.0;
    // A level without a finish distance has no progress to report (and no division to make).
    if (!std::isfinite(percent))
        return 0;
    // Converting a double outside int's range is undefined, so the value is clamped before the
    // cast.
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    return static_cast<int>(std::trunc(std::fmin(std::fmax(percent, kMin), kMax)));
}

void FillLoseData::Action() {
    const float finishZ = LevelGenerateSystem::GetFinishZPosition();
    auto* player = FindObjectOfType<framework::PlayerAttribute>();
    // Throwing here leaves levelProgress as it was.
    if (!player)
        throw MissingReferenceError("FillLoseData: the scene has no PlayerAttribute");
    levelFinish->levelProgress = Progress(player->GetTransform().Position().z, finishZ);
}

CK_REGISTER_TYPE(CreateNewChunk, "Tarvo.Scripts.Actions.CreateNewChunk") {
    type.Base<framework::BaseAction<>>();
}
CK_REGISTER_TYPE(FillLoseData, "Tarvo.Scripts.Actions.FillLoseData") {
    type.Base<framework::BaseAction<>>()
        .Field("levelFinish", &FillLoseData::levelFinish)
        .Field("levelGenerateSystem", &FillLoseData::levelGenerateSystem);
}

}  // namespace ck::road_shooter
