#pragma once
// Where the asset files are: the folder holding scenes/, templates/, data/ and build.json,
// and one folder per module with the same layout (assets/<module>/scenes/ ...).
//
// Resolution, first match wins:
//   1. the process-wide override (`casualkit --assets DIR`, tests),
//   2. the environment variable CASUALKIT_ASSETS,
//   3. the source tree's assets/ folder the program was built from.
#include <filesystem>
#include <string_view>
#include <utility>

namespace ck {

class AssetRoot {
  public:
    static constexpr const char* kEnvVariable = "CASUALKIT_ASSETS";

    static void SetOverride(const std::filesystem::path& path);  // empty clears it
    static void ClearOverride();
    static std::filesystem::path Path();
    // The source tree's assets folder, the default root. Only asset_root.cpp is compiled
    // with that path, so moving the tree rebuilds one file.
    static std::filesystem::path SourcePath();

    // A name that may become a file name under the root: letters, digits and " _-.()",
    // not starting with '.'. Names from files and scene data are checked with it so that
    // they can never reach outside their folder.
    static bool IsValidName(std::string_view name);
    // A plain name, or "<module>/<name>" with both parts plain: a module's own asset
    // folder under the root (assets/<module>/scenes/, templates/, data/, input/).
    static bool IsValidQualifiedName(std::string_view name);
    // "<module>/<name>" split at its slash; the module is empty for a plain name.
    static std::pair<std::string_view, std::string_view> Split(std::string_view name);
    // The folder a kind of file ("scenes", "templates", "data", "input") lives in for a
    // name's module: <root>/<kind> or <root>/<module>/<kind>.
    static std::filesystem::path FolderFor(std::string_view name, std::string_view kind);

    // The asset root a file lies in, found from its place: the folder holding the scenes/,
    // templates/, data/ or input/ folder the file is in; for a module's file
    // (<root>/<module>/scenes/...) the root above it, which has its own build.json and
    // scenes/. A build.json's root is its own folder (the root above, for a module's
    // fragment). Empty when the file is in no such folder.
    static std::filesystem::path FindFor(const std::filesystem::path& file);
};

}  // namespace ck
