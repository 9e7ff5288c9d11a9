/*
 * Finds content files by name and turns them into build lists, scenes, template entities and data
 * assets, gathering faults in the content as Problem values. A name is checked, mapped to a path
 * under the asset root, parsed as JSON and handed to a DocumentLoader, whose work can come back
 * here for further templates and assets. BeginLoad and EndLoad bracket such nested work as one
 * transaction: the outermost EndLoad keeps the new records or takes them out again. Loaded records
 * stay in tables by name, so a later request needs no file. Install connects all this to the
 * engine's build list and scene loading.
 */
#include "engine/assets/asset_database.hpp"
#include "engine/core/errors.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "engine/assets/document_loader.hpp"
#include "engine/assets/json_document.hpp"
#include "engine/core/log.hpp"
#include "engine/core/suggest.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/storage/file_io.hpp"

namespace ck {

namespace {

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

constexpr std::string_view kSceneSuffix = ".scene.json";
constexpr std::string_view kTemplateSuffix = ".template.json";
constexpr std::string_view kAssetSuffix = ".asset.json";

// A path that cannot even be looked at (a symlink loop, a name too long) is no file, not a
// throw out of the loader.
bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

void LogProblems(const Problems& problems) {
    for (const Problem& p : problems)
        Log::Error(p.ToString());
}

}  // namespace

// Goes by the file name alone, whatever the folder or the content. The match is case sensitive,
// and a build list must be named exactly "build.json", while the other kinds need just the suffix.
AssetFileKind AssetFileKindOf(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (EndsWith(name, kSceneSuffix))
        return AssetFileKind::Scene;
    if (EndsWith(name, kTemplateSuffix))
        return AssetFileKind::Template;
    if (EndsWith(name, kAssetSuffix))
        return AssetFileKind::DataAsset;
    if (name == "build.json")
        return AssetFileKind::BuildList;
    return AssetFileKind::Unknown;
}

// Strips the whole double suffix, which stem() would not: "Gem.template.json" gives "Gem", where
// stem() leaves "Gem.template". Other files fall through to stem(), so "build.json" gives "build".
std::string AssetNameOf(const std::filesystem::path& file) {
    std::string name = file.filename().string();
    for (std::string_view suffix : {kSceneSuffix, kTemplateSuffix, kAssetSuffix}) {
        if (EndsWith(name, suffix))
            return name.substr(0, name.size() - suffix.size());
    }
    return file.stem().string();
}

AssetDatabase::AssetDatabase() = default;

AssetDatabase::~AssetDatabase() = default;

AssetDatabase& AssetDatabase::Of(Engine& engine) {
    return engine.GetModule<AssetDatabase>();
}

// Like its two siblings below, this maps a name to a path without testing that the file exists or
// that the name is valid. Callers that take names from data check both themselves.
std::filesystem::path AssetDatabase::ScenePath(std::string_view name) const {
    return AssetRoot::FolderFor(name, "scenes") /
           (std::string(AssetRoot::Split(name).second) + std::string(kSceneSuffix));
}
std::filesystem::path AssetDatabase::TemplatePath(std::string_view name) const {
    return AssetRoot::FolderFor(name, "templates") /
           (std::string(AssetRoot::Split(name).second) + std::string(kTemplateSuffix));
}
std::filesystem::path AssetDatabase::DataAssetPath(std::string_view name) const {
    return AssetRoot::FolderFor(name, "data") /
           (std::string(AssetRoot::Split(name).second) + std::string(kAssetSuffix));
}
std::filesystem::path AssetDatabase::BuildListPath() const {
    return Root() / "build.json";
}
std::filesystem::path AssetDatabase::ModuleBuildListPath(std::string_view module) const {
    return Root() / std::string(module) / "build.json";
}

std::string AssetDatabase::SceneNameOf(const std::filesystem::path& file) const {
    const std::string stem = AssetNameOf(file);
    // <root>/<module>/scenes/<stem>.scene.json is "<module>/<stem>".
    std::error_code ec;
    // Both sides are made canonical so that relative paths and symlinks still compare equal. With
    // the root at /a, /a/match3/scenes/One.scene.json has its module folder right under the root
    // and becomes "match3/One"; for /a/scenes/One.scene.json the folder two levels above "scenes"
    // is not the root, so it stays "One".
    const std::filesystem::path folder = std::filesystem::weakly_canonical(file, ec).parent_path();
    const std::filesystem::path root = std::filesystem::weakly_canonical(Root(), ec);
    if (!ec && folder.filename() == "scenes" && folder.parent_path().parent_path() == root) {
        const std::string module = folder.parent_path().filename().string();
        if (AssetRoot::IsValidName(module))
            return module + "/" + stem;
    }
    return stem;
}

namespace {

// "match3/templates/Gem.template.json": where a name's file is, relative to the root.
std::string RelativeFile(std::string_view name, std::string_view kind, std::string_view suffix) {
    auto [module, stem] = AssetRoot::Split(name);
    std::string out;
    if (!module.empty())
        out = std::string(module) + "/";
    return out + std::string(kind) + "/" + std::string(stem) + std::string(suffix);
}

// The names of the files of a kind in the folder a name's module keeps them in, as they
// would be written ("Gem" or "match3/Gem"), for "did you mean" hints.
std::vector<std::string> NamesBeside(std::string_view name, std::string_view kind,
                                     std::string_view suffix) {
    std::vector<std::string> out;
    const std::string module(AssetRoot::Split(name).first);
    // A folder that is missing or cannot be opened yields no names here, so the hint is left out
    // instead of the lookup throwing.
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(AssetRoot::FolderFor(name, kind), ec)) {
        const std::string file = entry.path().filename().string();
        if (EndsWith(file, suffix))
            out.push_back((module.empty() ? "" : module + "/") +
                          file.substr(0, file.size() - suffix.size()));
    }
    // Directory order is unspecified; sorting keeps the hints the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// --- Build list and scenes ---

namespace {

// A build list: the root's names its scenes and the modules whose fragments follow them
// (`module` empty); a module's fragment (assets/<module>/build.json) names scenes only.
bool ReadBuildDocument(const JsonDocument& doc, const AssetDatabase& db, std::string_view module,
                       std::vector<std::string>& scenes, std::vector<std::string>& modules,
                       Problems& problems) {
    const Json& root = doc.Root();
    // Compared with the count at the end: `scenes` and `modules` are written only if this call
    // added no problem, so a caller's earlier problems do not make this document fail.
    const std::size_t before = problems.size();
    ProblemLimit limit;
    // The path is the chain of keys and indexes down to the faulty value, such as "scenes", "2",
    // from which the document finds the line. That search is skipped once the limit no longer
    // reports.
    auto report = [&](std::vector<std::string> path, std::string message) {
        const int line = limit.Reports() ? doc.LineOf(path) : 0;
        limit.Add(problems, Problem{doc.File(), line, std::move(message)});
    };
    const bool isRoot = module.empty();
    if (!root.is_object() || !root.contains("scenes") || !root["scenes"].is_array()) {
        report({}, isRoot ? "a build list is {\"scenes\": [scene names in build order], "
                            "\"modules\": [module folders]}"
                          : "a build list is {\"scenes\": [scene names in build order]}");
        return false;
    }
    // A misspelled key would otherwise be ignored without a word. In a module's fragment "modules"
    // counts as unknown too, so fragments cannot pull in further fragments.
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() == "scenes" || it.key() == "cards" || (isRoot && it.key() == "modules"))
            continue;
        report({it.key()}, fmt::format("unknown build list key \"{}\" (expected {})", it.key(),
                                       isRoot ? "scenes, modules, cards" : "scenes, cards"));
    }
    // Cards are only validated here; ReadSceneCards reads their texts. A card may name a scene
    // that is not in the list, as just the form of its name is tested.
    if (auto cards = root.find("cards"); cards != root.end()) {
        if (!cards->is_object()) {
            report({"cards"}, "\"cards\" is {\"<scene>\": {\"title\": ..., \"description\": ...}}");
        } else {
            for (auto c = cards->begin(); c != cards->end(); ++c) {
                if (!AssetRoot::IsValidQualifiedName(c.key())) {
                    report({"cards", c.key()}, fmt::format("\"{}\" is not a scene name", c.key()));
                    continue;
                }
                if (!c->is_object()) {
                    report({"cards", c.key()}, "a card is {\"title\": ..., \"description\": ...}");
                    continue;
                }
                for (auto f = c->begin(); f != c->end(); ++f) {
                    if (f.key() != "title" && f.key() != "description") {
                        report({"cards", c.key(), f.key()},
                               fmt::format("unknown card key \"{}\" (expected title, description)",
                                           f.key()));
                    } else if (!f->is_string()) {
                        report({"cards", c.key(), f.key()},
                               fmt::format("a card's {} is a text", f.key()));
                    }
                }
            }
        }
    }
    const Json& list = root["scenes"];
    std::vector<std::string> names;
    std::unordered_set<std::string> listed;
    // A bad entry is reported and skipped rather than ending the loop, so one pass shows the
    // problems of the whole list.
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::vector<std::string> path{"scenes", std::to_string(i)};
        if (!list[i].is_string() || !AssetRoot::IsValidQualifiedName(list[i].get<std::string>())) {
            report(path, "a build list entry is a scene name");
            continue;
        }
        const std::string name = list[i].get<std::string>();
        // Repeats within this one document are caught here. Repeats between the root's list and
        // the fragments are caught in ReadBuildList, which sees them together.
        if (!listed.insert(name).second) {
            report(path, fmt::format("scene \"{}\" is listed twice", name));
            continue;
        }
        if (!IsRegularFile(db.ScenePath(name))) {
            report(path, fmt::format("scene \"{}\" has no file {}", name,
                                     RelativeFile(name, "scenes", kSceneSuffix)));
        }
        names.push_back(name);
    }
    std::vector<std::string> found;
    if (isRoot && root.contains("modules")) {
        const Json& mods = root["modules"];
        if (!mods.is_array()) {
            report({"modules"}, "\"modules\" is a list of module folder names");
        } else {
            std::unordered_set<std::string> seen;
            for (std::size_t i = 0; i < mods.size(); ++i) {
                std::vector<std::string> path{"modules", std::to_string(i)};
                if (!mods[i].is_string() || !AssetRoot::IsValidName(mods[i].get<std::string>())) {
                    report(path, "a module entry is a plain folder name");
                    continue;
                }
                const std::string m = mods[i].get<std::string>();
                if (!seen.insert(m).second) {
                    report(path, fmt::format("module \"{}\" is listed twice", m));
                    continue;
                }
                // A listed module must have its own build.json, even if it adds no scenes, because
                // ReadBuildList goes on to load that file for each module returned.
                if (!IsRegularFile(db.ModuleBuildListPath(m))) {
                    report(path, fmt::format("module \"{}\" has no file {}/build.json", m, m));
                    continue;
                }
                found.push_back(m);
            }
        }
    }
    if (problems.size() != before)
        return false;
    scenes = std::move(names);
    modules = std::move(found);
    return true;
}

}  // namespace

// Fills `scenes` with the root's list followed by the modules' scenes; a scene's position there
// becomes its build index. Having no build.json is not an error: the result is true with an empty
// list. On any problem the result is false and the list is empty, so a caller never gets part of
// one.
bool AssetDatabase::ReadBuildList(std::vector<std::string>& scenes, Problems& problems) const {
    scenes.clear();
    const std::filesystem::path path = BuildListPath();
    if (!std::filesystem::exists(path))
        return true;
    JsonDocument doc;
    if (!doc.Load(path, problems))
        return false;
    std::vector<std::string> modules;
    if (!ReadBuildDocument(doc, *this, {}, scenes, modules, problems))
        return false;
    // The modules' fragments follow the root's scenes, in the order "modules" lists them.
    bool ok = true;
    // Starts with the root's scenes so a fragment cannot repeat them. If the root lists "A" and
    // "match3/B" and match3's fragment lists "match3/B" again, the problem is reported at the
    // fragment's line.
    std::unordered_set<std::string> listed(scenes.begin(), scenes.end());
    for (const std::string& module : modules) {
        JsonDocument fragment;
        // A fragment that fails does not stop the loop, so the problems of the remaining modules
        // are found in the same run.
        if (!fragment.Load(ModuleBuildListPath(module), problems)) {
            ok = false;
            continue;
        }
        std::vector<std::string> more;
        std::vector<std::string> none;
        if (!ReadBuildDocument(fragment, *this, module, more, none, problems)) {
            ok = false;
            continue;
        }
        for (std::size_t i = 0; i < more.size(); ++i) {
            if (!listed.insert(more[i]).second) {
                problems.push_back(Problem{fragment.File(),
                                           fragment.LineOf({"scenes", std::to_string(i)}),
                                           fmt::format("scene \"{}\" is listed twice", more[i])});
                ok = false;
                continue;
            }
            scenes.push_back(more[i]);
        }
    }
    if (!ok)
        scenes.clear();
    return ok;
}

// Collects titles and descriptions by scene name. Problems are dropped, not logged or returned: a
// root list that is missing or has any problem gives an empty map, while a fragment that cannot be
// parsed just adds no cards.
std::map<std::string, SceneCard> AssetDatabase::ReadSceneCards() const {
    std::map<std::string, SceneCard> cards;
    // The root's file stays first in this list, and the loop below keeps the first card it meets
    // for a scene, so the root's card wins over a module's.
    std::vector<std::filesystem::path> files{BuildListPath()};
    std::vector<std::string> scenes;
    Problems problems;
    {
        JsonDocument doc;
        std::vector<std::string> modules;
        if (!std::filesystem::exists(BuildListPath()) || !doc.Load(BuildListPath(), problems) ||
            !ReadBuildDocument(doc, *this, {}, scenes, modules, problems))
            return cards;
        for (const std::string& m : modules)
            files.push_back(ModuleBuildListPath(m));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        JsonDocument doc;
        Problems quiet;
        if (!doc.Load(files[i], quiet) || !doc.Root().is_object())
            continue;
        const Json& root = doc.Root();
        auto it = root.find("cards");
        if (it == root.end() || !it->is_object())
            continue;
        for (auto c = it->begin(); c != it->end(); ++c) {
            // Fragments have not been through ReadBuildDocument at this point, so the shape of
            // each value is tested again before it is read.
            if (!c->is_object() || cards.count(c.key()))
                continue;
            SceneCard card;
            // Title and description are independent: a card with just one of them is still added,
            // the other keeping its default.
            if (auto t = c->find("title"); t != c->end() && t->is_string())
                card.title = t->get<std::string>();
            if (auto d = c->find("description"); d != c->end() && d->is_string())
                card.description = d->get<std::string>();
            cards.emplace(c.key(), std::move(card));
        }
    }
    return cards;
}

// Takes either a path ending in the scene suffix, used as it stands and not tied to the asset
// root, or a scene name looked up under the root. An empty path means there is no such scene.
std::filesystem::path AssetDatabase::ResolveScene(std::string_view nameOrPath) const {
    if (EndsWith(nameOrPath, kSceneSuffix)) {
        std::filesystem::path path{std::string(nameOrPath)};
        return IsRegularFile(path) ? path : std::filesystem::path();
    }
    // Names come from scene data too: only plain or "module/name" names, only under a
    // scenes/ folder of the root.
    if (!AssetRoot::IsValidQualifiedName(nameOrPath))
        return {};
    std::filesystem::path path = ScenePath(nameOrPath);
    return IsRegularFile(path) ? path : std::filesystem::path();
}

// Returns whether the build list was good. A bad list is logged and leaves the engine's list as it
// was, but the resolver is installed all the same, so scenes can still be loaded by name.
bool AssetDatabase::Install(Engine& engine) {
    AssetDatabase& db = Of(engine);
    Problems problems;
    std::vector<std::string> scenes;
    bool ok = db.ReadBuildList(scenes, problems);
    LogProblems(problems);
    if (ok)
        engine.SetBuildList(scenes);
    AssetDatabase* self = &db;
    Engine* owner = &engine;
    // The resolver and the builders it returns hold plain pointers to the engine and this
    // database, so neither may be called after those are gone. An empty builder tells the engine
    // that the name did not resolve.
    engine.SetSceneResolver([self, owner](const std::string& nameOrPath) -> SceneBuilder {
        std::filesystem::path file = self->ResolveScene(nameOrPath);
        if (file.empty())
            return {};
        return [self, owner, file](Scene& scene, std::string& error) {
            const std::string name = self->SceneNameOf(file);
            scene.SetName(name);
            scene.SetPath(file.string());
            // Looked up when the scene is built, not when it is resolved, so a build list changed
            // in between is honoured. In a list of A, B, C scene "B" gets index 1; a scene outside
            // the list gets -1.
            const auto& build = owner->BuildList();
            auto it = std::find(build.begin(), build.end(), name);
            scene.SetBuildIndex(it == build.end() ? -1 : static_cast<int>(it - build.begin()));
            Problems problems;
            bool loaded = self->LoadSceneFile(file, scene, problems);
            LogProblems(problems);
            if (!loaded) {
                error = fmt::format("{} problem{} in {}", problems.size(),
                                    problems.size() == 1 ? "" : "s", file.string());
            }
            return loaded;
        };
    });
    return ok;
}

bool AssetDatabase::LoadSceneFile(const std::filesystem::path& file, Scene& scene,
                                  Problems& problems) {
    JsonDocument doc;
    if (!doc.Load(file, problems))
        return false;
    return LoadSceneDocument(doc, scene, problems);
}

bool AssetDatabase::LoadSceneText(std::string_view text, const std::string& file, Scene& scene,
                                  Problems& problems) {
    JsonDocument doc;
    if (!doc.Parse(text, file, problems))
        return false;
    return LoadSceneDocument(doc, scene, problems);
}

// The common end of LoadSceneFile and LoadSceneText. The scene batch and the load transaction are
// both open while the loader builds, and both are closed on every way out, including a throw.
bool AssetDatabase::LoadSceneDocument(const JsonDocument& doc, Scene& scene, Problems& problems) {
    // Problems the caller already had stay in front and in their order; the sort below touches
    // just the ones added from this index on.
    const std::size_t first = problems.size();
    BeginLoad();
    scene.BeginBatch();
    bool ok = false;
    try {
        DocumentLoader loader(*this, doc, problems);
        ok = loader.BuildScene(scene);
    } catch (...) {
        // The load is closed as failed before the batch ends, in the same order as on the normal
        // path.
        EndLoad(false);
        scene.EndBatch();
        throw;
    }
    // Roll back (or commit) what the file pulled in before anything wakes.
    EndLoad(ok);
    scene.EndBatch();
    Problems mine(problems.begin() + static_cast<std::ptrdiff_t>(first), problems.end());
    SortProblems(mine);
    std::copy(mine.begin(), mine.end(), problems.begin() + static_cast<std::ptrdiff_t>(first));
    return ok;
}

// --- Loads and their transaction ---

void AssetDatabase::BeginLoad() {
    // A count and not a flag, because loads nest: a scene may need a template that needs a data
    // asset, which makes the depth 3 or more. Every BeginLoad must be matched by one EndLoad, also
    // when something throws.
    ++loadDepth_;
}

// Only the outermost call commits or rolls back, and only its `ok` counts. An inner success is
// provisional: when a scene fails at the end, a template that loaded well on its behalf is taken
// out with it.
void AssetDatabase::EndLoad(bool ok) {
    if (--loadDepth_ > 0)
        return;
    // The lists are moved out and the members cleared before any callback runs, because OnLoaded
    // may start a load of its own at depth 0, which has to begin with empty lists. Clearing the
    // failed names lets the next load try those files again.
    std::vector<std::string> templates = std::move(newTemplates_);
    std::vector<std::string> assets = std::move(newAssets_);
    newTemplates_.clear();
    newAssets_.clear();
    failedTemplates_.clear();
    failedAssets_.clear();
    if (ok) {
        // Assets were added as each finished, so one that was loaded while another's fields were
        // being read gets its OnLoaded first. The name is looked up again because an earlier
        // callback may have had the asset forgotten.
        for (const std::string& name : assets) {
            auto it = assets_.find(name);
            if (it == assets_.end())
                continue;
            if (auto* asset = dynamic_cast<Asset*>(it->second->object.get()))
                Engine::Guard(asset, [&] { asset->OnLoaded(); });
        }
        return;
    }
    // Newest first: a template that uses another finishes after it, so it is destroyed before the
    // one it was built from.
    for (auto it = templates.rbegin(); it != templates.rend(); ++it) {
        auto found = templates_.find(*it);
        if (found == templates_.end())
            continue;
        // The root entity may already have been destroyed elsewhere; the record still has to leave
        // the table.
        if (Object* root = found->second->root.GetObject())
            Engine::Current().DestroyImmediate(root);
        templates_.erase(found);
    }
    for (auto it = assets.rbegin(); it != assets.rend(); ++it) {
        assets_.erase(*it);
        std::erase(assetOrder_, *it);
    }
}

void AssetDatabase::ForgetTemplates() {
    // A load in progress holds plain pointers to records in this table, which clearing it would
    // leave dangling.
    if (loadDepth_ > 0)
        throw InvalidOperationError("templates cannot be forgotten during a load");
    for (auto& [name, record] : templates_) {
        if (Object* root = record->root.GetObject())
            Engine::Current().DestroyImmediate(root);
    }
    templates_.clear();
}

bool AssetDatabase::ForgetAsset(std::string_view name) {
    if (loadDepth_ > 0)
        throw InvalidOperationError("a data asset cannot be forgotten during a load");
    auto it = assets_.find(std::string(name));
    if (it == assets_.end())
        return false;
    // This drops the object the record owns, so a pointer got earlier from GetAsset must not be
    // used afterwards. The next request for the name reads the file again.
    assets_.erase(it);
    std::erase(assetOrder_, std::string(name));
    return true;
}

// Describes the loop from the templates now being built. With A, B, C on the stack and "B" asked
// for, the text ends in "B -> C -> B"; A is left out because it leads to the loop but is not in
// it.
std::string AssetDatabase::TemplateCycle(std::string_view name) const {
    std::string chain;
    auto start = std::find(templateStack_.begin(), templateStack_.end(), name);
    for (auto it = start; it != templateStack_.end(); ++it)
        chain += *it + " -> ";
    return fmt::format("template instances form a cycle: {}{}", chain, name);
}

// Answers from the table if it can, else builds the template from its file. Null means failure,
// with the reason in `why`; faults inside the file go to `problems`. The record returned may still
// be loading, when a template leads back to itself, so callers must test `loading` before using
// its root.
AssetDatabase::TemplateRecord* AssetDatabase::LoadTemplate(std::string_view name,
                                                           Problems& problems, std::string& why) {
    const std::string key(name);
    if (!AssetRoot::IsValidQualifiedName(name)) {
        why = fmt::format("\"{}\" is not a valid template name", key);
        return nullptr;
    }
    if (auto it = templates_.find(key); it != templates_.end())
        return it->second.get();
    // A file that failed is not read again during the same outermost load, so its problems are
    // listed once however many instances ask for it.
    if (failedTemplates_.count(key)) {
        why = fmt::format("template \"{}\" has problems", key);
        return nullptr;
    }
    const std::filesystem::path path = TemplatePath(name);
    if (!IsRegularFile(path)) {
        why = fmt::format("unknown template \"{}\" (no file {}){}", key,
                          RelativeFile(key, "templates", kTemplateSuffix),
                          DidYouMean(key, NamesBeside(key, "templates", kTemplateSuffix)));
        return nullptr;
    }
    JsonDocument doc;
    if (!doc.Load(path, problems)) {
        failedTemplates_.insert(key);
        why = fmt::format("template \"{}\" has problems", key);
        return nullptr;
    }
    BeginLoad();
    auto owned = std::make_unique<TemplateRecord>();
    owned->name = key;
    owned->file = path.string();
    TemplateRecord* record = owned.get();
    // Entered in the table before it is built, so that a template reaching itself through its
    // children finds this record, still loading, instead of recursing without end. The stack
    // beside it supplies the names for TemplateCycle.
    templates_[key] = std::move(owned);
    templateStack_.push_back(key);
    Entity* root = nullptr;
    try {
        DocumentLoader loader(*this, doc, problems);
        root = loader.BuildTemplate(Engine::Current().TemplateScene(), *record);
    } catch (...) {
        templateStack_.pop_back();
        // Has to be undone by hand: the name joins newTemplates_ only on success, so the rollback
        // in EndLoad would not find it.
        templates_.erase(key);
        EndLoad(false);
        throw;
    }
    templateStack_.pop_back();
    if (!root) {
        templates_.erase(key);
        failedTemplates_.insert(key);
        EndLoad(false);
        why = fmt::format("template \"{}\" has problems", key);
        return nullptr;
    }
    record->root = RefBase(root);
    record->loading = false;
    // Recorded before EndLoad so that an enclosing load that fails later can still take this
    // template out.
    newTemplates_.push_back(key);
    EndLoad(true);
    return record;
}

// Creates the object for an asset file and reads its fields into `record`. Unknown keys make the
// result false but reading goes on, to find more problems; a missing or unusable type ends it at
// once, since fields mean nothing without a type.
bool AssetDatabase::LoadAssetDocument(AssetRecord& record, const JsonDocument& doc,
                                      Problems& problems) {
    const Json& root = doc.Root();
    ProblemLimit limit;
    auto report = [&](std::vector<std::string> path, std::string message) {
        const int line = limit.Reports() ? doc.LineOf(path) : 0;
        limit.Add(problems, Problem{doc.File(), line, std::move(message)});
    };
    if (!root.is_object()) {
        report({}, "a data asset file is {\"type\": name, \"fields\": {...}}");
        return false;
    }
    bool ok = true;
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != "type" && it.key() != "fields") {
            report({it.key()},
                   fmt::format("unknown data asset key \"{}\" (expected type, fields)", it.key()));
            ok = false;
        }
    }
    const Json* typeName = root.contains("type") ? &root["type"] : nullptr;
    if (!typeName || !typeName->is_string()) {
        report({"type"}, "a data asset needs a \"type\" name");
        return false;
    }
    const std::string& n = typeName->get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::Instance().Find(n);
    if (!type) {
        report({"type"},
               TypeRegistry::Instance().IsAmbiguous(n)
                   ? fmt::format("type name \"{}\" is ambiguous: use the qualified name", n)
                   : fmt::format("unknown type \"{}\"{}", n,
                                 DidYouMean(n, TypeRegistry::Instance().Names(TypeRole::Asset))));
        return false;
    }
    if (type->Role() != TypeRole::Asset || type->IsAbstract()) {
        report({"type"}, fmt::format("{} is not a data asset type", type->Name()));
        return false;
    }
    std::unique_ptr<Object> object = type->Create();
    auto* asset = dynamic_cast<Asset*>(object.get());
    if (!asset) {
        report({"type"}, fmt::format("{} is not a data asset type", type->Name()));
        return false;
    }
    // The asset's own name is its file's stem, also for a module's "<module>/<stem>":
    // a storable asset's save file is named by it.
    asset->SetName(std::string(AssetRoot::Split(record.name).second));
    // Stored before the fields are read, so an asset that refers back to this one finds an object
    // to point to.
    record.object = std::move(object);
    if (auto it = root.find("fields"); it != root.end()) {
        DocumentLoader loader(*this, doc, problems);
        // ReadAsset stands on the left of && so that it runs, and reports its problems, even when
        // an unknown key has already made `ok` false.
        ok = loader.ReadAsset(*asset, *type, *it) && ok;
    }
    return ok;
}

// Works like LoadTemplate, but a cycle is allowed: when two assets refer to each other, the second
// gets the first's record while its fields are still being read.
AssetDatabase::AssetRecord* AssetDatabase::LoadAsset(std::string_view name, Problems& problems,
                                                     std::string& why) {
    const std::string key(name);
    if (!AssetRoot::IsValidQualifiedName(name)) {
        why = fmt::format("\"{}\" is not a valid data asset name", key);
        return nullptr;
    }
    if (auto it = assets_.find(key); it != assets_.end())
        return it->second.get();
    if (failedAssets_.count(key)) {
        why = fmt::format("data asset \"{}\" has problems", key);
        return nullptr;
    }
    const std::filesystem::path path = DataAssetPath(name);
    if (!IsRegularFile(path)) {
        why = fmt::format("unknown data asset \"{}\" (no file {}){}", key,
                          RelativeFile(key, "data", kAssetSuffix),
                          DidYouMean(key, NamesBeside(key, "data", kAssetSuffix)));
        return nullptr;
    }
    JsonDocument doc;
    if (!doc.Load(path, problems)) {
        failedAssets_.insert(key);
        why = fmt::format("data asset \"{}\" has problems", key);
        return nullptr;
    }
    BeginLoad();
    auto owned = std::make_unique<AssetRecord>();
    owned->name = key;
    AssetRecord* record = owned.get();
    // In the table before its fields are read, so assets may refer to each other.
    assets_[key] = std::move(owned);
    // This order follows the start of loading, newAssets_ the end. If A's fields pull in B,
    // assetOrder_ holds A, B and newAssets_ holds B, A.
    assetOrder_.push_back(key);
    bool ok = false;
    try {
        ok = LoadAssetDocument(*record, doc, problems);
    } catch (...) {
        assets_.erase(key);
        std::erase(assetOrder_, key);
        EndLoad(false);
        throw;
    }
    if (!ok) {
        assets_.erase(key);
        std::erase(assetOrder_, key);
        failedAssets_.insert(key);
        EndLoad(false);
        why = fmt::format("data asset \"{}\" has problems", key);
        return nullptr;
    }
    // Tested after the fields are read, when the object exists and can tell whether it has a save
    // file. A clash fails this asset and leaves the one loaded earlier in place.
    if (const std::string clash = SaveFileClash(key); !clash.empty()) {
        problems.push_back(Problem{path.string(), 0, clash});
        assets_.erase(key);
        std::erase(assetOrder_, key);
        failedAssets_.insert(key);
        EndLoad(false);
        why = fmt::format("data asset \"{}\" has problems", key);
        return nullptr;
    }
    record->loading = false;
    newAssets_.push_back(key);
    EndLoad(true);
    return record;
}

// Save files are named by the asset's own name, which has lost its module: "Progress" and
// "match3/Progress" would both use Progress.json. Returns an empty text if there is no clash.
std::string AssetDatabase::SaveFileClash(const std::string& key) const {
    auto it = assets_.find(key);
    auto* asset = it == assets_.end() ? nullptr : dynamic_cast<Asset*>(it->second->object.get());
    if (!asset || !asset->HasSaveFile())
        return {};
    for (const auto& [other, record] : assets_) {
        // An asset still loading is passed over because it makes this same test when it finishes,
        // and by then it sees this one.
        if (other == key || record->loading)
            continue;
        auto* a = dynamic_cast<Asset*>(record->object.get());
        if (a && a->HasSaveFile() && a->GetName() == asset->GetName()) {
            return fmt::format(
                "data assets \"{}\" and \"{}\" would share the save file {}.json: give one "
                "of them another file name",
                other, key, asset->GetName());
        }
    }
    return {};
}

// Returns the template's root entity, or null with a problem added. The load opened here encloses
// the one in LoadTemplate, so even a single request has an outermost level that decides.
Entity* AssetDatabase::GetTemplate(std::string_view name, Problems& problems) {
    std::string why;
    BeginLoad();
    TemplateRecord* record = LoadTemplate(name, problems, why);
    // A record found half built means the template is asking for itself. It counts as a failure
    // here, and no entity is handed out.
    bool ok = record && !record->loading;
    if (!record)
        problems.push_back(Problem{TemplatePath(name).string(), 0, why});
    EndLoad(ok);
    return ok ? static_cast<Entity*>(record->root.GetObject()) : nullptr;
}

Entity* AssetDatabase::GetTemplate(std::string_view name) {
    Problems problems;
    Entity* root = GetTemplate(name, problems);
    LogProblems(problems);
    return root;
}

Asset* AssetDatabase::GetAsset(std::string_view name, Problems& problems) {
    std::string why;
    BeginLoad();
    AssetRecord* record = LoadAsset(name, problems, why);
    if (!record)
        problems.push_back(Problem{DataAssetPath(name).string(), 0, why});
    // If this is the outermost load, OnLoaded runs inside this call, so the caller receives an
    // asset that has already been told. Within another load that waits, and the asset may still be
    // incomplete.
    EndLoad(record != nullptr);
    return record ? dynamic_cast<Asset*>(record->object.get()) : nullptr;
}

Asset* AssetDatabase::GetAsset(std::string_view name) {
    Problems problems;
    Asset* asset = GetAsset(name, problems);
    LogProblems(problems);
    return asset;
}

// A search through all records by the identity of the root entity; a child of a template or a copy
// of one gives null. The pointer returned belongs to the record and goes when the template is
// forgotten.
const std::string* AssetDatabase::TemplateName(const Entity& root) const {
    for (const auto& [name, record] : templates_) {
        if (record->root.GetObject() == &root)
            return &record->name;
    }
    return nullptr;
}

const std::string* AssetDatabase::DataAssetName(const Object& asset) const {
    for (const auto& [name, record] : assets_) {
        if (record->object.get() == &asset)
            return &record->name;
    }
    return nullptr;
}

// Goes through assetOrder_ rather than the table, so the result follows the order in which loading
// began. Assets whose fields are still being read are left out.
std::vector<Asset*> AssetDatabase::LoadedAssets() const {
    std::vector<Asset*> out;
    for (const std::string& name : assetOrder_) {
        auto it = assets_.find(name);
        if (it != assets_.end() && !it->second->loading) {
            if (auto* a = dynamic_cast<Asset*>(it->second->object.get()))
                out.push_back(a);
        }
    }
    return out;
}

// --- Checking ---

Problems AssetDatabase::CheckText(std::string_view text, const std::string& file,
                                  AssetFileKind kind) {
    Problems problems;
    JsonDocument doc;
    if (!doc.Parse(text, file, problems))
        return problems;
    // The check runs as a load that ends as failed, so templates and assets pulled in on the way
    // are rolled back when it is the outermost one, and no OnLoaded is called for them.
    BeginLoad();
    try {
        switch (kind) {
            case AssetFileKind::Scene: {
                Scene scratch("check", false);
                DocumentLoader loader(*this, doc, problems);
                loader.BuildScene(scratch);
                for (Entity* e : scratch.RootEntities())
                    Engine::Current().DestroyImmediate(e);
                break;
            }
            case AssetFileKind::Template: {
                // Checked as a template of a name no file uses, so nothing loaded is reused.
                TemplateRecord record;
                record.name = "(checked) " + file;
                templateStack_.push_back(record.name);
                DocumentLoader loader(*this, doc, problems);
                Entity* root = loader.BuildTemplate(Engine::Current().TemplateScene(), record);
                templateStack_.pop_back();
                if (root)
                    Engine::Current().DestroyImmediate(root);
                break;
            }
            case AssetFileKind::DataAsset: {
                // A local record that never enters the table: the object goes with it at the end
                // of the case, and the save file test, which LoadAsset makes, is not part of the
                // check.
                AssetRecord record;
                record.name = AssetNameOf(file);
                LoadAssetDocument(record, doc, problems);
                break;
            }
            case AssetFileKind::BuildList: {
                std::vector<std::string> scenes;
                std::vector<std::string> modules;
                // A fragment is a build.json inside a module's folder of the root.
                std::error_code ec;
                const std::filesystem::path folder =
                    std::filesystem::weakly_canonical(std::filesystem::path(file), ec)
                        .parent_path();
                // With the root at /game/assets, /game/assets/match3/build.json has a folder whose
                // parent is the root, so it is checked as the fragment of "match3". For
                // /game/assets/build.json the folder is the root itself, so the root's rules
                // apply.
                const bool fragment =
                    !ec && folder.parent_path() == std::filesystem::weakly_canonical(Root(), ec);
                ReadBuildDocument(doc, *this, fragment ? folder.filename().string() : "", scenes,
                                  modules, problems);
                break;
            }
            case AssetFileKind::Unknown:
                problems.push_back(
                    Problem{file, 0,
                            "unknown kind of file (expected *.scene.json, *.template.json, "
                            "*.asset.json or build.json)"});
                break;
        }
    } catch (const std::exception& e) {
        // A throw becomes one more problem of the file, and the EndLoad below is still reached to
        // match the BeginLoad above.
        problems.push_back(Problem{file, 0, std::string("check failed: ") + e.what()});
    }
    EndLoad(false);  // a check keeps nothing
    SortProblems(problems);
    return problems;
}

Problems AssetDatabase::CheckFile(const std::filesystem::path& file) {
    const AssetFileKind kind = AssetFileKindOf(file);
    if (kind == AssetFileKind::Unknown) {
        return {Problem{file.string(), 0,
                        "unknown kind of file (expected *.scene.json, *.template.json, "
                        "*.asset.json or build.json)"}};
    }
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // Directories, pipes and devices are turned away before anything opens them; reading a pipe
    // could wait forever. A missing file passes this test and gets the system's message from
    // file_size below.
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return {Problem{file.string(), 0, "cannot read the file: it is not a regular file"}};
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        return {Problem{file.string(), 0, "cannot read the file: " + ec.message()}};
    }
    // Tested ahead of the read so that the message can give both sizes. The read takes the same
    // limit, since a file can grow in between.
    if (size > JsonLimits{}.maxBytes) {
        return {Problem{file.string(), 0,
                        fmt::format("file is too large ({} bytes; the limit is {})", size,
                                    JsonLimits{}.maxBytes)}};
    }
    std::string text;
    try {
        text = ReadTextFile(file, JsonLimits{}.maxBytes);
    } catch (const Error& e) {
        return {Problem{file.string(), 0, e.what()}};
    }
    return CheckText(text, file.string(), kind);
}

}  // namespace ck
