#pragma once
// What the windowed and offscreen commands share: readying a fresh engine the way every
// command does, the optional input script, and reading a "WxH" size.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/engine.hpp"

namespace ck::app {

// Readies a new engine (scenes by name, asset files, ...). Returning false gives up with the
// reason already printed.
using EngineSetup = std::function<bool(Engine& engine)>;

// Built-in scenes plus the asset database (scene files by name, path or build index).
bool DefaultEngineSetup(Engine& engine);

struct SessionOptions {
    std::string scene;
    std::optional<std::uint32_t> seed;
    // An input script (JSON, see engine/input/input_script.hpp) played from the first frame.
    std::string inputScript;
    EngineSetup setup;  // DefaultEngineSetup when empty
};

// Sets the engine up, seeds it, loads the scene and attaches the input script. Prints what
// went wrong as "casualkit: ..." and returns false when any of it fails.
bool StartSession(Engine& engine, const SessionOptions& options);

// Runs a session on the manual clock for `frames` frames of `dt` seconds, logging the start
// and the end (`run`, and the windowed commands without a display). Returns the exit code.
int RunHeadless(const SessionOptions& options, int frames, float dt, bool traceEvents = false);

// The size the scene's file declares (see engine/assets/scene_screen.hpp) into `width` and
// `height`; left as they are when it declares none.
void UseDeclaredScreen(const std::string& scene, int& width, int& height);

// "1280x720" into its numbers (1..8192 each); false with `error` set otherwise.
bool ParseSize(const std::string& text, int& width, int& height, std::string& error);

}  // namespace ck::app
