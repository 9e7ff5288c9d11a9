#include "engine/assets/scene_name.hpp"

#include "engine/assets/asset_root.hpp"

namespace ck {

bool IsSceneName(std::string_view name) {
    // ".scene.json" at the end is how Engine::LoadScene tells a path from a name.
    constexpr std::string_view kPathSuffix = ".scene.json";
    if (name.size() >= kPathSuffix.size() &&
        name.substr(name.size() - kPathSuffix.size()) == kPathSuffix)
        return false;
    return AssetRoot::IsValidQualifiedName(name);
}

bool SceneName::ReadField(const Json& j, ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.Error("expected a scene name");
        return false;
    }
    const std::string& name = j.get_ref<const std::string&>();
    if (!name.empty() && !IsSceneName(name)) {
        ctx.Error("\"" + name +
                  "\" is not a scene name (a name from the build list or module/name, not a "
                  "path)");
        return false;
    }
    if (!name.empty()) {
        // Caught here rather than when the load runs and fails in the middle of a game.
        const std::string problem = ctx.SceneProblem(name);
        if (!problem.empty()) {
            ctx.Error(problem);
            return false;
        }
    }
    value = name;
    return true;
}

}  // namespace ck
