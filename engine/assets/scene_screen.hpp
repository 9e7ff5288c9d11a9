#pragma once
// The screen a scene file says it was made for: a top-level
//   "screen": {"width": 720, "height": 1280}
// (pixels, 1..8192 each; a phone held upright is 720 x 1280). `play` and `shot` open at that
// size unless told otherwise.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/json.hpp"

namespace ck {

struct SceneScreen {
    int width = 0;
    int height = 0;
};

// Reads the "screen" value; false with `error` saying what is wrong.
bool ReadSceneScreen(const Json& value, SceneScreen& out, std::string& error);

// The declared screen of a scene given by name ("menu", "match3/match3_battle") or by the
// path of its file; nothing when the file is missing, unreadable or declares none.
std::optional<SceneScreen> DeclaredSceneScreen(std::string_view nameOrPath);

}  // namespace ck
