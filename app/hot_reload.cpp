#include "app/hot_reload.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "engine/assets/asset_database.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace ck::app {
namespace {

bool IsAssetFile(const std::filesystem::path& file) {
    const AssetFileKind kind = AssetFileKindOf(file);
    return kind == AssetFileKind::Scene || kind == AssetFileKind::Template ||
           kind == AssetFileKind::DataAsset;
}

// What a scene's "file:line" problems are called on screen: relative to the asset root.
std::string Shown(const std::filesystem::path& file, const std::filesystem::path& root) {
    std::error_code ec;
    std::filesystem::path relative = std::filesystem::relative(file, root, ec);
    if (ec || relative.empty() || *relative.begin() == "..")
        return file.string();
    return relative.string();
}

}  // namespace

HotReload::HotReload(Engine& engine) : engine_(engine) {
    sceneFile_ = engine.ActiveScene().Path();
    stamps_ = TakeStock();
}

HotReload::Stamps HotReload::TakeStock() const {
    Stamps stamps;
    std::error_code ec;
    auto add = [&](const std::filesystem::path& file) {
        std::error_code fileEc;
        const auto time = std::filesystem::last_write_time(file, fileEc);
        if (fileEc)
            return;
        const auto size = std::filesystem::file_size(file, fileEc);
        // One key per file, however it was named (the scene's own path may be relative).
        std::filesystem::path key = std::filesystem::weakly_canonical(file, fileEc);
        if (fileEc)
            key = file;
        stamps[key] = Stamp{time, size};
    };
    const std::filesystem::path root = AssetDatabase::Of(engine_).Root();
    // The root's own folders and each module's: <root>/<kind>/ and <root>/<module>/<kind>/.
    std::vector<std::filesystem::path> folders;
    for (const char* kind : {"scenes", "templates", "data"})
        folders.push_back(root / kind);
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) {
        if (!entry.is_directory(ec))
            continue;
        for (const char* kind : {"scenes", "templates", "data"})
            folders.push_back(entry.path() / kind);
    }
    for (const auto& folder : folders) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (entry.is_regular_file(ec) && IsAssetFile(entry.path()))
                add(entry.path());
        }
    }
    if (!sceneFile_.empty())
        add(sceneFile_);
    return stamps;
}

ReloadResult HotReload::Poll(double now, double interval) {
    if (lastLook_ >= 0.0 && now - lastLook_ < interval)
        return {};
    lastLook_ = now;
    Stamps current = TakeStock();
    std::vector<std::filesystem::path> changed;
    for (const auto& [file, stamp] : current) {
        auto it = stamps_.find(file);
        if (it == stamps_.end() || !(it->second == stamp))
            changed.push_back(file);
    }
    if (changed.empty())
        return {};
    stamps_ = std::move(current);
    return Apply(std::move(changed), false);
}

ReloadResult HotReload::ReloadNow() {
    stamps_ = TakeStock();
    std::vector<std::filesystem::path> all;
    for (const auto& [file, stamp] : stamps_)
        all.push_back(file);
    return Apply(std::move(all), true);
}

ReloadResult HotReload::Apply(std::vector<std::filesystem::path> changed, bool force) {
    const auto started = std::chrono::steady_clock::now();
    ReloadResult result;
    AssetDatabase& db = AssetDatabase::Of(engine_);
    const std::filesystem::path root = db.Root();
    for (const auto& file : changed)
        result.changed.push_back(Shown(file, root));

    // A saved file is checked before anything is dropped, so a broken edit costs nothing.
    // (On F5 every file is read again anyway: only the files the scene needs are checked,
    // by loading it.)
    if (!force) {
        for (const auto& file : changed) {
            for (const Problem& p : db.CheckFile(file))
                result.problems.push_back(p.ToString());
        }
    }
    if (!result.problems.empty()) {
        result.refused = true;
    } else {
        // F5 reads the templates again but keeps the data store's assets and their state.
        bool templates = force;
        for (const auto& file : changed) {
            const AssetFileKind kind = AssetFileKindOf(file);
            if (kind == AssetFileKind::Template)
                templates = true;
            if (kind != AssetFileKind::DataAsset || force)
                continue;
            // The name scene files use: "<module>/<stem>" for a module's data asset.
            const std::filesystem::path owner = file.parent_path().parent_path();
            std::error_code ec;
            const bool inModule = !std::filesystem::equivalent(owner, root, ec);
            const std::string stem = AssetNameOf(file);
            db.ForgetAsset(inModule ? owner.filename().string() + "/" + stem : stem);
        }
        if (templates)
            db.ForgetTemplates();
        const Scene& scene = engine_.ActiveScene();
        const std::string target = !scene.Path().empty() ? scene.Path() : scene.GetName();
        // The load's own errors (a scene that no longer loads) go to the screen too.
        std::vector<std::string> errors;
        {
            Connection sink = Log::AddSink([&](const LogRecord& r) {
                if (r.level == LogLevel::Error)
                    errors.push_back(r.message);
            });
            result.reloaded = engine_.LoadSceneNow(target);
        }
        if (!result.reloaded) {
            result.refused = true;
            result.problems = std::move(errors);
        }
    }
    result.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    if (result.reloaded) {
        Log::Info(fmt::format("Hot reload: {} reloaded in {:.0f} ms",
                              engine_.ActiveScene().GetName(), result.milliseconds));
    } else if (result.refused) {
        Log::Warning(fmt::format("Hot reload: the edit has {} problem{}; the running scene is kept",
                                 result.problems.size(), result.problems.size() == 1 ? "" : "s"));
    }
    return result;
}

}  // namespace ck::app
