/*
 * Packs a scene and the web build into one HTML page. ExportPlayable first checks that the web
 * build is complete, then has PlayableAssetFiles play the scene headless while a read observer
 * notes which asset files are opened. Those files travel in a JSON config, as text or base64,
 * under the asset folder that the page's program is told to use. The template's markers are then
 * replaced by the boot code, config, program, wasm and font, and the size is judged on the
 * finished page.
 */
#include "app/playable_command.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets/asset_root.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/storage/file_io.hpp"

namespace ck::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWebBuildVariable = "CASUALKIT_WEB_BUILD";
// Frames played to catch files a scene reads only once it runs (about two seconds).
constexpr int kWarmUpFrames = 120;

// Compares whole path components, not characters: /g/assets2/x is not inside /g/assets, because
// "assets2" differs from "assets". Both paths must be normalized first, since ".." is compared as
// plain text. A path equal to the root counts as inside.
bool IsInside(const fs::path& file, const fs::path& root) {
    auto f = file.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++f) {
        if (r->empty())
            continue;  // a trailing separator
        if (f == file.end() || *f != *r)
            return false;
    }
    return true;
}

// Resolves links and ".." as far as the path exists, so that two spellings of one file compare
// equal. If the file system reports an error, the path is tidied by its text alone.
fs::path Normal(const fs::path& path) {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::absolute(path).lexically_normal() : full;
}

fs::path DefaultWebBuild() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv(kWebBuildVariable); env && *env)
        return fs::path(env);
    return AssetRoot::SourcePath().parent_path() / "build" / "web" / "app";
}

std::string ReadBinary(const fs::path& file) {
    return ReadTextFile(file);  // byte for byte
}

// Replaces the first occurrence. A missing marker throws, so a template that does not fit stops
// the export before a page is written.
void Replace(std::string& text, std::string_view marker, std::string_view with) {
    const std::size_t at = text.find(marker);
    if (at == std::string::npos)
        throw FormatError(fmt::format("the playable template has no {}", marker));
    text.replace(at, marker.size(), with);
}

}  // namespace

std::vector<fs::path> PlayableAssetFiles(const std::string& scene, const EngineSetup& setup,
                                         std::string& error) {
    const fs::path root = Normal(AssetRoot::Path());
    // The set drops repeated reads of a file and gives the sorted order that the returned list
    // keeps.
    std::set<fs::path> read;
    // The observer refers to this function's locals, so it must be removed before they go out of
    // scope. Reads outside the asset root are ignored.
    SetReadObserver([&](const fs::path& file) {
        const fs::path full = Normal(file);
        if (IsInside(full, root))
            read.insert(full.lexically_relative(root));
    });
    bool loaded = false;
    {
        // The engine lives in its own block so that it is gone before the observer is removed;
        // files read while it shuts down are still noted.
        Engine engine;
        SessionOptions session;
        session.scene = scene;
        session.setup = setup;
        loaded = StartSession(engine, session);
        if (loaded)
            engine.RunFrames(kWarmUpFrames, 1.0f / 60.0f);
        engine.Quit();
    }
    SetReadObserver({});
    if (!loaded) {
        // Set just for a failed load. A scene that loads but reads no asset file also returns an
        // empty list, with `error` untouched, and ExportPlayable tells the two apart by that.
        error = fmt::format("scene '{}' could not be loaded", scene);
        return {};
    }
    return {read.begin(), read.end()};
}

std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The bytes go through unsigned char because a plain char may be negative from 0x80 up,
        // which would give a wrong table index. Example: "Man" is 77, 97, 110, which splits into
        // 19, 22, 5, 46 and gives "TWFu".
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        const auto c = static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[a >> 2];
        out += kDigits[((a & 3) << 4) | (b >> 4)];
        out += kDigits[((b & 15) << 2) | (c >> 6)];
        out += kDigits[c & 63];
    }
    const std::size_t left = bytes.size() - i;
    // One or two bytes remain, and the missing bits are taken as zero: "M" becomes "TQ==" and "Ma"
    // becomes "TWE=".
    if (left > 0) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = left > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
        out += kDigits[a >> 2];
        out += kDigits[((a & 3) << 4) | (b >> 4)];
        out += left > 1 ? kDigits[(b & 15) << 2] : '=';
        out += '=';
    }
    return out;
}

std::string ScriptSafe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // The backslash goes in after "<", and the next round adds the "/". Inside a JavaScript or
        // JSON string "\/" reads as "/", so the value is unchanged; a "<" at the very end is left
        // alone.
        if (text[i] == '<' && i + 1 < text.size() && text[i + 1] == '/')
            out += '\\';
    }
    return out;
}

int ExportPlayable(const PlayableOptions& options) {
    const fs::path web = options.webBuild.empty() ? DefaultWebBuild() : fs::path(options.webBuild);
    const char* parts[] = {"casualkit.js", "casualkit.wasm.gz", "DejaVuSans.ttf.gz", "boot.js",
                           "playable.html"};
    // Checked before the scene is played, so a missing web build is reported without waiting for
    // the warm-up. An error while looking counts as missing.
    for (const char* part : parts) {
        std::error_code ec;
        if (!fs::is_regular_file(web / part, ec)) {
            std::cerr << fmt::format(
                "casualkit: no web build in {} ({} is missing); build it with\n"
                "  scripts/setup_web.sh && cmake --preset web && cmake --build --preset web\n"
                "or name its folder with --web-build\n",
                web.string(), part);
            return 1;
        }
    }

    std::string error;
    const std::vector<fs::path> files = PlayableAssetFiles(options.scene, options.setup, error);
    if (files.empty()) {
        // A scene that did not load has said why already.
        if (error.empty())
            std::cerr << "casualkit: the scene reads no asset file\n";
        return 1;
    }
    const fs::path root = AssetRoot::Path();
    nlohmann::json assets = nlohmann::json::array();
    for (const fs::path& file : files) {
        const std::string bytes = ReadBinary(root / file);
        nlohmann::json entry = {{"path", "/assets/" + file.generic_string()}, {"text", bytes}};
        // The dump is a probe whose text is thrown away: nlohmann::json throws on bytes that are
        // not valid UTF-8, and such a file is sent as base64 under "b64" instead of "text".
        try {
            (void)entry.dump();  // asset files are UTF-8 text, and travel as it
        } catch (const nlohmann::json::exception&) {
            entry = {{"path", entry["path"]}, {"b64", Base64(bytes)}};
        }
        assets.push_back(std::move(entry));
    }
    // A scene given as a file is found at the same place under the page's asset folder.
    std::string scene = options.scene;
    // 11 is the length of ".scene.json". With that ending, a file levels/a.scene.json under the
    // asset root becomes "/assets/levels/a.scene.json"; a plain scene name passes through as
    // given.
    if (scene.size() > 11 && scene.compare(scene.size() - 11, 11, ".scene.json") == 0)
        scene = "/assets/" + Normal(scene).lexically_relative(Normal(root)).generic_string();
    // "--assets /assets" has to match the prefix given to the file paths above, or the program
    // would not find its files.
    const nlohmann::json config = {
        {"scene", scene},
        {"args", {"--data-dir", "/data", "--assets", "/assets", "play", scene}},
        {"storeUrl", options.storeUrl},
        {"seconds", options.seconds},
        {"buttonText", options.buttonText},
        {"files", assets},
    };

    std::string page = ReadBinary(web / "playable.html");
    Replace(page, "/*CK_BOOT*/", ScriptSafe(ReadBinary(web / "boot.js")));
    Replace(page, "/*CK_CONFIG*/", ScriptSafe(config.dump()));
    // Base64 has no "<", so these two need no ScriptSafe. It does add a third to their size: 3 MB
    // of gzipped program takes 4 MB of the page.
    Replace(page, "/*CK_WASM*/", Base64(ReadBinary(web / "casualkit.wasm.gz")));
    Replace(page, "/*CK_FONT*/", Base64(ReadBinary(web / "DejaVuSans.ttf.gz")));
    Replace(page, "/*CK_PROGRAM*/", ScriptSafe(ReadBinary(web / "casualkit.js")));
    WriteTextFileAtomic(options.out, page);

    const double megabytes = static_cast<double>(page.size()) / 1e6;
    std::cout << fmt::format("casualkit: wrote {} ({:.2f} MB, {} asset file{})\n", options.out,
                             megabytes, files.size(), files.size() == 1 ? "" : "s");
    // Measured after encoding, in decimal megabytes like the figure printed above. The file is
    // already on disk by now; the 1 tells scripts that it is too large.
    if (page.size() > kPlayableByteLimit) {
        std::cerr << fmt::format(
            "casualkit: {} is over the {:.0f} MB limit ad networks set for a playable\n",
            options.out, static_cast<double>(kPlayableByteLimit) / 1e6);
        return 1;
    }
    return 0;
}

}  // namespace ck::app
