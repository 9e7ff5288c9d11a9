#pragma once
// Loads a scene by name, or the active one again. The load takes effect after the current
// frame, so the actions wired behind this one in the same chain still run.
#include <string>

#include "framework/bases/base_action.hpp"

namespace ck::framework {

class LoadScene : public BaseAction<> {
  public:
    std::string sceneName;
    bool reloadCurrentScene = false;

  protected:
    void Action() override;
};

}  // namespace ck::framework
