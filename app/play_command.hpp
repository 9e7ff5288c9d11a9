#pragma once
// `casualkit play SCENE`: the scene in a window on the real clock, with sound. F1 shows the
// frame-rate counter, P pauses. Without a display it says so and runs headless instead.
#include <functional>
#include <optional>
#include <string>

#include "app/session.hpp"

namespace ck::app {

// Runs a scene without a window (the `run` command); returns the exit code.
using HeadlessRun = std::function<int(const std::string& scene)>;

struct PlayOptions {
    std::string scene;
    int width = 1280;  // window points
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool showFrameRate = false;
    bool sound = true;
    std::optional<std::uint32_t> seed;
    std::string inputScript;
    // Where to save what the player did, as an input script `run --input` replays.
    std::string recordScript;
    EngineSetup setup;  // DefaultEngineSetup when empty
    // Without a display; when empty the scene runs headless for `headlessFrames` frames.
    HeadlessRun headless;
    int headlessFrames = 180;
};

int RunPlay(const PlayOptions& options);

// The fallback without a display: prints why, then runs `scene` headless.
int RunWithoutDisplay(const std::string& scene, const std::string& why, const HeadlessRun& headless,
                      int frames, const EngineSetup& setup);

}  // namespace ck::app
