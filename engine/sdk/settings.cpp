/*
 * Looks up string settings in three places: process overrides, the environment, and a JSON file
 * that is read on first need and then cached. Get is the one path through them, and GetOr builds
 * on it. Overrides and cache are static maps without a lock, so threads that share them need their
 * own ordering. Set, Unset and Clear touch only the overrides, Reload only the cache.
 */
#include "engine/sdk/settings.hpp"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.hpp"

namespace ck::sdk {

namespace {

// std::less<> lets find take a string_view without building a string first.
std::map<std::string, std::string, std::less<>>& Overrides() {
    static std::map<std::string, std::string, std::less<>> values;
    return values;
}

struct FileCache {
    bool loaded = false;
    std::map<std::string, std::string, std::less<>> values;
};

FileCache& Cache() {
    static FileCache cache;
    return cache;
}

std::string EnvOr(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Reads the settings file once. Problems are reported without any value from the file.
void LoadFile() {
    FileCache& cache = Cache();
    if (cache.loaded)
        return;
    // Set before the read, so a missing or broken file is not tried again, nor its warning
    // repeated, at each Get. Reload resets it.
    cache.loaded = true;
    cache.values.clear();
    const std::string path = SdkSettings::FilePath();
    if (path.empty())
        return;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return;
    if (!S_ISREG(info.st_mode)) {
        Log::Warning(fmt::format("Settings: {} is not a file; ignored", path));
        return;
    }
    // One bit for group or others is enough: mode 0640 warns, 0600 does not.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        Log::Warning(fmt::format(
            "Settings: {} may be read by other users; it may hold keys (chmod 600 it)", path));
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Warning(fmt::format("Settings: {} is not a JSON object of strings; ignored", path));
        return;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.value().is_string())
            cache.values[it.key()] = it.value().get<std::string>();
        else if (it.value().is_number() || it.value().is_boolean())
            cache.values[it.key()] = it.value().dump();
        else
            Log::Warning(
                fmt::format("Settings: {}: \"{}\" is not a string; ignored", path, it.key()));
    }
}

}  // namespace

// "ads_seed" becomes CASUALKIT_ADS_SEED. The cast is needed because toupper is undefined for
// negative char values.
std::string SdkSettings::EnvironmentName(std::string_view name) {
    std::string env = "CASUALKIT_";
    for (char c : name)
        env.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return env;
}

std::string SdkSettings::FilePath() {
    if (std::string path = EnvOr("CASUALKIT_SETTINGS"); !path.empty())
        return path;
    // A relative XDG_CONFIG_HOME is passed over, and HOME is tried next.
    if (std::string xdg = EnvOr("XDG_CONFIG_HOME"); !xdg.empty() && xdg.front() == '/')
        return xdg + "/casualkit/settings.json";
    if (std::string home = EnvOr("HOME"); !home.empty())
        return home + "/.config/casualkit/settings.json";
    return {};
}

std::optional<std::string> SdkSettings::Get(std::string_view name) {
    // An empty override ends the search with nullopt, while an empty environment variable or file
    // value lets it go on. A test can therefore hide a setting the machine has by setting it to
    // "".
    if (auto it = Overrides().find(name); it != Overrides().end())
        return it->second.empty() ? std::nullopt : std::optional<std::string>(it->second);
    if (std::string env = EnvOr(EnvironmentName(name).c_str()); !env.empty())
        return env;
    LoadFile();
    if (auto it = Cache().values.find(name); it != Cache().values.end() && !it->second.empty())
        return it->second;
    return std::nullopt;
}

std::string SdkSettings::GetOr(std::string_view name, std::string_view fallback) {
    auto value = Get(name);
    return value ? *value : std::string(fallback);
}

void SdkSettings::Set(std::string_view name, std::string_view value) {
    Overrides()[std::string(name)] = std::string(value);
}

// Unlike Set with an empty value, this lets the environment and the file count again.
void SdkSettings::Unset(std::string_view name) {
    if (auto it = Overrides().find(name); it != Overrides().end())
        Overrides().erase(it);
}

void SdkSettings::Clear() {
    Overrides().clear();
}

void SdkSettings::Reload() {
    Cache() = FileCache{};
}

}  // namespace ck::sdk
