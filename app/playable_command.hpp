#pragma once
// `casualkit export-playable SCENE --out FILE.html`: one self-contained page that plays the
// scene as a playable ad. It holds the web build's program (gzipped), the UI font and only the
// asset files the scene reads; it starts on a tap, shows a call-to-action button when the
// round is over (the scene's "level_finish" event, or --seconds of play), and goes through an
// ad container's hooks when the page runs in one (mraid and the usual network objects);
// without one it plays on its own and the button opens the store address in a new tab.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/session.hpp"

namespace ck::app {

// The ad networks' usual limit for one playable file.
inline constexpr std::size_t kPlayableByteLimit = 5u * 1000u * 1000u;

struct PlayableOptions {
    std::string scene;
    std::string out;
    // The web build's program folder (casualkit.js, casualkit.wasm.gz, ...); empty: the
    // source tree's build/web/app, or $CASUALKIT_WEB_BUILD.
    std::string webBuild;
    std::string storeUrl = "https://example.com/store";
    // Seconds of play after which the call to action shows even if the round goes on;
    // 0 waits for the round's end.
    double seconds = 45.0;
    std::string buttonText = "Play the full game";
    EngineSetup setup;  // DefaultEngineSetup when empty
};

// The asset files the scene reads as it loads and plays its first frames, relative to the
// asset root and sorted; empty with `error` set when the scene does not load.
std::vector<std::filesystem::path> PlayableAssetFiles(const std::string& scene,
                                                      const EngineSetup& setup, std::string& error);

// Standard base64 with padding.
std::string Base64(std::string_view bytes);

// Text safe inside an HTML <script> element: "</" is written "<\/" so that no "</script>"
// ends it early (the same string in JavaScript).
std::string ScriptSafe(std::string_view text);

// 0 on success (prints the file and its size), 1 with "casualkit: ..." on stderr; a page over
// kPlayableByteLimit is still written, and said so, with 1.
int ExportPlayable(const PlayableOptions& options);

}  // namespace ck::app
