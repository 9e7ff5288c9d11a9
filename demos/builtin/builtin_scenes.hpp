#pragma once
// Scenes built in code that ship with the program: the headless demo runs one where
// no display is available and no scene file is named.
#include "engine/core/engine.hpp"

namespace ck::demos {

inline constexpr const char* kHeadlessDemoScene = "builtin:demo";

// Registers the built-in scenes with the engine.
void RegisterBuiltinScenes(Engine& engine);

}  // namespace ck::demos
