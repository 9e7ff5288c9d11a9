#pragma once
// The F2 inspector's panel: the model's tree, the selected entity's components and the last
// deliveries laid out as boxes and lines for the renderer's overlay drawing, down the left
// side below the launcher's back button (the frame-rate counter and notices keep the top
// right). Presses on the panel select rows (the arrow of a row opens or closes it) and
// never reach the game; the wheel scrolls the tree, or the selected entity's lines when over
// them.
#include "app/inspector.hpp"
#include "engine/gpu/overlay_drawing.hpp"

namespace ck::app {

class InspectorPanel {
  public:
    // Where the panel lies on a screen of `screen` pixels.
    static Rect Area(Vector2 screen);

    // The drawing for the model as it is now; tells the model how many rows fit.
    gpu::OverlayDrawing Draw(InspectorModel& model, Vector2 screen);

    // A press at `point`: true when it is on the panel (and so is the panel's).
    bool Press(InspectorModel& model, Vector2 point, Vector2 screen);
    // A wheel turn over the panel scrolls the tree; true when it was over the panel.
    bool Wheel(InspectorModel& model, Vector2 point, float notches, Vector2 screen);

  private:
    struct Metrics {
        Rect area;
        float scale = 1.0f;
        float row = 18.0f;
        float font = 14.0f;
        float pad = 8.0f;
        float treeTop = 0.0f;  // the first tree row's top edge
        int treeRows = 1;
    };
    static Metrics Measure(Vector2 screen);

    // The selected entity's lines: scrolled this far, for this path; where they were drawn.
    int detailScroll_ = 0;
    std::string detailFor_;
    float detailTop_ = 0.0f;
    float detailBottom_ = 0.0f;
};

}  // namespace ck::app
