// The layout pass lays out again only what a change reaches: a field written directly deep in
// the hierarchy moves that element and what hangs from it, not its siblings, and everything
// ends where a full layout from scratch puts it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/screen.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace ck::test {
namespace {

class LayoutPassTest : public UiTest {
  public:  // the cases below reach the elements through the fixture
    // Canvas > Panel (stretched, inset 10) > Row (top strip of the panel) > Cell (stretched
    // over the row's right half) > Dot (centred in the cell); Side sits next to Row.
    void SetUp() override {
        canvas = MakeCanvas();
        panel = MakeElement("Panel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
        row = MakeElement("Row", panel, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100});
        side = MakeElement("Side", panel, {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 50});
        Entity* plain = Make("Plain", &row->GetTransform());  // no rectangle of its own
        cell = MakeElement("Cell", row, {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        dot = Box("Dot", cell, {0, 0});
        underPlain = Box("Under Plain", &plain->GetTransform(), {3, 4});
        Canvas::ForceUpdateCanvases();
    }
    void Rebuild() {
        engine.DestroyImmediate(&canvas->GetEntity());
        Screen::SetResolution(1280, 720);
        SetUp();
    }

    std::vector<RectTransform*> All() const { return {panel, row, side, cell, dot, underPlain}; }
    std::vector<Vector3> Positions() const {
        std::vector<Vector3> out;
        for (RectTransform* rt : All())
            out.push_back(rt->GetTransform().Position());
        return out;
    }
    // Where every element must be: each laid out from scratch, top down.
    std::vector<Vector3> FromScratch() {
        canvas->GetComponent<RectTransform>()->ApplyLayout();
        return Positions();
    }

    Canvas* canvas = nullptr;
    RectTransform *panel = nullptr, *row = nullptr, *side = nullptr, *cell = nullptr,
                  *dot = nullptr, *underPlain = nullptr;
};

TEST_F(LayoutPassTest, ChangesReachWhatHangsFromThemAndNothingElse) {
    struct Case {
        const char* name;
        std::function<void(LayoutPassTest&)> change;
        // Which of panel, row, side, cell, dot, underPlain must move.
        std::vector<bool> moves;
    };
    const std::vector<Case> cases = {
        {"a deep element's own field",
         [](LayoutPassTest& t) {
             t.dot->anchoredPosition = {7, 8};
         },
         {false, false, false, false, true, false}},
        {"a middle element's size",
         [](LayoutPassTest& t) {
             t.row->sizeDelta = {-40, 160};
         },
         {false, false, false, true, true, false}},
        {"a middle element's position",
         [](LayoutPassTest& t) {
             t.row->anchoredPosition = {0, -30};
         },
         {false, true, false, true, true, true}},
        {"a middle element's anchors",
         [](LayoutPassTest& t) {
             t.cell->anchorMin = {0.25f, 0.0f};
         },
         {false, false, false, true, true, false}},
        {"a middle element's pivot",
         [](LayoutPassTest& t) {
             t.row->pivot = {0.5f, 0.5f};
         },
         {false, false, false, true, true, false}},
        // Side keeps its place: it hangs from the screen's lower-left corner.
        {"the screen",
         [](LayoutPassTest&) { Screen::SetResolution(1000, 800); },
         {true, true, false, true, true, true}},
        {"the canvas scale",
         [](LayoutPassTest& t) { t.canvas->scaleFactor = 2.0f; },
         {false, true, true, true, true, true}},
        {"a new parent",
         [](LayoutPassTest& t) { t.dot->GetTransform().SetParent(&t.side->GetTransform(), false); },
         {false, false, false, false, true, false}},
        {"the element's transform moved by code",
         [](LayoutPassTest& t) {
             t.cell->GetTransform().SetLocalPosition({1, 2, 0});
         },
         {false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        const std::vector<Vector3> before = Positions();
        c.change(*this);
        Canvas::ForceUpdateCanvases();
        const std::vector<Vector3> after = Positions();
        for (std::size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(All()[i]->GetEntity().GetName());
            EXPECT_EQ(before[i] != after[i], c.moves[i]);
        }
        // And exactly where a layout from scratch puts everything.
        const std::vector<Vector3> scratch = FromScratch();
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_VEC_NEAR(after[i], scratch[i], 1e-4f);
    }
}

}  // namespace
}  // namespace ck::test
