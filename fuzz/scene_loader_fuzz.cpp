// Feeds arbitrary bytes to the asset loader as a scene, a template and a data asset.
// Nothing may crash, hang or leak; the positioned JSON parser must agree with the JSON
// library; and a scene that loads must save to a file that loads again without problems.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/json_document.hpp"
#include "engine/core/log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        ck::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The positioned parser reads exactly what the JSON library reads, except that it
    // refuses duplicate keys and deep nesting on purpose. (The library stops at a NUL byte
    // as if the text ended there; such inputs are not compared.)
    if (text.find('\0') == std::string_view::npos) {
        ck::JsonDocument doc;
        ck::Problems problems;
        const bool mine = doc.Parse(text, "fuzz.json", problems);
        const ck::Json theirs = ck::Json::parse(text, nullptr, false);
        if (mine && (theirs.is_discarded() || theirs != doc.Root())) {
            std::fprintf(stderr, "the parser accepted what the JSON library reads otherwise\n");
            std::abort();
        }
        if (!mine && !theirs.is_discarded()) {
            const std::string why = problems.empty() ? "" : problems.front().message;
            if (why.find("duplicate key") == std::string::npos &&
                why.find("nested deeper") == std::string::npos) {
                std::fprintf(stderr, "the parser refused valid JSON: %s\n", why.c_str());
                std::abort();
            }
        }
    }

    ck::Engine engine;
    ck::AssetDatabase& db = ck::AssetDatabase::Of(engine);
    db.CheckText(text, "fuzz.template.json", ck::AssetFileKind::Template);
    db.CheckText(text, "fuzz.asset.json", ck::AssetFileKind::DataAsset);

    ck::Scene& scene = engine.ActiveScene();
    ck::Problems problems;
    if (!db.LoadSceneText(text, "fuzz.scene.json", scene, problems))
        return 0;
    engine.RunFrames(2);  // woken components run a little with what they were given
    const std::string saved = db.WriteScene(scene).dump();
    ck::Scene copy("copy", false);
    ck::Problems again;
    if (!db.LoadSceneText(saved, "saved.scene.json", copy, again)) {
        for (const ck::Problem& p : again)
            std::fprintf(stderr, "%s\n", p.ToString().c_str());
        std::fprintf(stderr, "a saved scene did not load again:\n%s\n", saved.c_str());
        std::abort();
    }
    for (ck::Entity* e : copy.RootEntities())
        engine.DestroyImmediate(e);
    return 0;
}
