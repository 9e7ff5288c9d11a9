/*
 * Works out which folder asset files are read from and turns asset names into folders below it.
 * Path() tries the process-wide override, then the environment, then the source tree, and reads
 * them anew on every call, so a changed override takes effect at once. FolderFor joins a name to
 * that root as it stands, so names from files need IsValidQualifiedName first. FindFor goes the
 * other way, from a file to its root.
 */
#include "engine/assets/asset_root.hpp"

#include <cstdlib>

namespace ck {
namespace {

// A function-local static is made on first use, so the override can be set or read at any point of
// start-up.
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
    if (const char* env = std::getenv(kEnvVariable); env && *env)
        return std::filesystem::path(env);
    return SourcePath();
}

std::filesystem::path AssetRoot::SourcePath() {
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

bool AssetRoot::IsValidQualifiedName(std::string_view name) {
    auto [module, stem] = Split(name);
    // "/x" has an empty module, so the whole name is tested and its slash refused; "a/b/c" splits
    // into "a" and "b/c", whose slash is refused too.
    if (module.empty())
        return IsValidName(name);
    return IsValidName(module) && IsValidName(stem);
}

std::pair<std::string_view, std::string_view> AssetRoot::Split(std::string_view name) {
    const std::size_t slash = name.find('/');
    if (slash == std::string_view::npos)
        return {std::string_view(), name};
    return {name.substr(0, slash), name.substr(slash + 1)};
}

std::filesystem::path AssetRoot::FolderFor(std::string_view name, std::string_view kind) {
    auto [module, stem] = Split(name);
    std::filesystem::path folder = Path();
    if (!module.empty())
        folder /= std::string(module);
    return folder / std::string(kind);
}

std::filesystem::path AssetRoot::FindFor(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(file, ec);
    if (ec)
        return {};
    full = full.lexically_normal();
    const std::filesystem::path kindFolder = full.parent_path();
    const std::string kind = kindFolder.filename().string();
    // A build list lies in its root (or in a module's folder) itself.
    const bool buildList = full.filename() == "build.json";
    if (!buildList && kind != "scenes" && kind != "templates" && kind != "data" && kind != "input")
        return {};
    const std::filesystem::path owner = buildList ? kindFolder : kindFolder.parent_path();
    const std::filesystem::path above = owner.parent_path();
    // For assets/merge/scenes/a.scene.json the owner is assets/merge; assets wins when it has both
    // build.json and scenes/. A filesystem root can be its own parent, hence the second test.
    if (!above.empty() && above != owner &&
        std::filesystem::is_regular_file(above / "build.json", ec) &&
        std::filesystem::is_directory(above / "scenes", ec))
        return above;
    return owner;
}

}  // namespace ck
