#pragma once
// `casualkit shot SCENE --frames N --out FILE.png [--size WxH] [--input FILE]`: runs the
// scene on the manual clock with nothing shown (SDL's offscreen driver) and writes the
// picture of frame N as a PNG; --inspector draws the F2 inspector over it.
#include <optional>
#include <string>

#include "app/session.hpp"

namespace ck::app {

struct ShotOptions {
    std::string scene;
    int frames = 1;  // at least 1: the picture is the last frame's
    std::string out;
    int width = 1280;
    int height = 720;
    float dt = 1.0f / 60.0f;
    std::optional<std::uint32_t> seed;
    std::string inputScript;
    // Draws the F2 inspector over the picture, with this entity (a path as the inspector
    // writes it) selected, or the first one when empty.
    bool inspector = false;
    std::string select;
    EngineSetup setup;  // DefaultEngineSetup when empty
};

// 0 on success (prints where the picture went), 1 with "casualkit: ..." on stderr.
int RunShot(const ShotOptions& options);

}  // namespace ck::app
