// The F2 inspector's model and panel, headless: the tree of a small scene, live field values,
// the delivery ring, picking from a screen point, a selection destroyed under it, a hot
// reload finding the selection again by its path, and where the panel lies on a phone and a
// desktop screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/hot_reload.hpp"
#include "app/inspector.hpp"
#include "app/inspector_panel.hpp"
#include "demos/wiring/wiring_components.hpp"
#include "engine/assets/event_trace.hpp"
#include "engine/gpu/ui_builder.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/support/scene_fixture.hpp"

namespace ck::test {
namespace {

// A clock ticking into the first of two counters; a folder of two cubes of one name, one
// with a collider and one only drawn, and an inactive child; a label on an overlay canvas.
constexpr const char* kScene = R"({"entities": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Engine.Camera"}]},
  {"id": "clock", "name": "Clock", "components": [{"type": "Casualkit.Wiring.IntervalTimer",
     "fields": {"interval": 0.1, "onElapsed": [{"target": {"ref": "score"}, "operation": "Increment"}]}}]},
  {"id": "score", "name": "Score", "components": [
     {"type": "Casualkit.Wiring.Counter"},
     {"type": "Casualkit.Wiring.Counter", "fields": {"count": 7, "onReached": [
        {"target": {"ref": "clock"}, "operation": "Restart"},
        {"target": {"ref": "score"}, "operation": "Add", "constant": 2}]}}]},
  {"name": "Level", "children": [
     {"name": "Cube", "position": [2, 0, 0], "components": [{"type": "Engine.BoxCollider"}]},
     {"name": "Cube", "position": [-2, 0, 0], "components": [
        {"type": "Engine.MeshFilter", "fields": {"mesh": {"primitive": "Cube"}}},
        {"type": "Engine.MeshRenderer"}]},
     {"name": "Hidden", "active": false}]},
  {"name": "Canvas", "components": [{"type": "Engine.Canvas"}], "children": [
     {"name": "Score Label", "components": [
        {"type": "Engine.RectTransform", "fields": {"anchoredPosition": [0, 80], "sizeDelta": [100, 30]}},
        {"type": "Engine.Text", "fields": {"text": "0", "raycastTarget": false}}]}]}
]}
)";

// Loads the scene above on a 320 by 240 screen; each test then builds its own model over the
// engine. The helpers only read, so a test decides itself when the model looks at the scene again.
class InspectorTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        Screen::SetResolution(320, 240);
        Scene("inspected", kScene);
        ASSERT_TRUE(LoadScene("inspected"));
        // One frame is about a sixtieth of a second, well short of the clock's 0.1 interval, so
        // Score still counts 0 when a test begins.
        Frames(1);
    }

    // Copies the rows as they stand without refreshing, so after a change to the scene the caller
    // has to call Refresh first.
    std::vector<std::string> Paths(const app::InspectorModel& model) {
        std::vector<std::string> paths;
        for (const app::InspectorRow& row : model.Rows())
            paths.push_back(row.path);
        return paths;
    }
    // The result points into the given list and is null when no type matches. It goes stale once
    // the list is assigned again, so the tests look the component up anew after each
    // SelectedComponents call.
    const app::InspectorComponent* ComponentOf(const std::vector<app::InspectorComponent>& list,
                                               const std::string& type) {
        for (const auto& c : list) {
            if (c.type == type)
                return &c;
        }
        return nullptr;
    }
    // An unknown name gives a text that no field shows, so the comparison fails with the name in
    // its message instead of ending the test run.
    std::string FieldOf(const app::InspectorComponent& c, const std::string& name) {
        for (const auto& f : c.fields) {
            if (f.name == name)
                return f.value;
        }
        return "(no field " + name + ")";
    }
    // EXPECT_NE does not stop the helper, so a path that finds nothing must not be dereferenced;
    // it yields (-1, -1), a point outside the screen. The scene needs a main camera for the
    // projection.
    Vector2 ScreenPointOf(const app::InspectorModel& model, const std::string& path) {
        Entity* e = model.FindByPath(path);
        EXPECT_NE(e, nullptr) << path;
        return e ? Vector2(Camera::Main()->WorldToScreenPoint(e->GetTransform().Position()))
                 : Vector2(-1.0f);
    }
};

TEST_F(InspectorTest, TheTreeFollowsTheSceneAndCollapses) {
    app::InspectorModel model(engine);
    model.Refresh();
    // Rows run parent first, then children, in scene order. The first of several siblings with one
    // name keeps the bare path and the next gets an index, so the two cubes are Level/Cube and
    // Level/Cube[1]. Inactive entities are listed too.
    EXPECT_EQ(Paths(model), (std::vector<std::string>{"Main Camera", "Clock", "Score", "Level",
                                                      "Level/Cube", "Level/Cube[1]", "Level/Hidden",
                                                      "Canvas", "Canvas/Score Label"}));
    const auto& rows = model.Rows();
    // Row 3 is Level and row 5 the second cube. The index belongs to the path alone, so that row's
    // name is still plain Cube.
    EXPECT_EQ(rows[3].depth, 0);
    EXPECT_TRUE(rows[3].hasChildren);
    EXPECT_EQ(rows[5].depth, 1);
    EXPECT_EQ(rows[5].name, "Cube");
    EXPECT_FALSE(rows[6].active) << "Hidden is inactive";
    EXPECT_TRUE(rows[5].active);
    EXPECT_EQ(model.FindByPath("Level/Cube[1]"), rows[5].entity.TryGet());
    // Two cubes use up the bare path and [1], so [2] must find nothing rather than fall back to
    // another cube.
    EXPECT_EQ(model.FindByPath("Level/Cube[2]"), nullptr);

    // Collapsing changes the rows at once, without a Refresh: the three children go and nine rows
    // become six. Level itself stays at row 3.
    model.SetCollapsed("Level", true);
    EXPECT_EQ(Paths(model), (std::vector<std::string>{"Main Camera", "Clock", "Score", "Level",
                                                      "Canvas", "Canvas/Score Label"}));
    EXPECT_TRUE(model.Rows()[3].collapsed);

    // A new entity shows on the next look.
    Make("Late");
    model.Refresh();
    EXPECT_EQ(Paths(model).back(), "Late");
}

TEST_F(InspectorTest, KeysMoveThroughTheTree) {
    app::InspectorModel model(engine);
    model.Refresh();
    // One key press with the state expected after it. The steps share one model, so each starts
    // where the one before ended and their order matters.
    struct Step {
        KeyCode key;
        const char* selected;
        bool levelCollapsed;
    };
    // The tree has nine rows while Level is open and six while it is closed. PageDown is pressed
    // on Level, row 3, and has to stop at row 8, the last one.
    const Step steps[] = {
        {KeyCode::DownArrow, "Main Camera", false},  // nothing selected: the first row
        {KeyCode::DownArrow, "Clock", false},
        {KeyCode::DownArrow, "Score", false},
        {KeyCode::DownArrow, "Level", false},
        {KeyCode::RightArrow, "Level/Cube", false},  // open already: to the first child
        {KeyCode::DownArrow, "Level/Cube[1]", false},
        {KeyCode::LeftArrow, "Level", false},  // a leaf: to its parent
        {KeyCode::LeftArrow, "Level", true},   // open: closes
        {KeyCode::DownArrow, "Canvas", true},  // the children are skipped
        {KeyCode::UpArrow, "Level", true},
        {KeyCode::RightArrow, "Level", false},  // closed: opens
        {KeyCode::Return, "Level", true},       // toggles
        {KeyCode::Return, "Level", false},
        {KeyCode::PageDown, "Canvas/Score Label", false},  // the last row at most
        {KeyCode::UpArrow, "Canvas", false},
    };
    for (const Step& step : steps) {
        // A true result means the tree used the key.
        EXPECT_TRUE(model.OnKey(step.key));
        EXPECT_EQ(model.SelectedPath(), step.selected)
            << "after key " << static_cast<int>(step.key);
        EXPECT_EQ(model.IsCollapsed("Level"), step.levelCollapsed) << step.selected;
    }
    // False tells the caller that the key was not used and can be passed on.
    EXPECT_FALSE(model.OnKey(KeyCode::Space)) << "other keys stay the game's";
}

TEST_F(InspectorTest, ALongTreeScrollsToKeepTheSelectionInView) {
    // With the nine rows of the scene these make 49, far more than the page of ten set below.
    for (int i = 0; i < 40; ++i)
        Make("Filler");
    app::InspectorModel model(engine);
    model.Refresh();
    model.SetPageRows(10);
    EXPECT_EQ(model.ScrollOffset(), 0);
    for (int i = 0; i < 15; ++i)
        model.OnKey(KeyCode::DownArrow);
    // The first press selects row 0, so fifteen presses end at row 14. A page of ten that ends
    // there starts at 14 - 9 = 5.
    EXPECT_EQ(model.SelectedRow(), 14);
    EXPECT_EQ(model.ScrollOffset(), 5) << "the selection is the page's last row";
    model.Scroll(-100);
    EXPECT_EQ(model.ScrollOffset(), 0);
    model.Refresh();
    EXPECT_EQ(model.ScrollOffset(), 0) << "a look at the scene leaves the scroll alone";
    model.Scroll(1000);
    // The furthest offset still fills the page: 49 - 10 = 39.
    EXPECT_EQ(model.ScrollOffset(), static_cast<int>(model.Rows().size()) - 10);
    model.OnKey(KeyCode::UpArrow);
    // The page starts at 39 while the selection moves from row 14 to 13. That row lies above the
    // page, so the page scrolls up just far enough to make it the top row.
    EXPECT_EQ(model.ScrollOffset(), 13) << "moving the selection brings it back";
}

TEST_F(InspectorTest, FieldValuesAreLive) {
    app::InspectorModel model(engine);
    model.Refresh();
    model.Select(Find("Score"));
    // The list holds the values of the moment it was asked for. It has to be fetched again after
    // the frames below, though no Refresh is needed in between.
    auto components = model.SelectedComponents();
    ASSERT_NE(ComponentOf(components, "Counter[0]"), nullptr);
    ASSERT_NE(ComponentOf(components, "Counter[1]"), nullptr) << "two of a type are numbered";
    EXPECT_EQ(FieldOf(*ComponentOf(components, "Counter[0]"), "count"), "0");
    EXPECT_EQ(FieldOf(*ComponentOf(components, "Counter[1]"), "count"), "7");

    Frames(30);  // half a second: five ticks of the clock
    // GetComponent gives the first of the two counters, the one the clock ticks. Comparing with
    // its live count keeps the test free of the exact number of ticks.
    const int now = Find("Score")->GetComponent<Counter>()->count;
    ASSERT_GT(now, 0);
    components = model.SelectedComponents();
    EXPECT_EQ(FieldOf(*ComponentOf(components, "Counter[0]"), "count"), std::to_string(now));
    EXPECT_EQ(FieldOf(*ComponentOf(components, "Counter[1]"), "count"), "7");
    // Each listener takes one line, with its constant in the brackets. The scene names only the
    // entity score, and the operation goes to the first counter there. Clock has a single timer,
    // so that line carries no index.
    EXPECT_EQ(FieldOf(*ComponentOf(components, "Counter[1]"), "onReached"),
              "-> Clock IntervalTimer.Restart()\n-> Score Counter[0].Add(2)");
    EXPECT_EQ(FieldOf(*ComponentOf(components, "Counter[0]"), "onReached"), "no listeners");

    model.Select(Find("Clock"));
    components = model.SelectedComponents();
    const app::InspectorComponent* timer = ComponentOf(components, "IntervalTimer");
    ASSERT_NE(timer, nullptr);
    // The nearest float to 0.1 widens to 0.10000000149011612 as a double, and those extra digits
    // must not show.
    EXPECT_EQ(FieldOf(*timer, "interval"), "0.1") << "floats at their own precision";
    EXPECT_EQ(FieldOf(*timer, "repeat"), "true");
    EXPECT_EQ(FieldOf(*timer, "onElapsed"), "-> Score Counter[0].Increment()");
    // The scene gives Clock no position, so it stands at the origin.
    EXPECT_NE(model.SelectedSummary().find("position (0, 0, 0)"), std::string::npos)
        << model.SelectedSummary();
}

TEST(InspectorValues, AreWrittenShort) {
    struct Case {
        Json value;
        const char* shown;
    };
    // The first value is the float 0.3 widened to a double. Whole numbers lose their decimal
    // point, strings keep their quotes so that they differ from words such as none, and a list of
    // ten shows its first eight entries and the total.
    const Case cases[] = {
        {Json(0.30000001192092896), "0.3"},
        {Json(3.0), "3"},
        {Json(-12), "-12"},
        {Json(nullptr), "none"},
        {Json("go"), "\"go\""},
        {Json::array({1.5, 2, 0}), "[1.5, 2, 0]"},
        {Json::object({{"min", 1}, {"max", 2.25}}), "{min: 1, max: 2.25}"},
        {Json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), "[1, 2, 3, 4, 5, 6, 7, 8, ... 10 in all]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::FormatInspectorValue(c.value), c.shown) << c.value.dump();
}

TEST_F(InspectorTest, TheDeliveryRingKeepsTheNewestInOrder) {
    EventTrace::Enable();  // the same deliveries logged as `run --trace-events` does
    // The ring holds three deliveries, fewer than the ticks that follow, so it has to drop some.
    app::InspectorModel model(engine, 3);
    model.StartRecording();
    // No frame runs between StartRecording and this, so the log and the ring cover the same
    // deliveries.
    log.Clear();
    Frames(40);  // six or seven ticks
    std::vector<std::string> logged;
    // The log can hold other messages as well. Searching backwards from position 0 matches only at
    // the start of a line, which makes this a prefix test.
    for (const std::string& line : log.Messages()) {
        if (line.rfind("trace: ", 0) == 0)
            logged.push_back(line);
    }
    // More lines than the ring has places, or the dropping would go untested.
    ASSERT_GE(logged.size(), 5u);
    ASSERT_EQ(model.Deliveries().size(), 3u) << "the oldest are dropped";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(EventTrace::Describe(model.Deliveries()[i]), logged[logged.size() - 3 + i]);
    }
    const TracedDelivery& last = model.Deliveries().back();
    EXPECT_EQ(last.source, "Clock IntervalTimer");
    EXPECT_EQ(last.event, "onElapsed");
    // The timer sends its running tick count. No tick came before the log was cleared, so the last
    // value equals the number of lines: six lines end with a value of 6.
    EXPECT_EQ(last.value, std::to_string(static_cast<int>(logged.size())));
    EXPECT_EQ(last.target, "Score Counter[0]");
    EXPECT_EQ(last.operation, "Increment");
    EXPECT_LT(model.Deliveries()[0].frame, model.Deliveries()[2].frame);

    model.StopRecording();
    log.Clear();
    Frames(20);
    // The lines in logged were copied before the log was cleared, so its last one is still the
    // final delivery from before the stop.
    EXPECT_EQ(EventTrace::Describe(model.Deliveries().back()), logged.back())
        << "nothing taken down once stopped";
    // Recording in the model and tracing to the log are separate: stopping the first must leave
    // the second running.
    const std::vector<std::string> later = log.Messages();
    EXPECT_TRUE(std::any_of(later.begin(), later.end(), [](const std::string& m) {
        return m.rfind("trace: ", 0) == 0;
    })) << "the trace goes on logging";
    // Tracing is switched through static calls and would stay on for later tests.
    EventTrace::Disable();
}

TEST_F(InspectorTest, PickingFindsWhatIsUnderThePoint) {
    app::InspectorModel model(engine);
    model.Refresh();
    // This cube has a collider but no mesh, and the next one a mesh but no collider, so each can
    // be found in one way only.
    EXPECT_EQ(model.Pick(ScreenPointOf(model, "Level/Cube")), Find("Level/Cube"))
        << "by its collider";
    Entity* drawn = model.FindByPath("Level/Cube[1]");
    EXPECT_EQ(model.Pick(ScreenPointOf(model, "Level/Cube[1]")), drawn) << "by its drawn bounds";
    // The label is anchored 80 above the centre of a 240 high screen, so 120 + 80 = 200, and it is
    // centred at 320 / 2 = 160. Being 30 high it reaches from 185 to 215, which leaves y = 20
    // empty.
    EXPECT_EQ(model.Pick(Vector2(160.0f, 200.0f)), Find("Canvas/Score Label"))
        << "a label that takes no clicks is still picked";
    EXPECT_EQ(model.Pick(Vector2(160.0f, 20.0f)), nullptr);

    EXPECT_TRUE(model.SelectAt(ScreenPointOf(model, "Level/Cube[1]")));
    EXPECT_EQ(model.SelectedPath(), "Level/Cube[1]");
    EXPECT_FALSE(model.SelectAt(Vector2(160.0f, 20.0f)));
    EXPECT_EQ(model.Selected(), drawn) << "a miss keeps the selection";

    // Picking under a closed entry opens it so the row shows.
    model.SetCollapsed("Level", true);
    // The row does not exist while Level is closed, so selecting has to open the parent before
    // SelectedRow can point at it.
    EXPECT_TRUE(model.SelectAt(ScreenPointOf(model, "Level/Cube")));
    EXPECT_FALSE(model.IsCollapsed("Level"));
    EXPECT_EQ(model.Rows()[model.SelectedRow()].path, "Level/Cube");
}

TEST_F(InspectorTest, ADestroyedSelectionIsCleared) {
    app::InspectorModel model(engine);
    model.Refresh();
    Entity* cube = Find("Level/Cube");
    model.Select(cube);
    engine.Destroy(cube);
    // Looking again before the frame ends shows that a pending destruction does not drop the
    // selection early.
    model.Refresh();
    EXPECT_EQ(model.Selected(), cube) << "deferred: still there until the frame ends";
    Frames(1);
    // The selection reads as empty straight after the frame, before any Refresh, so no caller is
    // handed a dead entity.
    EXPECT_EQ(model.Selected(), nullptr);
    EXPECT_TRUE(model.SelectedComponents().empty());
    EXPECT_TRUE(model.SelectedSummary().empty());
    // The second cube has now moved up to the path Level/Cube. A look at the scene must not take
    // it for the destroyed one and select it.
    model.Refresh();
    EXPECT_EQ(model.SelectedRow(), -1);
    EXPECT_TRUE(model.SelectedPath().empty()) << "not found again by its path";
    // Only the drawn cube has a MeshRenderer, which proves which of the two now answers to the
    // bare path.
    EXPECT_EQ(model.FindByPath("Level/Cube")->GetComponent<MeshRenderer>() != nullptr, true)
        << "the other cube is the first of its name now";

    // Gone at once, with its parent, between two looks.
    model.Select(Find("Level/Hidden"));
    // Takes effect without a frame, and Hidden goes together with its parent, so the selection
    // must empty although it was not destroyed by name.
    engine.DestroyImmediate(Find("Level"));
    EXPECT_EQ(model.Selected(), nullptr);
    model.Refresh();
    for (const std::string& path : Paths(model))
        EXPECT_EQ(path.rfind("Level", 0), std::string::npos) << path;
    EXPECT_FALSE(model.OnKey(KeyCode::Space));
    // The tree still claims its own keys when nothing is selected; it just has nothing to move
    // from.
    EXPECT_TRUE(model.OnKey(KeyCode::LeftArrow)) << "keys with nothing selected are harmless";
}

TEST_F(InspectorTest, AHotReloadKeepsTheSelectionByPath) {
    app::InspectorModel model(engine);
    model.Refresh();
    Entity* before = model.FindByPath("Level/Cube[1]");
    model.Select(before);
    model.SetCollapsed("Canvas", true);
    // The id is copied now because the reload destroys this entity, after which the pointer must
    // not be followed.
    const std::uint64_t beforeId = before->InstanceId();

    app::HotReload reload(engine);
    ASSERT_TRUE(reload.ReloadNow().reloaded);
    // The reload swaps the scene under the model; this look is where the tree is read again before
    // the selection is checked.
    model.Refresh();
    Entity* after = model.Selected();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->InstanceId(), beforeId) << "a new entity, found by its path";
    EXPECT_EQ(model.SelectedPath(), "Level/Cube[1]");
    EXPECT_NE(after->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_TRUE(model.IsCollapsed("Canvas")) << "closed entries stay closed";

    // Saved without that cube: nothing to find, so nothing selected.
    std::string edited = kScene;
    // Has to match kScene character for character. It starts with the comma after the first cube,
    // so that cutting it out leaves valid JSON with one comma before Hidden.
    const std::string drawnCube = R"(,
     {"name": "Cube", "position": [-2, 0, 0], "components": [
        {"type": "Engine.MeshFilter", "fields": {"mesh": {"primitive": "Cube"}}},
        {"type": "Engine.MeshRenderer"}]})";
    const auto at = edited.find(drawnCube);
    // Stops here if kScene is changed without this text, since erasing at npos would throw.
    ASSERT_NE(at, std::string::npos);
    edited.erase(at, drawnCube.size());
    Scene("inspected", edited);
    ASSERT_TRUE(reload.ReloadNow().reloaded);
    model.Refresh();
    // The cube that remains is the first of its name, Level/Cube. The path Level/Cube[1] leads
    // nowhere, and the model must not settle for the neighbour.
    EXPECT_EQ(model.Selected(), nullptr);
    EXPECT_TRUE(model.SelectedPath().empty());
}

// A screen size to lay the panel out on. The name becomes part of the test's name, so it may hold
// only letters, digits and underscores.
struct ScreenShape {
    const char* name;
    float width, height;
};

// Runs on the same scene as the other tests. The panel is laid out for the size passed to it, not
// for the 320 by 240 set in SetUp.
class InspectorPanelTest : public InspectorTest,
                           public ::testing::WithParamInterface<ScreenShape> {};

TEST_P(InspectorPanelTest, ThePanelKeepsClearOfTheCornersAndTakesItsClicks) {
    const Vector2 screen(GetParam().width, GetParam().height);
    app::InspectorModel model(engine);
    model.Refresh();
    model.Select(Find("Score"));
    app::InspectorPanel panel;
    const gpu::OverlayDrawing drawing = panel.Draw(model, screen);
    const Rect area = app::InspectorPanel::Area(screen);
    EXPECT_GT(area.width, 240.0f);
    // On the 720 wide screen the panel must be between 240 and 360 wide, on the 1280 wide one
    // between 240 and 640.
    EXPECT_LT(area.width, screen.x * 0.5f) << "half the game view stays in sight";
    // With both opposite corners inside the screen, the whole rectangle is.
    EXPECT_TRUE(Rect(0, 0, screen.x, screen.y).Contains(area.Min()) &&
                Rect(0, 0, screen.x, screen.y).Contains(area.Max()));
    // The launcher's back button (top-left) and the frame-rate counter (top-right).
    const Rect back(12.0f, screen.y - 56.0f, 120.0f, 44.0f);
    const Rect counter = gpu::UiBuilder::OverlayPanel(Vector2(320.0f, 40.0f), screen);
    EXPECT_FALSE(area.Overlaps(back));
    EXPECT_FALSE(area.Overlaps(counter));

    std::vector<std::string> texts;
    for (const gpu::OverlayLabel& label : drawing.labels) {
        texts.push_back(label.text);
        EXPECT_TRUE(area.Contains(label.topLeft)) << label.text;
        // The anchor is the label's top left and y runs upwards, so the text's lower edge is one
        // font size below it.
        EXPECT_GT(label.topLeft.y - label.fontSize, area.y) << label.text << " runs off the panel";
        EXPECT_LE(label.topLeft.x + label.maxWidth, area.XMax()) << label.text;
    }
    for (const char* expected : {"Main Camera", "Clock", "Score", "Cube", "Score Label",
                                 "Counter[0]", "count: 0", "count: 7"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    }

    // A press on a tree row selects it and is the panel's; one outside is not.
    const auto clock = std::find_if(drawing.labels.begin(), drawing.labels.end(),
                                    [](const gpu::OverlayLabel& l) { return l.text == "Clock"; });
    ASSERT_NE(clock, drawing.labels.end());
    // 10 to the right and 8 down from the label's corner lands inside its row.
    EXPECT_TRUE(panel.Press(model, clock->topLeft + Vector2(10.0f, -8.0f), screen));
    EXPECT_EQ(model.SelectedPath(), "Clock");
    // A press on the panel is used up even where there is no row, so it does not reach the game
    // behind; the selection stays as it was.
    EXPECT_TRUE(panel.Press(model, Vector2(area.Center().x, area.y + 4.0f), screen))
        << "the panel's empty bottom is still the panel's";
    EXPECT_EQ(model.SelectedPath(), "Clock");
    EXPECT_FALSE(panel.Press(model, Vector2(area.XMax() + 20.0f, area.Center().y), screen));

    // The arrow of an open row closes it.
    const auto level = std::find_if(drawing.labels.begin(), drawing.labels.end(),
                                    [](const gpu::OverlayLabel& l) { return l.text == "Level"; });
    ASSERT_NE(level, drawing.labels.end());
    // Relies on the drawing order: a row's arrow is the label right before its name. The drawing
    // is older than the presses above, but those changed only the selection, so the tree's rows
    // are still where it says.
    const auto arrow = std::prev(level);
    EXPECT_EQ(arrow->text, "\u25BC");
    EXPECT_TRUE(panel.Press(model, arrow->topLeft + Vector2(4.0f, -8.0f), screen));
    EXPECT_TRUE(model.IsCollapsed("Level"));
    // A press on the arrow folds the row without selecting it.
    EXPECT_EQ(model.SelectedPath(), "Clock");
}

TEST_F(InspectorTest, TheWheelScrollsTheTreeOrTheSelectedEntitysLines) {
    const Vector2 screen(400.0f, 400.0f);  // room for a few lines of each
    app::InspectorModel model(engine);
    model.Refresh();
    model.Select(Find("Score"));
    app::InspectorPanel panel;
    // Draws the panel anew on each call, so it shows the scroll of that moment. The tree row reads
    // exactly Score and is passed over; the heading wanted here goes on with the range of lines.
    auto header = [&]() -> std::string {
        for (const gpu::OverlayLabel& l : panel.Draw(model, screen).labels) {
            if (l.text.rfind("Score", 0) == 0 && l.text != "Score")
                return l.text;
        }
        return "(no header with a line count)";
    };
    const std::string first = header();
    // Only the start is compared, because the last line number depends on how many lines fit.
    ASSERT_EQ(first.rfind("Score   lines 1-", 0), 0u) << first;
    const auto labels = panel.Draw(model, screen).labels;
    const auto top = std::find_if(labels.begin(), labels.end(), [](const gpu::OverlayLabel& l) {
        return l.text.rfind("Score   lines", 0) == 0;
    });
    ASSERT_NE(top, labels.end());
    // 30 below the heading's top lies among the selected entity's lines, not over the tree.
    const Vector2 overLines = top->topLeft + Vector2(20.0f, -30.0f);
    EXPECT_TRUE(panel.Wheel(model, overLines, -1.0f, screen));
    // One notch down moves three lines, so the first line shown goes from 1 to 4.
    EXPECT_EQ(header().rfind("Score   lines 4-", 0), 0u) << header();
    EXPECT_EQ(model.ScrollOffset(), 0) << "the tree stays";
    EXPECT_TRUE(panel.Wheel(model, overLines, 10.0f, screen));
    EXPECT_EQ(header(), first) << "no further up than the first line";

    // Over the tree it is the tree that moves.
    const auto clock = std::find_if(labels.begin(), labels.end(),
                                    [](const gpu::OverlayLabel& l) { return l.text == "Clock"; });
    ASSERT_NE(clock, labels.end());
    // The labels come from a drawing made before any scrolling. They still hold because the tree
    // has not moved since.
    EXPECT_TRUE(panel.Wheel(model, clock->topLeft + Vector2(10.0f, -8.0f), -1.0f, screen));
    // The tree moves by the same three per notch, while the heading below shows that the lines
    // stay put.
    EXPECT_EQ(model.ScrollOffset(), 3);
    EXPECT_EQ(header(), first);
    EXPECT_FALSE(panel.Wheel(model, Vector2(395.0f, 5.0f), -1.0f, screen)) << "off the panel";
}

// Runs the panel test once for each shape and names the runs portrait and landscape instead of by
// number.
INSTANTIATE_TEST_SUITE_P(Shapes, InspectorPanelTest,
                         ::testing::Values(ScreenShape{"portrait", 720.0f, 1280.0f},
                                           ScreenShape{"landscape", 1280.0f, 720.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ck::test
