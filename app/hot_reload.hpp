#pragma once
// Hot reload for `play`: the asset files are watched while the game runs; when one is saved,
// it is checked first, and only a clean edit reloads the running scene (with the changed
// templates and data assets read again). A broken edit leaves everything as it was and
// hands back its "file:line: message" problems for the screen. F5 reloads by hand.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ck {
class Engine;
}

namespace ck::app {

struct ReloadResult {
    bool reloaded = false;              // the scene was built again from the files
    bool refused = false;               // problems kept the running scene
    std::vector<std::string> changed;   // files that changed since the last look
    std::vector<std::string> problems;  // "file:line: message", or the load's errors
    double milliseconds = 0;            // how long the check and the reload took
};

class HotReload {
  public:
    // Takes stock of the files under the asset root (and of the running scene's own file).
    explicit HotReload(Engine& engine);

    // Looks for changed files at most every `interval` seconds of `now` (real time);
    // reloads when there are any. Nothing happened when the result's `changed` is empty.
    ReloadResult Poll(double now, double interval = 0.25);
    // Reloads the running scene from its files whether or not anything changed.
    ReloadResult ReloadNow();

  private:
    struct Stamp {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    using Stamps = std::map<std::filesystem::path, Stamp>;

    Stamps TakeStock() const;
    ReloadResult Apply(std::vector<std::filesystem::path> changed, bool force);

    Engine& engine_;
    std::filesystem::path sceneFile_;
    Stamps stamps_;
    double lastLook_ = -1.0;
};

}  // namespace ck::app
