/*
 * Brings an engine from nothing to a loaded scene, and can run it headless. StartSession applies
 * the setup, seeds the random numbers, turns the scene argument into a name, loads it and attaches
 * an input script, stopping with false at the first step that fails. RunHeadless wraps that in an
 * engine of its own and a fixed number of equal steps. The remaining functions serve the command
 * line: they explain a missing scene, complete short names and read window sizes.
 */
#include "app/session.hpp"

#include <fmt/format.h>

#include <charconv>
#include <filesystem>
#include <iostream>

#include "demos/builtin/builtin_scenes.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/assets/event_trace.hpp"
#include "engine/assets/scene_screen.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input_script.hpp"
#include "engine/math/random.hpp"

namespace ck::app {

// Used by StartSession when the options carry no setup. A setup that returns false ends the
// session before any scene is looked up.
bool DefaultEngineSetup(Engine& engine) {
    demos::RegisterBuiltinScenes(engine);
    AssetDatabase::Install(engine);
    return true;
}

namespace {

// When a scene is not there at all (rather than broken): where it was looked for and what
// the build list offers, with the indices the command line takes.
void ExplainMissingScene(Engine& engine, const std::string& scene) {
    // A custom setup may not install the asset database; without it there is no place or list to
    // report.
    const AssetDatabase* found = engine.FindModule<AssetDatabase>();
    if (!found)
        return;
    const AssetDatabase& db = *found;
    std::error_code ec;
    const bool isPath = scene.find(".scene.json") != std::string::npos;
    // Stays empty when the argument is neither a scene file path nor a valid qualified name; then
    // just the build list is shown.
    std::filesystem::path tried;
    if (isPath) {
        tried = std::filesystem::path(scene);
    } else if (AssetRoot::IsValidQualifiedName(scene)) {
        tried = db.ScenePath(scene);
    }
    if (!tried.empty() && std::filesystem::exists(tried, ec))
        return;  // it exists: its problems were logged
    if (!tried.empty())
        std::cerr << "  looked for " << tried.string() << "\n";
    const std::vector<std::string>& list = engine.BuildList();
    if (list.empty()) {
        std::cerr << "  the build list (" << db.BuildListPath().string() << ") is empty\n";
        return;
    }
    std::cerr << "  the build list (" << db.BuildListPath().string() << "):\n";
    for (std::size_t i = 0; i < list.size(); ++i)
        std::cerr << "    " << i << "  " << list[i] << "\n";
}

// A name without its module folder ("match3_battle") stands for the one scene of the build
// list with that name ("match3/match3_battle"); a name the list holds as it is, a path, or a
// name two modules share is left alone.
std::string WithModuleFolder(const Engine& engine, const std::string& scene) {
    // A slash or dot marks a path or an already qualified name, so there is nothing to complete.
    if (scene.find('/') != std::string::npos || scene.find('.') != std::string::npos)
        return scene;
    const std::vector<std::string>& list = engine.BuildList();
    std::string only;
    int found = 0;
    for (const std::string& entry : list) {
        // An exact entry wins at once, even if a longer entry ending in the same name came
        // earlier.
        if (entry == scene)
            return scene;
        const std::size_t slash = entry.rfind('/');
        if (slash != std::string::npos && entry.compare(slash + 1, std::string::npos, scene) == 0) {
            only = entry;
            ++found;
        }
    }
    // With "a/menu" and "b/menu" in the list, "menu" is found twice and returned unchanged, so
    // neither module is picked by accident.
    return found == 1 ? only : scene;
}

}  // namespace

bool StartSession(Engine& engine, const SessionOptions& options) {
    // The conditional yields a temporary copy in both cases; binding it to a const reference keeps
    // it alive to the end of the function.
    const EngineSetup& setup = options.setup ? options.setup : EngineSetup(DefaultEngineSetup);
    if (!setup(engine))
        return false;
    // Seeded before the scene loads, so random draws made during loading repeat with the same seed
    // too.
    if (options.seed)
        Random::InitState(*options.seed);
    // A number names the scene at that index of the build list.
    std::string scene = options.scene;
    int index = -1;
    auto [end, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), index);
    // The whole text must be a number: "12" is index 12, while "3d_demo" stops at "d" and stays a
    // name. A number too large for int is also left as a name; "-1" does parse and is refused by
    // the range check.
    if (ec == std::errc() && end == scene.data() + scene.size()) {
        const std::vector<std::string>& list = engine.BuildList();
        if (index < 0 || index >= static_cast<int>(list.size())) {
            std::cerr << "casualkit: build index " << scene
                      << " is out of range (the build list has " << list.size() << " scenes)\n";
            return false;
        }
        scene = list[static_cast<std::size_t>(index)];
    }
    // An entry picked by index comes back unchanged, as it either holds a slash or matches the
    // list exactly.
    scene = WithModuleFolder(engine, scene);
    if (!engine.LoadSceneNow(scene)) {
        std::cerr << "casualkit: scene '" << scene << "' could not be loaded\n";
        ExplainMissingScene(engine, scene);
        return false;
    }
    // Attached once the scene is in place. A script that cannot be attached fails the whole
    // session, although the scene did load.
    if (!options.inputScript.empty()) {
        try {
            AttachInputScript(engine, std::filesystem::path(options.inputScript));
        } catch (const std::exception& e) {
            std::cerr << "casualkit: " << e.what() << "\n";
            return false;
        }
    }
    return true;
}

int RunHeadless(const SessionOptions& options, int frames, float dt, bool traceEvents) {
    Engine engine;
    // Switched on before the session starts so that events raised during loading are traced as
    // well. The switch is global, so both ways out turn it off again.
    if (traceEvents)
        EventTrace::Enable();
    if (!StartSession(engine, options)) {
        EventTrace::Disable();
        return 1;
    }
    Log::Info(fmt::format("Running {} for {} frames of {:.4f} s", options.scene, frames, dt));
    engine.RunFrames(frames, dt);
    engine.Quit();
    Log::Info(fmt::format("Finished after {} frames, {:.3f} s of game time", Time::FrameCount(),
                          Time::TimeSinceStart()));
    EventTrace::Disable();
    return 0;
}

// Without a declared screen, width and height keep the values the caller put in, which serve as
// defaults.
void UseDeclaredScreen(const std::string& scene, int& width, int& height) {
    if (const auto screen = DeclaredSceneScreen(scene)) {
        width = screen->width;
        height = screen->height;
    }
}

bool ParseSize(const std::string& text, int& width, int& height, std::string& error) {
    const std::size_t x = text.find_first_of("xX");
    // The number must fill its whole part, so "1280x720x2" fails on "720x2" and "1280x" fails on
    // the empty height. Spaces and a leading "+" are refused as well.
    auto number = [](std::string_view s, int& out) {
        if (s.empty())
            return false;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && end == s.data() + s.size();
    };
    int w = 0, h = 0;
    if (x == std::string::npos || !number(std::string_view(text).substr(0, x), w) ||
        !number(std::string_view(text).substr(x + 1), h)) {
        error = "size '" + text + "' is not WIDTHxHEIGHT (e.g. 1280x720)";
        return false;
    }
    // Zero and negative sizes parse as numbers and are caught here, with a message about range
    // instead of form.
    if (w < 1 || h < 1 || w > 8192 || h > 8192) {
        error = "size '" + text + "' is out of range (1 to 8192 pixels each way)";
        return false;
    }
    // Written last, so a refused size leaves the caller's width and height as they were.
    width = w;
    height = h;
    return true;
}

}  // namespace ck::app
