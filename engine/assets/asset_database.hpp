#pragma once
// The asset database: scene, template and data-asset files under the asset root, read
// through the type registry (file format: engine/assets/README.md).
//
//   assets/scenes/<name>.scene.json       entities of one scene
//   assets/templates/<name>.template.json one root entity, cloned by Instantiate
//   assets/data/<name>.asset.json         a data asset (a registered ck::Asset type)
//   assets/build.json                     {"scenes": [names], "modules": [folders]}
//   assets/<module>/...                   a module's own scenes/, templates/, data/ and
//                                         build.json fragment; its names are "<module>/<name>"
//
// The build indices are the root's scenes, then each listed module's fragment in order.
//
// Loading checks everything before anything runs and is all or nothing: a file with
// problems leaves no trace (nor do templates or data assets first loaded for it), and each
// problem is reported as "file:line: message". Templates live dormant in
// Engine::TemplateScene(); data assets are loaded once per run, shared, and outlive scene
// loads. One database per engine: AssetDatabase::Of(engine).
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/assets/asset_root.hpp"
#include "engine/assets/problem.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/json.hpp"

namespace ck {

class JsonDocument;

enum class AssetFileKind { Scene, Template, DataAsset, BuildList, Unknown };
// By the file name: "*.scene.json", "*.template.json", "*.asset.json", "build.json".
AssetFileKind AssetFileKindOf(const std::filesystem::path& file);
// The name of an asset file: its file name without the kind suffix ("wiring_demo").
std::string AssetNameOf(const std::filesystem::path& file);

// What the launcher shows for a scene: a build list's "cards" entry,
//   "cards": {"<scene>": {"title": "Merge board", "description": "one line"}}.
struct SceneCard {
    std::string title;
    std::string description;
};

class AssetDatabase final : public EngineModule {
  public:
    AssetDatabase();
    ~AssetDatabase() override;

    // The engine's database, made on first use.
    static AssetDatabase& Of(Engine& engine);
    // Points the engine at the files: the build list comes from build.json and
    // Engine::LoadScene(name, path or build index) loads scene files. Problems with
    // build.json are logged; returns false when there were any.
    static bool Install(Engine& engine);

    std::filesystem::path Root() const { return AssetRoot::Path(); }
    std::filesystem::path ScenePath(std::string_view name) const;
    std::filesystem::path TemplatePath(std::string_view name) const;
    std::filesystem::path DataAssetPath(std::string_view name) const;
    std::filesystem::path BuildListPath() const;
    // A module's build-list fragment: <root>/<module>/build.json.
    std::filesystem::path ModuleBuildListPath(std::string_view module) const;
    // The name a scene file is loaded under: "<module>/<stem>" for a file in a module's
    // scenes/ folder of the root, else its stem.
    std::string SceneNameOf(const std::filesystem::path& file) const;

    // The scene names of build.json and its modules' fragments in build order (an absent
    // file is an empty list).
    bool ReadBuildList(std::vector<std::string>& scenes, Problems& problems) const;
    // The cards of build.json and its modules' fragments by scene name (later files do not
    // replace a scene's card); files with problems add none.
    std::map<std::string, SceneCard> ReadSceneCards() const;
    // The file a scene name or path stands for: a name is looked up under scenes/, a path
    // must end in ".scene.json". Empty when neither.
    std::filesystem::path ResolveScene(std::string_view nameOrPath) const;

    // Loads a scene file's entities into `scene`, all or nothing. Components wake when the
    // scene's outermost batch ends (at once, when the scene is not batching already).
    bool LoadSceneFile(const std::filesystem::path& file, Scene& scene, Problems& problems);
    // The same from text in memory; `file` names it in problems.
    bool LoadSceneText(std::string_view text, const std::string& file, Scene& scene,
                       Problems& problems);

    // A template's root entity (in Engine::TemplateScene()), loaded on first use.
    Entity* GetTemplate(std::string_view name, Problems& problems);
    Entity* GetTemplate(std::string_view name);  // problems are logged
    // A data asset, loaded on first use and kept for the run.
    Asset* GetAsset(std::string_view name, Problems& problems);
    Asset* GetAsset(std::string_view name);  // problems are logged
    template <class T>
    T* GetAsset(std::string_view name) {
        return dynamic_cast<T*>(GetAsset(name));
    }

    // The names of loaded templates (by root entity) and data assets; nullptr otherwise.
    const std::string* TemplateName(const Entity& root) const;
    const std::string* DataAssetName(const Object& asset) const;
    std::vector<Asset*> LoadedAssets() const;

    // For hot reload: drop every loaded template (the instances already made stay as they
    // are), or one data asset (references to it go to none), so that the next load reads
    // the files again. Not while a load is under way.
    void ForgetTemplates();
    bool ForgetAsset(std::string_view name);

    // Validates a file of any kind (by its name) without keeping anything it loads.
    Problems CheckFile(const std::filesystem::path& file);
    Problems CheckText(std::string_view text, const std::string& file, AssetFileKind kind);

    // A scene in the file format; fields equal to their defaults are left out. Template
    // instances are written as the entities they became. References that cannot be
    // written (to objects of other scenes) become none, numbers that are not finite become
    // 0, and both are listed in `problems`.
    Json WriteScene(const Scene& scene, Problems* problems = nullptr) const;
    // Writes it with a crash-safe whole-file write; IoError on failure.
    void SaveScene(const Scene& scene, const std::filesystem::path& file,
                   Problems* problems = nullptr) const;

  private:
    friend class DocumentLoader;

    struct TemplateRecord {
        std::string name;
        std::string file;
        RefBase root;
        bool loading = true;
        // Ids the template file gives its objects, "inner/id" ones of nested instances too.
        std::vector<std::pair<std::string, RefBase>> ids;
    };
    struct AssetRecord {
        std::string name;
        std::unique_ptr<Object> object;
        bool loading = true;
    };

    // `why` says what went wrong for the referring file; the template's own problems go
    // to `problems`. A record still loading is returned too (references may point at it;
    // instances may not).
    TemplateRecord* LoadTemplate(std::string_view name, Problems& problems, std::string& why);
    AssetRecord* LoadAsset(std::string_view name, Problems& problems, std::string& why);
    bool LoadAssetDocument(AssetRecord& record, const JsonDocument& doc, Problems& problems);
    bool LoadSceneDocument(const JsonDocument& doc, Scene& scene, Problems& problems);
    std::string TemplateCycle(std::string_view name) const;
    // The problem when a loaded storable asset shares its save file with another; else "".
    std::string SaveFileClash(const std::string& key) const;

    // Loads nest; the outermost one commits everything first loaded inside it, or rolls
    // it all back.
    void BeginLoad();
    void EndLoad(bool ok);

    std::unordered_map<std::string, std::unique_ptr<TemplateRecord>> templates_;
    std::unordered_map<std::string, std::unique_ptr<AssetRecord>> assets_;
    std::vector<std::string> assetOrder_;
    std::vector<std::string> templateStack_;
    int loadDepth_ = 0;
    std::vector<std::string> newTemplates_;
    std::vector<std::string> newAssets_;
    std::unordered_set<std::string> failedTemplates_;
    std::unordered_set<std::string> failedAssets_;
};

}  // namespace ck
