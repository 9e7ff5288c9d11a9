#pragma once
// Where the asset files are: the folder holding scenes/, templates/, data/ and build.json.
//
// Resolution, first match wins:
//   1. the process-wide override (`casualkit --assets DIR`, tests),
//   2. the environment variable CASUALKIT_ASSETS,
//   3. the source tree's assets/ folder the program was built from.
#include <filesystem>
#include <string_view>

namespace ck {

class AssetRoot {
  public:
    static constexpr const char* kEnvVariable = "CASUALKIT_ASSETS";

    static void SetOverride(const std::filesystem::path& path);  // empty clears it
    static void ClearOverride();
    static std::filesystem::path Path();

    // A name that may become a file name under the root: letters, digits and " _-.()",
    // not starting with '.'. Names from files and scene data are checked with it so that
    // they can never reach outside their folder.
    static bool IsValidName(std::string_view name);
};

}  // namespace ck
