// casualkit: runs any scene in a window or headless, renders shots, checks asset files.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>
#include <string>

#include "app/builtin_scenes.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/math/random.hpp"
#include "engine/storage/data_folder.hpp"

namespace {

struct RunOptions {
    std::string scene;
    int frames = 60;
    float dt = 1.0f / 60.0f;
    std::optional<std::uint32_t> seed;
};

bool HasDisplay() {
    if (const char* headless = std::getenv("CASUALKIT_HEADLESS"); headless && *headless) {
        return false;
    }
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

int RunHeadless(const RunOptions& options) {
    ck::Engine engine;
    ck::app::RegisterBuiltinScenes(engine);
    if (options.seed)
        ck::Random::InitState(*options.seed);
    if (!engine.LoadSceneNow(options.scene))
        return 1;
    ck::Log::Info(fmt::format("Running {} for {} frames of {:.4f} s", options.scene, options.frames,
                              options.dt));
    engine.RunFrames(options.frames, options.dt);
    engine.Quit();
    ck::Log::Info(fmt::format("Finished after {} frames, {:.3f} s of game time",
                              ck::Time::FrameCount(), ck::Time::TimeSinceStart()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"casualkit — hyper-casual game kit: play, run and check scenes"};
    app.set_version_flag("--version", std::string("casualkit ") + CASUALKIT_VERSION);
    std::string dataDir;
    app.add_option("--data-dir", dataDir, "Folder for saved games and preferences");
    app.require_subcommand(0, 1);

    RunOptions run;
    CLI::App* runCmd = app.add_subcommand("run", "Run a scene headless on the manual clock");
    runCmd->add_option("scene", run.scene, "Scene name or file")->required();
    runCmd->add_option("--frames", run.frames, "Frames to run")->check(CLI::NonNegativeNumber);
    runCmd->add_option("--dt", run.dt, "Seconds per frame")->check(CLI::PositiveNumber);
    runCmd->add_option("--seed", run.seed, "Seed for the random generator");

    CLI11_PARSE(app, argc, argv);
    if (!dataDir.empty())
        ck::DataFolder::SetOverride(dataDir);

    try {
        if (*runCmd)
            return RunHeadless(run);
        // No command: the launcher in a window, or the headless demo without a display.
        if (!HasDisplay()) {
            std::cout << "casualkit: no display found; running the headless demo instead.\n"
                         "  Run a scene:   casualkit run SCENE --frames N\n"
                         "  More:          casualkit --help\n";
            RunOptions demo;
            demo.scene = ck::app::kHeadlessDemoScene;
            demo.frames = 180;
            return RunHeadless(demo);
        }
        std::cout << "casualkit: the windowed launcher is not built yet; running the headless "
                     "demo.\n";
        RunOptions demo;
        demo.scene = ck::app::kHeadlessDemoScene;
        demo.frames = 180;
        return RunHeadless(demo);
    } catch (const std::exception& e) {
        std::cerr << "casualkit: " << e.what() << "\n";
        return 1;
    }
}
