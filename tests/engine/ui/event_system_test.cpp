/*
 * Drives the event system with scripted pointers and checks which elements hear about them and in
 * what order. A step replaces the pointer sample and runs one frame; the event system fetches the
 * sample through the source set by the fixture and calls handler components, which append lines to
 * a list shared through a global pointer. Tests compare that list whole, or without its hover
 * lines when only presses matter. Boxes are 100 x 100 pixels on a 1280 x 720 screen, so one at
 * (-200, 0) spans 390 to 490 across and 310 to 410 up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace ck::test {
namespace {

// Points at the running test's list. Handlers write through it without a null check, so pointer
// events may fire only between SetUp and TearDown.
std::vector<std::string>* gEvents = nullptr;

// Writes every pointer event it gets as "<entity>:<event>".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
  public:
    // A copy, so tests can read it once the frame is over. Each later event overwrites it, hover
    // events included.
    PointerEventData last;
    void OnPointerDown(PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(PointerEventData& d) override { Note("click", d); }
    void OnBeginDrag(PointerEventData& d) override { Note("begin", d); }
    void OnDrag(PointerEventData& d) override { Note("drag", d); }
    void OnEndDrag(PointerEventData& d) override { Note("end", d); }
    void OnPointerEnter(PointerEventData& d) override { Note("enter", d); }
    void OnPointerExit(PointerEventData& d) override { Note("exit", d); }

  private:
    void Note(const char* what, PointerEventData& d) {
        last = d;
        gEvents->push_back(GetEntity().GetName() + ":" + what);
    }
};

// Only presses: a down handler without drag or click.
class PressOnly : public Component, public IPointerDownHandler {
  public:
    void OnPointerDown(PointerEventData&) override {
        gEvents->push_back(GetEntity().GetName() + ":press");
    }
};

// Blows itself up when pressed.
class Bomb : public Component, public IPointerDownHandler {
  public:
    // The note goes first: the call after it destroys the entity this component sits on, so
    // nothing here may touch a member afterwards.
    void OnPointerDown(PointerEventData&) override {
        gEvents->push_back("boom");
        DestroyImmediate(&GetEntity());
    }
};

class EventSystemTest : public UiTest {
  protected:
    void SetUp() override {
        gEvents = &events;
        // Hands out the current samples whenever it is asked, so a pointer stays as the last step
        // left it while further frames run.
        EventSystem::Get().SetPointerSource(
            [this](std::vector<PointerSample>& out) { out = pointers; });
        canvas = MakeCanvas();
    }
    void TearDown() override { gEvents = nullptr; }

    // One frame with the pointer at `p`, pressed or not.
    void Step(Vector2 p, bool pressed, int id = EventSystem::kMouseLeft) {
        // Assigning drops the previous sample, so there is one pointer at a time. A press or
        // release is simply a change of `pressed` between two steps with the same id.
        pointers = {PointerSample{id, p, pressed}};
        Frames(1);
    }
    // Events that are not hover notices.
    std::vector<std::string> Presses() const {
        // Filters on the text of each line, so an entity name must not itself contain ":enter" or
        // ":exit".
        std::vector<std::string> out;
        for (const std::string& e : events) {
            if (e.find(":enter") == std::string::npos && e.find(":exit") == std::string::npos)
                out.push_back(e);
        }
        return out;
    }
    using List = std::vector<std::string>;

    std::vector<std::string> events;
    std::vector<PointerSample> pointers;
    Canvas* canvas = nullptr;
};

TEST_F(EventSystemTest, PressAndReleaseOnAnElementClicksIt) {
    auto* a = Box("A", canvas, {-200, 0})->GetEntity().AddComponent<Recorder>();
    Box("B", canvas, {200, 0})->GetEntity().AddComponent<Recorder>();
    Step({440, 360}, false);
    Step({440, 360}, true);
    Step({445, 362}, true);  // a wobble under the drag threshold
    Step({445, 362}, false);
    // Four frames give a single enter, because hover is reported only when it changes. The wobble
    // of (5, 2) is about 5.4 pixels long, under the threshold of 10, so no drag lines appear.
    EXPECT_EQ(events, (List{"A:enter", "A:down", "A:up", "A:click"}));
    EXPECT_EQ(a->last.clickCount, 1);
    // The press position stays where the button went down, although the release came at (445,
    // 362).
    EXPECT_EQ(a->last.pressPosition, Vector2(440, 360));
    EXPECT_EQ(a->last.pointerPressRaycast.entity.Get(), &a->GetEntity());
    EXPECT_TRUE(a->last.pointerPressRaycast.isUi);
    EXPECT_FALSE(a->last.pressEventCamera) << "an overlay is seen through no camera";
    // A quick second press of the same element counts on.
    Step({445, 362}, true);
    Step({445, 362}, false);
    EXPECT_EQ(a->last.clickCount, 2);
}

TEST_F(EventSystemTest, DownDragAndUpGoToThePressedElement) {
    auto* a = Box("A", canvas, {-200, 0})->GetEntity().AddComponent<Recorder>();
    Box("B", canvas, {200, 0})->GetEntity().AddComponent<Recorder>();
    Step({440, 360}, true);
    // 160 pixels from the press, so the drag starts here. The hover change is handled before the
    // drag, which is why A:exit comes ahead of A:begin.
    Step({600, 360}, true);  // off A, over nothing
    Step({840, 360}, true);  // over B
    Step({840, 360}, false);
    // No click: the pointer was released over B.
    EXPECT_EQ(Presses(), (List{"A:down", "A:begin", "A:drag", "A:drag", "A:up", "A:end"}));
    // B only saw the pointer pass.
    EXPECT_EQ(events, (List{"A:enter", "A:down", "A:exit", "A:begin", "A:drag", "B:enter", "A:drag",
                            "A:up", "A:end"}));
    // The last event is the end of the drag: it reports B as what lies under the pointer while A
    // remains the dragged element.
    EXPECT_EQ(a->last.pointerCurrentRaycast.entity.Get(), scene().Find("B"));
    EXPECT_EQ(a->last.pointerDrag.Get(), &a->GetEntity());
    // The release frame was at the same place as the one before it.
    EXPECT_EQ(a->last.delta, Vector2(0, 0));
}

TEST_F(EventSystemTest, ReleasingElsewhereGivesNoClick) {
    Box("A", canvas, {-200, 0})->GetEntity().AddComponent<PressOnly>();
    // Two down handlers on one entity both get the press, in the order they were added.
    auto* a = scene().Find("A")->AddComponent<Recorder>();
    (void)a;
    Step({440, 360}, true);
    Step({440, 360}, false);
    Step({440, 360}, true);
    // Far beyond the drag threshold, but the button is already up in the frame that sees the move,
    // so no drag begins.
    Step({100, 100}, false);  // let go over empty space, without moving first
    EXPECT_EQ(Presses(),
              (List{"A:press", "A:down", "A:up", "A:click", "A:press", "A:down", "A:up"}));
}

TEST_F(EventSystemTest, DragBeginsAtTheThreshold) {
    Box("A", canvas, {0, 0})->GetEntity().AddComponent<Recorder>();
    struct Case {
        Vector2 move;
        // The distance counts, not the single axes, and exactly 10 is enough: (6, 7) is about 9.2
        // long and stays a press, (6, 8) is 10 and drags.
        bool drags;
    } cases[] = {
        {{9, 0}, false}, {{6, 7}, false}, {{10, 0}, true}, {{6, 8}, true}, {{0, -12}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.move.x << ", " << c.move.y);
        events.clear();
        Step({640, 360}, true);
        Step(Vector2(640, 360) + c.move, true);
        Step(Vector2(640, 360) + c.move, false);
        // A drag does not cancel the click here, since each of these moves ends inside the box,
        // which reaches 50 pixels from its centre. The click falls between up and end.
        List expected = c.drags ? List{"A:down", "A:begin", "A:drag", "A:up", "A:click", "A:end"}
                                : List{"A:down", "A:up", "A:click"};
        EXPECT_EQ(Presses(), expected);
        Frames(30);  // past the multi-click time
    }
    // The move of 20 pixels below would have been a drag at the old threshold.
    EventSystem::Get().pixelDragThreshold = 30;
    events.clear();
    Step({640, 360}, true);
    Step({660, 360}, true);
    Step({660, 360}, false);
    EXPECT_EQ(Presses(), (List{"A:down", "A:up", "A:click"}));
}

TEST_F(EventSystemTest, TheNearestHandlerUpTheHierarchyGetsTheEvent) {
    RectTransform* panel = Box("Panel", canvas, {0, 0});
    panel->GetEntity().AddComponent<Recorder>();
    RectTransform* icon = Box("Icon", panel, {0, 0});
    // The badge takes the press but has no click handler, while the panel has one but did not take
    // the press; so the panel gets neither up nor click.
    Box("Badge", icon, {0, 0})->GetEntity().AddComponent<PressOnly>();
    Step({640, 360}, true);
    Step({640, 360}, false);
    // Down stops at the badge's own handler; the click goes to the nearest click handler.
    EXPECT_EQ(Presses(), (List{"Badge:press"}));
    events.clear();
    // A disabled handler is passed over, and the search climbs through the icon, which has none,
    // to the panel.
    scene().Find("Badge")->GetComponent<PressOnly>()->SetEnabled(false);
    Step({640, 360}, true);
    Step({640, 360}, false);
    EXPECT_EQ(Presses(), (List{"Panel:down", "Panel:up", "Panel:click"}));
    // Hovering the badge hovers its ancestors too, up to the canvas.
    const PointerEventData* d = EventSystem::Get().GetPointerData(EventSystem::kMouseLeft);
    ASSERT_NE(d, nullptr);
    // Badge, Icon, Panel and Canvas, innermost first, whether or not they have handlers.
    ASSERT_EQ(d->hovered.size(), 4u);
    EXPECT_EQ(d->hovered.back().Get(), &canvas->GetEntity());
    EXPECT_EQ(d->pointerEnter.Get(), scene().Find("Badge"));
}

TEST_F(EventSystemTest, ElementsThatTakeNoHitsAreSeenThrough) {
    Box("Back", canvas, {0, 0})->GetEntity().AddComponent<Recorder>();
    // Added later under the same parent, so it is drawn over Back and is hit first.
    RectTransform* front = Box("Front", canvas, {0, 0});
    front->GetEntity().AddComponent<Recorder>();
    Step({640, 360}, true);
    Step({640, 360}, false);
    EXPECT_EQ(Presses(), (List{"Front:down", "Front:up", "Front:click"}));
    events.clear();
    // The recorder stays enabled: the hit test skips the image, so its handlers are never looked
    // for.
    front->GetComponent<Image>()->raycastTarget = false;
    Step({640, 360}, true);
    Step({640, 360}, false);
    EXPECT_EQ(Presses(), (List{"Back:down", "Back:up", "Back:click"}));
}

TEST_F(EventSystemTest, UiComesBeforeCollidersAndCollidersGetTheRest) {
    MakeCamera({0, 0, -10});
    Entity* box = Make("Crate");
    // Large enough to lie behind both the button and the point (300, 200), which is off the
    // button.
    box->AddComponent<BoxCollider>()->size = {20, 20, 1};
    auto* crate = box->AddComponent<Recorder>();
    Box("Button", canvas, {0, 0})->GetEntity().AddComponent<Recorder>();
    Frames(1);  // let the physics world take the collider in

    Step({640, 360}, true);
    Step({640, 360}, false);
    EXPECT_EQ(Presses(), (List{"Button:down", "Button:up", "Button:click"}));
    EXPECT_TRUE(EventSystem::Get().IsPointerOverUi());

    events.clear();
    Step({300, 200}, true);
    Step({300, 200}, false);
    EXPECT_EQ(Presses(), (List{"Crate:down", "Crate:up", "Crate:click"}));
    EXPECT_FALSE(EventSystem::Get().IsPointerOverUi());
    EXPECT_EQ(crate->last.pressEventCamera.Get(), Camera::Main());
    EXPECT_FALSE(crate->last.pointerCurrentRaycast.isUi);
    // The ray comes from z = -10 and meets the near face of the box, which is 1 deep around z = 0.
    EXPECT_NEAR(crate->last.pointerCurrentRaycast.worldPosition.z, -0.5f, 1e-3f);
    EXPECT_EQ(crate->last.pointerCurrentRaycast.entity.Get(), box);
}

TEST_F(EventSystemTest, PointersComeFromTheInputDevices) {
    // Without a custom source the pointers are read from the input system.
    EventSystem::Get().SetPointerSource(nullptr);
    Box("A", canvas, {0, 0})->GetEntity().AddComponent<Recorder>();
    InputSystem& input = Input::System();
    input.TouchBegin(3, {640, 360});
    // Each change gets its own frame, so that press, move and release are seen one after another.
    Frames(1);
    // 40 pixels starts a drag and still ends inside the box, so the release also clicks.
    input.TouchMove(3, {680, 360});
    Frames(1);
    input.TouchEnd(3, {680, 360});
    Frames(1);
    // A touch hovers only while it is down.
    EXPECT_EQ(events, (List{"A:enter", "A:down", "A:begin", "A:drag", "A:up", "A:click", "A:end",
                            "A:exit"}));
    EXPECT_EQ(EventSystem::Get().GetPointerData(3), nullptr) << "a lifted finger is forgotten";

    events.clear();
    input.SetMousePosition({650, 370});
    Frames(1);
    input.SetMouseButton(0, true);
    Frames(1);
    input.SetMouseButton(0, false);
    Frames(1);
    // Unlike the finger, the mouse goes on hovering after the release, so there is no exit.
    EXPECT_EQ(events, (List{"A:enter", "A:down", "A:up", "A:click"}));
}

TEST_F(EventSystemTest, APressedElementDestroyedMidPressIsLetGo) {
    Box("Under", canvas, {0, 0});
    auto* a = Box("A", canvas, {0, 0})->GetEntity().AddComponent<Recorder>();
    Step({640, 360}, true);
    DestroyImmediate(&a->GetEntity());
    // 60 pixels would start a drag if anything were still pressed.
    Step({700, 360}, true);
    Step({700, 360}, false);
    EXPECT_EQ(Presses(), (List{"A:down"}));
    const PointerEventData* d = EventSystem::Get().GetPointerData(EventSystem::kMouseLeft);
    // The mouse keeps its record after a release, so the cleared state can be read.
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->pointerPress);
    EXPECT_FALSE(d->dragging);
}

TEST_F(EventSystemTest, HoverMovesBetweenAnElementAndItsParent) {
    RectTransform* panel = MakeElement("Panel", canvas, Vector2(0.5f), Vector2(0.5f), Vector2(0.5f),
                                       {0, 0}, {300, 300});
    panel->GetEntity().AddComponent<Recorder>();
    Box("Dot", panel, {0, 0})->GetEntity().AddComponent<Recorder>();
    Step({640, 360}, false);
    // The panel reaches from 490 to 790 across and the dot from 590 to 690. The panel stays
    // hovered through its child, so moving between the two tells only the dot.
    Step({760, 360}, false);  // still on the panel, off the dot
    Step({640, 360}, false);
    Step({100, 100}, false);
    EXPECT_EQ(events, (List{"Dot:enter", "Panel:enter", "Dot:exit", "Dot:enter", "Dot:exit",
                            "Panel:exit"}));
}

TEST_F(EventSystemTest, HandlersMayDestroyWhatTheyAreOn) {
    RectTransform* panel = Box("Panel", canvas, {0, 0});
    panel->GetEntity().AddComponent<Recorder>();
    Box("Mine", panel, {0, 0})->GetEntity().AddComponent<Bomb>();
    Step({640, 360}, true);
    // Far enough for a drag and still on the panel; neither the drag nor a second enter may show
    // up, though the pressed element is gone.
    Step({680, 360}, true);
    Step({680, 360}, false);
    Step({100, 100}, false);
    // The press went to the mine, so no click follows; the panel's hover carries on.
    EXPECT_EQ(events, (List{"Panel:enter", "boom", "Panel:exit"}));
    EXPECT_EQ(scene().Find("Mine"), nullptr);
}

}  // namespace
}  // namespace ck::test
