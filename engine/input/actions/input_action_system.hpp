#pragma once
// Updates every enabled input action once per frame, right after the devices (OnInput,
// order 1), so notices fire before frame ticks.
#include <vector>

#include "engine/core/engine_module.hpp"

namespace ck {

class InputAction;

class InputActionSystem : public EngineModule {
  public:
    InputActionSystem();
    int Order() const override { return 1; }
    void OnInput() override;

    // The enabled actions of the run (actions outlive engines: they belong to assets).
    static void Register(InputAction* action);
    static void Unregister(InputAction* action);
    static std::size_t EnabledCount();
};

}  // namespace ck
