#pragma once
// Keeps its element inside the screen's safe area (clear of notches and system bars): the
// element's anchors follow the safe area's share of its root canvas, with no offsets. Put it
// on a full-screen child of a screen-space canvas and hang the HUD from it.
#include "engine/core/component.hpp"

namespace ck {

class SafeArea final : public Component {
  public:
    // Which edges keep clear (a bottom bar may want to run under the home indicator).
    bool top = true;
    bool bottom = true;
    bool left = true;
    bool right = true;

    // Sets the anchors from the current safe area.
    void Apply();
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }
};

}  // namespace ck
