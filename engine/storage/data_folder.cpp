/*
 * Works out which folder holds the game's data and creates it on demand. The setters change one
 * process-wide settings object and raise its generation only when a value really changes.
 * Resolve() stores nothing: it reads those settings and the environment afresh on each call, and
 * Path() and PathFor() build on it.
 */
#include "engine/storage/data_folder.hpp"

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "engine/core/errors.hpp"

namespace ck {
namespace {

namespace fs = std::filesystem;

struct FolderSettings {
    std::string gameName{DataFolder::kDefaultGameName};
    fs::path override;
    // Starts at 1, so a holder whose own counter begins at 0 sees a change on its first
    // comparison.
    std::uint64_t generation = 1;
};

// Built on first call, so other static initialisers can use it whatever their order.
FolderSettings& Settings() {
    static FolderSettings settings;
    return settings;
}

std::string EnvValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

fs::path HomeDirectory() {
    std::string home = EnvValue("HOME");
    if (!home.empty())
        return fs::path(home);
    // No HOME (services, some launchers): ask the account database.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when there is no fixed limit. The strings in `entry` point into this
    // buffer, so the result is copied into a path before returning.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    // An account that is not found also returns 0, but with a null `result`.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir && result->pw_dir[0] != '\0') {
        return fs::path(result->pw_dir);
    }
    return {};
}

// Purely textual clean-up, without following symlinks: in /srv, "a/../data" becomes /srv/data.
fs::path Absolute(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.lexically_normal();
}

}  // namespace

void DataFolder::ValidateFileName(std::string_view fileName) {
    auto refuse = [&](const char* why) {
        throw ArgumentError(fmt::format("Invalid data file name \"{}\": {}", fileName, why));
    };
    if (fileName.empty())
        refuse("the name is empty");
    if (fileName == "." || fileName == "..")
        refuse("the name refers to a folder");
    for (char c : fileName) {
        if (c == '/' || c == '\\')
            refuse("the name contains a path separator");
        if (c == '\0')
            refuse("the name contains a NUL character");
    }
}

void DataFolder::SetGameName(std::string_view name) {
    ValidateFileName(name);
    FolderSettings& s = Settings();
    if (s.gameName == name)
        return;
    s.gameName = std::string(name);
    ++s.generation;
}

std::string DataFolder::GameName() {
    return Settings().gameName;
}

void DataFolder::SetOverride(const fs::path& path) {
    FolderSettings& s = Settings();
    // Fix a relative override now so a later change of working directory cannot move it.
    fs::path resolved = path.empty() ? fs::path() : Absolute(path);
    // Compared after resolving: in /srv, "data" following "/srv/data" is no change, and the
    // generation stays put.
    if (s.override == resolved)
        return;
    s.override = std::move(resolved);
    ++s.generation;
}

void DataFolder::ClearOverride() {
    SetOverride({});
}

fs::path DataFolder::Override() {
    return Settings().override;
}

std::uint64_t DataFolder::Generation() {
    return Settings().generation;
}

fs::path DataFolder::Resolve() {
    const FolderSettings& s = Settings();
    if (!s.override.empty())
        return s.override;
    // Environment changes do not raise the generation; a relative value follows the current
    // working directory.
    std::string fromEnv = EnvValue(kEnvVariable);
    if (!fromEnv.empty())
        return Absolute(fromEnv);
    // Relative XDG_DATA_HOME values are invalid by the XDG rules and are ignored.
    std::string xdg = EnvValue("XDG_DATA_HOME");
    if (!xdg.empty() && fs::path(xdg).is_absolute())
        return fs::path(xdg) / s.gameName;
    fs::path home = HomeDirectory();
    if (home.empty()) {
        throw IoError(fmt::format(
            "Cannot locate the data folder: no home directory; set {} or use --data-dir",
            kEnvVariable));
    }
    return home / ".local" / "share" / s.gameName;
}

fs::path DataFolder::Path() {
    fs::path folder = Resolve();
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The outcome decides, not `ec`, which only supplies the reason.
    if (!fs::is_directory(folder)) {
        std::string reason = ec ? ec.message() : std::string("not a directory");
        throw IoError(
            fmt::format("Cannot create the data folder '{}': {}", folder.string(), reason));
    }
    return folder;
}

fs::path DataFolder::PathFor(std::string_view fileName) {
    // Checked before Path(), so a refused name creates no folder.
    ValidateFileName(fileName);
    return Path() / fs::path(std::string(fileName));
}

}  // namespace ck
