#include "framework/actions/one_shot/load_scene.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::framework {

void LoadScene::Action() {
    if (reloadCurrentScene) {
        // A scene read from a file goes back to that file, so a scene opened by path (a
        // test fixture, `casualkit run some/path.scene.json`) reloads as itself.
        const Scene& active = SceneManager::ActiveScene();
        SceneManager::LoadScene(active.Path().empty() ? active.GetName() : active.Path());
    } else if (!IsSceneName(sceneName.value)) {
        // Set by code past the field's check: names from data stay inside the asset root.
        Log::Error("LoadScene: \"" + sceneName.value + "\" is not a scene name", this);
    } else {
        SceneManager::LoadScene(sceneName);
    }
}

CK_REGISTER_TYPE(LoadScene, "Brovik.Core.Actions.OneShot.LoadScene") {
    type.Base<BaseAction<>>()
        .Field("sceneName", &LoadScene::sceneName)
        .Field("reloadCurrentScene", &LoadScene::reloadCurrentScene);
}

}  // namespace ck::framework
