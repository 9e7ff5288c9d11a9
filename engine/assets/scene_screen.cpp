/*
 * Reads the screen size a scene declares. DeclaredSceneScreen turns a scene name or path into a
 * file, parses it and hands its "screen" value to ReadSceneScreen, which accepts whole pixel sizes
 * within range. ReadSceneScreen explains a refusal in `error`, while DeclaredSceneScreen drops
 * that text and returns nothing.
 */
#include "engine/assets/scene_screen.hpp"

#include <filesystem>
#include <fstream>

#include "engine/assets/asset_root.hpp"

namespace ck {
namespace {
constexpr std::string_view kSceneSuffix = ".scene.json";
}  // namespace

bool ReadSceneScreen(const Json& value, SceneScreen& out, std::string& error) {
    if (!value.is_object()) {
        error = "\"screen\" is {\"width\": W, \"height\": H} in pixels";
        return false;
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it.key() != "width" && it.key() != "height") {
            error = "unknown screen key \"" + it.key() + "\" (expected width, height)";
            return false;
        }
    }
    auto side = [&](const char* key, int& v) {
        auto it = value.find(key);
        if (it == value.end() || !it->is_number_integer()) {
            error = std::string("the screen needs a whole \"") + key + "\" in pixels";
            return false;
        }
        // Read wide and range checked before narrowing: 4294968016 cast straight to int would
        // typically wrap to 720 and pass.
        const auto n = it->get<long long>();
        if (n < 1 || n > 8192) {
            error = std::string("the screen's ") + key + " " + std::to_string(n) +
                    " is out of range (1 to 8192 pixels)";
            return false;
        }
        v = static_cast<int>(n);
        return true;
    };
    // Filled separately so that `out` keeps its old value when the second side is refused.
    SceneScreen s;
    if (!side("width", s.width) || !side("height", s.height))
        return false;
    out = s;
    return true;
}

std::optional<SceneScreen> DeclaredSceneScreen(std::string_view nameOrPath) {
    std::filesystem::path file;
    const std::string text(nameOrPath);
    // Strictly longer, so a bare ".scene.json" is not taken for a path.
    if (text.size() > kSceneSuffix.size() &&
        text.compare(text.size() - kSceneSuffix.size(), kSceneSuffix.size(), kSceneSuffix) == 0) {
        file = text;
    } else if (AssetRoot::IsValidQualifiedName(nameOrPath)) {
        // "match3/match3_battle" gives "match3_battle.scene.json" in the folder found for the full
        // name.
        file = AssetRoot::FolderFor(nameOrPath, "scenes") /
               (std::string(AssetRoot::Split(nameOrPath).second) + std::string(kSceneSuffix));
    } else {
        return std::nullopt;
    }
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    // With exceptions off, broken JSON gives a discarded value, which fails the object test below.
    const Json root = Json::parse(in, nullptr, false);
    if (!root.is_object())
        return std::nullopt;
    auto it = root.find("screen");
    if (it == root.end())
        return std::nullopt;
    SceneScreen s;
    std::string error;
    if (!ReadSceneScreen(*it, s, error))
        return std::nullopt;
    return s;
}

}  // namespace ck
