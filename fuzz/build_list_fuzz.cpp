// The build list (build.json) from arbitrary bytes, against an asset root holding one scene.
// Checks: checking it never throws, every problem names the file, and a list that passes
// names only scenes that exist.
//
//   build/fuzz/fuzz/ck_build_list_fuzz -max_total_time=60 fuzz/corpus/build_list
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace {

std::filesystem::path& Root() {
    static std::filesystem::path root;
    return root;
}

[[noreturn]] void Broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "build list fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ck_build_list_fuzz_XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        Broken("mkdtemp failed", pattern);
    Root() = pattern;
    std::filesystem::create_directories(Root() / "scenes");
    std::ofstream(Root() / "scenes" / "menu.scene.json") << "{\"entities\": []}";
    ck::AssetRoot::SetOverride(Root());
    ck::Log::SetConsoleEnabled(false);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(Root(), ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static ck::Engine* engine = new ck::Engine;  // kept: one engine for the whole run
    ck::AssetDatabase& db = ck::AssetDatabase::Of(*engine);
    const ck::Problems problems = db.CheckText(text, "build.json", ck::AssetFileKind::BuildList);
    for (const ck::Problem& p : problems) {
        if (p.file != "build.json" || p.message.empty())
            Broken("a problem does not name the file", p.ToString());
    }
    if (problems.empty()) {
        // Then the text is a list of scene names, each of them the one scene that exists.
        const ck::Json json = ck::Json::parse(text, nullptr, false);
        if (json.is_discarded() || !json.is_object() || !json.contains("scenes"))
            Broken("a list without scenes passed", std::string(text));
        for (const ck::Json& name : json["scenes"]) {
            if (!name.is_string() || name.get<std::string>() != "menu")
                Broken("a list naming a missing scene passed", std::string(text));
        }
    }
    return 0;
}
