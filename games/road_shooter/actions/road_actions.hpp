#pragma once
// Asking for the next road chunk, and recording how far a lost run got.
#include "engine/core/object.hpp"
#include "framework/bases/base_action.hpp"
#include "games/road_shooter/systems/level_generate_system.hpp"
#include "monetization/analytics/level_actions.hpp"

namespace ck::road_shooter {

class CreateNewChunk : public framework::BaseAction<> {
  protected:
    void Action() override { LevelGenerateSystem::GenerateChunk(); }
};

// levelFinish.levelProgress = the player's z / the finish distance * 100, cut towards zero.
class FillLoseData : public framework::BaseAction<> {
  public:
    Ref<monetization::analytics::LevelFinish> levelFinish;
    // Not read: the generator is reached through its instance.
    Ref<LevelGenerateSystem> levelGenerateSystem;

    // The percentage for a player at z of a level whose finish lies at finishZ.
    static int Progress(float z, float finishZ);

  protected:
    void Action() override;
};

}  // namespace ck::road_shooter
