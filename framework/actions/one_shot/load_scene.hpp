#pragma once
// Loads a scene by name (never a path: see SceneName), or the active one again. The load takes
// effect after the current frame, so the actions wired behind this one in the same chain still run.
#include "engine/assets/scene_name.hpp"
#include "framework/bases/base_action.hpp"

namespace ck::framework {

class LoadScene : public BaseAction<> {
  public:
    SceneName sceneName;
    bool reloadCurrentScene = false;

  protected:
    void Action() override;
};

}  // namespace ck::framework
