#pragma once
// Sets the engine's global time scale (0 pauses game time; unscaled time runs on).
#include "framework/bases/base_action.hpp"

namespace ck::framework {

class ChangeTimescale : public BaseAction<> {
  public:
    float timeScale = 1.0f;

  protected:
    // A negative or non-finite scale is refused by the engine with an ArgumentError.
    void Action() override;
};

}  // namespace ck::framework
