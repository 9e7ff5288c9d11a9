// The data store's readers on arbitrary bytes: the JSON text reader (checked against the
// JSON library), the model and list readers, and asset Load from a file.
//
// Checks: nothing but ck::Error escapes; a refused file leaves the asset exactly as it was;
// whatever loads writes back to text that reads back the same; the text reader accepts what
// the library accepts and builds the same value. "RUN" in the input stands for this run's id,
// so references can resolve to the entities made at start-up.
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target ck_datastore_reader_fuzz
//   build/fuzz/fuzz/ck_datastore_reader_fuzz -max_total_time=60 CORPUS_DIR
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "datastore/examples/simple_model.hpp"
#include "datastore/models/json_text.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/storage/data_folder.hpp"

namespace {

using namespace ck;
using namespace ck::datastore;

enum class Mood { Calm = 0, Angry = 2 };
CK_REGISTER_ENUM(Mood, "Fuzz.DataStore.Mood", {{"Calm", 0}, {"Angry", 2}});

struct Stats {
    int hp = 7;
    float armour = 0.5f;
};
CK_REGISTER_RECORD(Stats, "Fuzz.DataStore.Stats") {
    type.Field("hp", &Stats::hp).Field("armour", &Stats::armour);
}

// One of every kind of value a model may hold.
struct RichModel : Model {
    static constexpr const char* kTypeName = "Fuzz.DataStore.RichModel";
    std::int64_t big = 1;
    std::uint8_t small = 2;
    double precise = 0.25;
    bool flag = true;
    Mood mood = Mood::Calm;
    glm::vec3 offset{1, 2, 3};
    Color tint{1, 1, 1, 1};
    std::vector<float> samples{0.5f};
    Stats stats;
    std::vector<Stats> history;
    Ref<Entity> prefab;
    std::vector<Ref<Entity>> targets;
    std::shared_ptr<SimpleModel> child;
};
CK_REGISTER_RECORD(RichModel, RichModel::kTypeName) {
    type.Base<Model>()
        .Field("big", &RichModel::big)
        .Field("small", &RichModel::small)
        .Field("precise", &RichModel::precise)
        .Field("flag", &RichModel::flag)
        .Field("mood", &RichModel::mood)
        .Field("offset", &RichModel::offset)
        .Field("tint", &RichModel::tint)
        .Field("samples", &RichModel::samples)
        .Field("stats", &RichModel::stats)
        .Field("history", &RichModel::history)
        .Field("prefab", &RichModel::prefab)
        .Field("targets", &RichModel::targets)
        .Field("child", &RichModel::child);
}

class RichData : public ScriptableModel<RichModel> {};
CK_REGISTER_TYPE(RichData, "Fuzz.DataStore.RichData") {
    type.Base<ScriptableModel<RichModel>>();
}
class RichList : public ScriptableList<RichModel> {};
CK_REGISTER_TYPE(RichList, "Fuzz.DataStore.RichList") {
    type.Base<ScriptableList<RichModel>>();
}

struct World {
    std::filesystem::path folder;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ScriptableSimpleModel> simple;
    std::unique_ptr<ScriptableSimpleList> simpleList;
    std::unique_ptr<RichData> rich;
    std::unique_ptr<RichList> richList;
};

// Never destroyed: the engine's object table may be gone by the time statics are.
World& TheWorld() {
    static World* world = new World;
    return *world;
}

[[noreturn]] void Broken(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "datastore reader fuzz: %s %s\n", what, detail.c_str());
    std::abort();
}

template <class A>
std::string Contents(const A& asset);
template <>
std::string Contents(const ScriptableSimpleModel& a) {
    return storage_detail::ModelText(*a.Data());
}
template <>
std::string Contents(const RichData& a) {
    return storage_detail::ModelText(*a.Data());
}
template <>
std::string Contents(const ScriptableSimpleList& a) {
    return storage_detail::ListText(*a.Data());
}
template <>
std::string Contents(const RichList& a) {
    return storage_detail::ListText(*a.Data());
}

// What a list file holds when read whole as a Collection, or nullopt when that fails: the
// streaming list reader must agree.
template <class TModel>
std::optional<std::string> ListReadWhole(const std::string& text) {
    try {
        Json json = ParseJsonText(text);
        Collection<TModel> collection;
        ModelReadContext ctx;
        if (!detail::ReadRecord(*Collection<TModel>::Registered(), &collection, json, ctx) ||
            ctx.ErrorCount())
            return std::nullopt;
        return storage_detail::ListText(*collection.Data);
    } catch (const ck::Error&) {
        return std::nullopt;
    }
}

template <class A>
void CompareWithWholeRead(const A&, const std::string&, bool, const std::string&) {}
template <>
void CompareWithWholeRead(const ScriptableSimpleList&, const std::string& text, bool loaded,
                          const std::string& contents) {
    auto whole = ListReadWhole<SimpleModel>(text);
    if (whole.has_value() != loaded || (loaded && *whole != contents))
        Broken("the streaming list reader disagrees with the whole-document reader", text);
}
template <>
void CompareWithWholeRead(const RichList&, const std::string& text, bool loaded,
                          const std::string& contents) {
    auto whole = ListReadWhole<RichModel>(text);
    if (whole.has_value() != loaded || (loaded && *whole != contents))
        Broken("the streaming list reader disagrees with the whole-document reader", text);
}

// Loads the asset from `text`; a refusal must change nothing, and what loads must survive
// being written and read again.
template <class A>
void LoadFrom(A& asset, const std::string& text) {
    {
        std::FILE* file =
            std::fopen((TheWorld().folder / (asset.GetName() + ".json")).c_str(), "wb");
        if (!file)
            Broken("cannot write the input file");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    const auto before = asset.Data();
    const std::string contents = Contents(asset);
    bool loaded = false;
    try {
        loaded = asset.Load();
    } catch (const ck::Error&) {
        if (asset.Data() != before || Contents(asset) != contents)
            Broken("a refused load changed the asset");
        CompareWithWholeRead(asset, text, false, {});
        return;
    }
    if (!loaded)
        Broken("Load found no file");
    const std::string once = Contents(asset);
    CompareWithWholeRead(asset, text, true, once);
    // Read the written text back the way Load does and write it again.
    {
        std::FILE* file =
            std::fopen((TheWorld().folder / (asset.GetName() + ".json")).c_str(), "wb");
        std::fwrite(once.data(), 1, once.size(), file);
        std::fclose(file);
    }
    try {
        asset.Load();
    } catch (const ck::Error& e) {
        Broken("written text does not load", e.what() + std::string(" / ") + once);
    }
    if (Contents(asset) != once)
        Broken("text changed on a second round", once + " / " + Contents(asset));
}

void CheckTextReader(const std::string& text) {
    const std::size_t nul = text.find('\0');
    bool oursOk = true;
    Json ours;
    std::string why;
    try {
        ours = ParseJsonText(text);
    } catch (const FormatError& e) {
        oursOk = false;
        why = e.what();
    }
    // The library stops at a NUL byte; ours refuses what follows the value.
    const bool comparable = nul == std::string::npos;
    bool theirsOk = false;
    Json theirs;
    try {
        theirs = Json::parse(text);
        theirsOk = true;
    } catch (const Json::exception&) {
    }
    if (comparable && oursOk != theirsOk) {
        const bool tooDeep = why.find("nested more than") != std::string::npos;
        if (!tooDeep)
            Broken(
                oursOk ? "accepted what the library refuses" : "refused what the library accepts",
                why);
    }
    if (oursOk && theirsOk) {
        if (!(ours == theirs))
            Broken("built another value than the library");
        std::string written;
        WriteJsonText(ours, written);  // strings came through the reader, so they are UTF-8
        if (!(ParseJsonText(written) == ours))
            Broken("written text reads back differently", written);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    World& w = TheWorld();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ck_datastore_fuzz_XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        Broken("mkdtemp failed");
    w.folder = pattern;
    DataFolder::SetOverride(w.folder);
    Log::SetConsoleEnabled(false);
    w.engine = std::make_unique<Engine>();
    for (int i = 0; i < 4; ++i)
        w.engine->ActiveScene().CreateEntity("Target " + std::to_string(i));
    w.simple = std::make_unique<ScriptableSimpleModel>();
    w.simple->SetName("Simple");
    w.simpleList = std::make_unique<ScriptableSimpleList>();
    w.simpleList->SetName("SimpleList");
    w.rich = std::make_unique<RichData>();
    w.rich->SetName("Rich");
    w.richList = std::make_unique<RichList>();
    w.richList->SetName("RichList");
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(TheWorld().folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = text.find("RUN"); at != std::string::npos; at = text.find("RUN", at))
        text.replace(at, 3, RunId());

    CheckTextReader(text);
    World& w = TheWorld();
    LoadFrom(*w.simple, text);
    LoadFrom(*w.simpleList, text);
    LoadFrom(*w.rich, text);
    LoadFrom(*w.richList, text);
    // Refused files are set aside beside the save file; a run of millions must not keep them.
    for (const auto& entry : std::filesystem::directory_iterator(w.folder)) {
        if (entry.path().filename().string().find(".unreadable-") != std::string::npos)
            std::filesystem::remove(entry.path());
    }
    return 0;
}
