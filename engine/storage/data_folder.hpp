#pragma once
// The application's persistent data folder: where preferences and saved data files live.
//
// Resolution, first match wins:
//   1. the process-wide override (`casualkit --data-dir`),
//   2. the environment variable CASUALKIT_DATA_DIR,
//   3. $XDG_DATA_HOME/<game> when XDG_DATA_HOME is an absolute path,
//   4. $HOME/.local/share/<game> (the account's home directory when HOME is unset).
// The folder is created, with its parents, the first time Path() needs it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ck {

class DataFolder {
  public:
    static constexpr std::string_view kDefaultGameName = "casualkit";
    static constexpr const char* kEnvVariable = "CASUALKIT_DATA_DIR";

    // The game/app name that names the folder under the user's data directory. It must be a
    // plain file name (see ValidateFileName); throws ck::ArgumentError otherwise.
    static void SetGameName(std::string_view name);
    static std::string GameName();

    // A fixed folder for the whole process; an empty path clears it.
    static void SetOverride(const std::filesystem::path& path);
    static void ClearOverride();
    static std::filesystem::path Override();

    // Where the folder is, without touching the disk. Throws ck::IoError when no rule applies
    // (no override, no environment and no home directory).
    static std::filesystem::path Resolve();

    // The folder, created with its parents if missing. Throws ck::IoError if it cannot be made.
    static std::filesystem::path Path();

    // Path() joined with `fileName`. The name usually comes from an asset name, so anything
    // that could leave the folder (absolute, "." or "..", separators, NUL) is refused with
    // ck::ArgumentError.
    static std::filesystem::path PathFor(std::string_view fileName);

    // Throws ck::ArgumentError unless `fileName` is a single, plain path component.
    static void ValidateFileName(std::string_view fileName);

    // Changes whenever the override or the game name changes, so holders of resources opened
    // in the folder (the default preference store) know to reopen.
    static std::uint64_t Generation();
};

}  // namespace ck
