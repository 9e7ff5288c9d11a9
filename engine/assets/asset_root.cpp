/*
 * Picks the asset folder afresh on each Path() call: the override if one is set, else the
 * environment variable, else a compiled-in path. The override is one static path shared by the
 * setters and Path(), where empty means unset. Names are checked against a character allow-list.
 */
#include "engine/assets/asset_root.hpp"

#include <cstdlib>

namespace ck {
namespace {

std::filesystem::path& Override() {
    static std::filesystem::path path;
    return path;
}

}  // namespace

void AssetRoot::SetOverride(const std::filesystem::path& path) {
    Override() = path;
}

void AssetRoot::ClearOverride() {
    Override().clear();
}

std::filesystem::path AssetRoot::Path() {
    if (!Override().empty())
        return Override();
    // A variable set to an empty string falls through as if it were unset.
    if (const char* env = std::getenv(kEnvVariable); env && *env)
        return std::filesystem::path(env);
    return std::filesystem::path(CASUALKIT_SOURCE_ASSETS);
}

bool AssetRoot::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '.')
        return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == ' ' || c == '_' || c == '-' || c == '.' || c == '(' || c == ')';
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace ck
