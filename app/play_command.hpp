#pragma once
// `casualkit play SCENE`: the scene in a window on the real clock, with sound. F1 shows the
// frame-rate counter, F2 the inspector (see inspector_panel.hpp), P pauses, F5 reloads.
// Without a display it says so and runs headless instead.
#include <optional>
#include <string>

#include "app/session.hpp"

namespace ck {
class InputRecorder;
}

namespace ck::app {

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
    // Frames run headless when there is no display.
    int headlessFrames = 180;
};

int RunPlay(const PlayOptions& options);

// Saves what `recorder` took down into `path`, saying so; false (with the reason printed)
// when the file cannot be written.
bool SaveRecording(ck::InputRecorder& recorder, const std::string& path);

// The fallback without a display: prints why (and `more`, when given), then runs `scene`
// headless for `frames` frames.
int RunWithoutDisplay(const std::string& scene, const std::string& why, int frames,
                      const EngineSetup& setup, const std::string& more = {});

}  // namespace ck::app
