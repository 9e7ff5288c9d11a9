/*
 * Tests dragging items and dropping them on slots, from single attributes up to touches routed
 * through the event system. A draggable passes or blocks pointer events, stores the last one let
 * through and announces it. The drag action then moves the item, or its shadow clone, over a
 * plane, and the place action uses the stored release to choose a slot. Item and slot each hold a
 * reference to the other, and each side changes only its own, so an action that places an item
 * must update both. Many tests record announcements in the fixture's `trace` and check their
 * order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input_feed.hpp"
#include "games/drag_merge/drag_and_drop/drag_and_drop_actions.hpp"
#include "tests/games/drag_merge/drag_merge_fixture.hpp"

namespace ck::drag_merge::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DragAndDropTest : public DragMergeTest {};

// Later tests lean on these defaults: they leave the gates open and the plane facing the camera
// without setting either.
TEST_F(DragAndDropTest, DefaultsAreTheConstructors) {
    Entity* e = Make();
    const auto* d = e->AddComponent<DraggableAttribute>();
    EXPECT_TRUE(d->active);
    EXPECT_EQ(d->dragPlaneOrientation, DragPlaneOrientation::Camera);
    EXPECT_TRUE(d->drag);
    EXPECT_TRUE(d->pointer);
    EXPECT_FALSE(d->dragShadowClone);
    EXPECT_FALSE(d->shadowClonePrefab.IsSet());
    EXPECT_EQ(d->shadowCloneOffset, Vector3(0, 0, -1));
    EXPECT_FALSE(d->ShadowClone().IsSet());
    const auto* slot = e->AddComponent<PlaceholderAttribute>();
    EXPECT_TRUE(slot->IsEmpty());
    EXPECT_EQ(slot->placeOffset, Vector3(0, 0, 0));
    EXPECT_FALSE(e->AddComponent<PlaceableAttribute>()->placeholderAttribute.IsSet());
}

// An identity must not be copied along with the other fields, or an item and its clone could not
// be told apart by it. The item and the slot on one entity also differ.
TEST_F(DragAndDropTest, IdentitiesAreStandardTextAndEveryCloneGetsItsOwn) {
    Entity* original = Make("Item");
    auto* item = original->AddComponent<PlaceableAttribute>();
    auto* slot = original->AddComponent<PlaceholderAttribute>();
    // Lower-case hex digits in groups of 8, 4, 4, 4 and 12. regex_match has to cover the whole
    // string, so stray characters before or after fail as well.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(item->Guid(), form)) << item->Guid();
    EXPECT_TRUE(std::regex_match(slot->Guid(), form)) << slot->Guid();
    EXPECT_NE(item->Guid(), slot->Guid());
    Entity* clone = Instantiate(*original);
    EXPECT_NE(clone->GetComponent<PlaceableAttribute>()->Guid(), item->Guid());
    EXPECT_NE(clone->GetComponent<PlaceholderAttribute>()->Guid(), slot->Guid());
}

// Which announcements each kind of pointer event gets through the gates.
struct GateCase {
    // `active` closes everything, `drag` gates only drags, and `pointer` gates both the press and
    // the release.
    bool active, drag, pointer;
    std::vector<std::string> announced;  // for a drag, a down and an up, in that order
};

class DraggableGatesTest : public DragAndDropTest,
                           public ::testing::WithParamInterface<GateCase> {};

TEST_P(DraggableGatesTest, EventsPassOnlyTheirOwnGate) {
    const GateCase& c = GetParam();
    Item item = MakeItem("Item", {0, 0, 0});
    DraggableAttribute& d = *item.draggable;
    d.active = c.active;
    d.drag = c.drag;
    d.pointer = c.pointer;
    Note(d.onDragHandler, "drag");
    Note(d.onPointerDownHandler, "down");
    Note(d.onPointerUpHandler, "up");

    // Three different positions make it possible to tell which event each stored value came from.
    PointerEventData drag = EventOver(item.entity, 0, {5, 6});
    PointerEventData down = EventOver(item.entity, 0, {1, 2});
    PointerEventData up = EventOver(item.entity, 0, {3, 4});
    // The handlers are called directly, without the event system. The drag comes first, so a
    // release that gets through replaces it as the stored event.
    d.OnDrag(drag);
    d.OnPointerDown(down);
    d.OnPointerUp(up);

    EXPECT_EQ(trace, c.announced);
    auto has = [&](const std::string& s) {
        return std::find(c.announced.begin(), c.announced.end(), s) != c.announced.end();
    };
    // A blocked event must leave no trace in the stored position either, so the value stays at
    // zero.
    EXPECT_EQ(d.PointerDragPosition(), has("drag") ? Vector2(5, 6) : Vector2(0, 0));
    EXPECT_EQ(d.PointerDownPosition(), has("down") ? Vector2(1, 2) : Vector2(0, 0));
    EXPECT_EQ(d.PointerUpPosition(), has("up") ? Vector2(3, 4) : Vector2(0, 0));
    // The stored event is the last one let through.
    const Vector2 last = has("up") ? Vector2(3, 4) : has("drag") ? Vector2(5, 6) : Vector2(0, 0);
    // With only drags let through this is (5, 6), because the later press and release never
    // reached the store.
    EXPECT_EQ(d.PointerEventData().position, last);
}

INSTANTIATE_TEST_SUITE_P(Gates, DraggableGatesTest,
                         ::testing::Values(GateCase{true, true, true, {"drag", "down", "up"}},
                                           // pointer off still drags
                                           GateCase{true, true, false, {"drag"}},
                                           GateCase{true, false, true, {"down", "up"}},
                                           GateCase{false, true, true, {}},
                                           GateCase{false, false, false, {}}));

TEST_F(DragAndDropTest, CreateShadowClonePutsACloneBesideTheItemUnderItsParent) {
    Entity* board = Make("Board");
    // The board is moved off the origin so that world and local coordinates differ. An offset
    // applied to the wrong one would put the clone 10 units out along x.
    board->GetTransform().SetPosition({10, 0, 0});
    Item item = MakeItem("Item", {12, 1, 3}, 1, &board->GetTransform());
    Entity* prefab = engine.TemplateScene().CreateEntity("Shadow");
    prefab->AddComponent<ShadowCloneAttribute>();
    item.draggable->shadowClonePrefab = Ref<Entity>(prefab);
    item.draggable->shadowCloneOffset = {0, 0.5f, 0};
    auto* create = Make("Actions")->AddComponent<CreateShadowCloneAction>();
    create->draggableAttribute = Ref<DraggableAttribute>(item.draggable);

    create->DoAction();

    Entity* clone = item.draggable->ShadowClone().TryGet();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, prefab);
    EXPECT_EQ(clone->GetTransform().Parent(), &board->GetTransform());
    // The item's world position (12, 1, 3) plus the offset (0, 0.5, 0).
    EXPECT_EQ(clone->GetTransform().Position(), Vector3(12, 1.5f, 3));
    // The clone points back to the draggable it was made from.
    EXPECT_EQ(clone->GetComponent<ShadowCloneAttribute>()->original.TryGet(), item.draggable);
}

TEST_F(DragAndDropTest, ATemplateWithoutAShadowCloneAttributeIsAMissingReference) {
    Item item = MakeItem("Item", {0, 0, 0});
    // The template is a bare entity, so a clone of it would have nowhere to keep its link to the
    // original. The action throws instead of going on without one.
    item.draggable->shadowClonePrefab = Ref<Entity>(engine.TemplateScene().CreateEntity("Plain"));
    auto* create = Make("Actions")->AddComponent<CreateShadowCloneAction>();
    create->draggableAttribute = Ref<DraggableAttribute>(item.draggable);
    EXPECT_THROW(create->DoAction(), MissingReferenceError);
}

TEST_F(DragAndDropTest, DestroyShadowCloneRemovesItAtTheEndOfTheFrame) {
    Item item = MakeItem("Item", {0, 0, 0});
    Entity* clone = Make("Clone");
    item.draggable->SetShadowClone(Ref<Entity>(clone));
    auto* destroy = Make("Actions")->AddComponent<DestroyShadowCloneAction>();
    destroy->draggableAttribute = Ref<DraggableAttribute>(item.draggable);
    destroy->DoAction();
    // Destruction is deferred: the reference still holds until the frame has run, then tests false
    // without anyone resetting it.
    EXPECT_TRUE(item.draggable->ShadowClone());
    Frames(1);
    EXPECT_FALSE(item.draggable->ShadowClone());
    destroy->DoAction();  // nothing left to destroy
    EXPECT_THAT(log.Messages(LogLevel::Error), IsEmpty());
}

TEST_F(DragAndDropTest, ShadowCloneLogsEveryHoveredEntityOnRelease) {
    Entity* clone = Make("Clone");
    auto* shadow = clone->AddComponent<ShadowCloneAttribute>();
    PointerEventData up;
    // The log lists the hovered entities by name, in the order the event holds them.
    up.hovered = {Ref<Entity>(Make("Slot 3")), Ref<Entity>(Make("Board"))};
    shadow->OnPointerUp(up);
    EXPECT_THAT(log.Messages(LogLevel::Info), ElementsAre("Slot 3", "Board"));
}

// Walks through the slot's operations and then the item's, checking after each that the other side
// did not change. Whoever calls them has to keep the pair in step.
TEST_F(DragAndDropTest, SlotOperationsKeepToTheirOwnSide) {
    Item item = MakeItem("Item", {0, 0, 0});
    PlaceholderAttribute* slot = MakeSlot("Slot", {0, 0, 0});
    Note(slot->onAttached, "attached");
    Note(slot->onClear, "clear");
    // Note() records only a label, so overflows get their own listener that keeps the two
    // arguments.
    std::vector<std::pair<Object*, Object*>> overflows;
    slot->onOverflow.AddListener(
        [&](const Ref<PlaceableAttribute>& a, const Ref<PlaceholderAttribute>& b) {
            overflows.emplace_back(a.TryGet(), b.TryGet());
        });

    slot->Attach(Ref<PlaceableAttribute>(item.placeable));
    EXPECT_FALSE(slot->IsEmpty());
    EXPECT_FALSE(item.placeable->placeholderAttribute.IsSet());  // no back reference
    Item other = MakeItem("Other", {0, 0, 0});
    // Overflow only reports the item that did not fit. The slot keeps the one it has, and neither
    // "attached" nor "clear" is announced.
    slot->Overflow(Ref<PlaceableAttribute>(other.placeable));
    EXPECT_EQ(slot->placeableAttribute.TryGet(), item.placeable);  // unchanged
    slot->Clear();
    EXPECT_TRUE(slot->IsEmpty());
    EXPECT_THAT(trace, ElementsAre("attached", "clear"));
    ASSERT_EQ(overflows.size(), 1u);
    EXPECT_EQ(overflows[0].first, other.placeable);
    EXPECT_EQ(overflows[0].second, slot);

    item.placeable->Attach(Ref<PlaceholderAttribute>(slot));
    EXPECT_EQ(item.placeable->placeholderAttribute.TryGet(), slot);
    EXPECT_TRUE(slot->IsEmpty());  // the slot is not told
    item.placeable->Detach();
    EXPECT_FALSE(item.placeable->placeholderAttribute.IsSet());
    item.placeable->Attach(Ref<PlaceholderAttribute>(slot));
    // Clear has the same effect on the item's reference as Detach above.
    item.placeable->Clear();
    EXPECT_FALSE(item.placeable->placeholderAttribute.IsSet());
}

TEST_F(DragAndDropTest, ASlotWhoseItemWasDestroyedIsEmpty) {
    Item item = MakeItem("Item", {0, 0, 0});
    PlaceholderAttribute* slot = MakeSlot("Slot", {0, 0, 0});
    Seat(item, slot);
    // Nobody clears the slot here. Its reference now leads to a destroyed object, and IsEmpty must
    // treat that like no reference at all.
    DestroyImmediate(item.entity);
    EXPECT_TRUE(slot->IsEmpty());
}

// Dropping: what is under the pointer at the release decides.
enum class Under { Nothing, PlainEntity, EmptySlot, OccupiedSlot, OwnSlot };
struct DropCase {
    // Becomes part of the generated test name, so it must be unique and contain only letters and
    // digits.
    const char* name;
    Under under;
    bool placed;
};

class PlaceOnPlaceholderTest : public DragAndDropTest,
                               public ::testing::WithParamInterface<DropCase> {};

TEST_P(PlaceOnPlaceholderTest, OnlyAnEmptySlotTakesTheItem) {
    const DropCase& c = GetParam();
    Item item = MakeItem("Item", {0, 0.5f, 0});
    PlaceholderAttribute* home = MakeSlot("Home", {0, 0, 0});
    PlaceholderAttribute* empty = MakeSlot("Empty", {4, 0, 0});
    // The offset sets the resting place apart from the slot's own position, so forgetting it would
    // fail the position check.
    empty->placeOffset = {0, 0.5f, 0};
    PlaceholderAttribute* occupied = MakeSlot("Occupied", {8, 0, 0});
    Item sitter = MakeItem("Sitter", {8, 0.5f, 0});
    // Both sides are linked directly, without Attach, so nothing is announced before the listeners
    // are added.
    Seat(item, home);
    Seat(sitter, occupied);
    Note(home->onClear, "home clear");
    Note(home->onAttached, "home attached");
    Note(empty->onAttached, "empty attached");
    Note(empty->onClear, "empty clear");
    Note(occupied->onAttached, "occupied attached");
    Note(occupied->onClear, "occupied clear");
    // Listeners see the slots as each step leaves them.
    home->onClear.AddListener([&] {
        EXPECT_TRUE(home->IsEmpty());
        EXPECT_EQ(item.placeable->placeholderAttribute.TryGet(), home);
    });
    // By the time the new slot announces the item, the item must already point to it. On the old
    // slot's clear, by contrast, it still points to its old home.
    empty->onAttached.AddListener(
        [&] { EXPECT_EQ(item.placeable->placeholderAttribute.TryGet(), empty); });

    Entity* under = nullptr;
    switch (c.under) {
        case Under::Nothing:
            break;
        case Under::PlainEntity:
            under = Make("Decoration");
            break;
        case Under::EmptySlot:
            under = &empty->GetEntity();
            break;
        case Under::OccupiedSlot:
            under = &occupied->GetEntity();
            break;
        case Under::OwnSlot:
            under = &home->GetEntity();
            break;
    }
    // For Nothing the entity stays null and the event carries an empty hit.
    PointerEventData up = EventOver(under);
    // The action takes no event of its own. It finds the drop target in the release stored here by
    // the draggable.
    item.draggable->OnPointerUp(up);
    auto* place = Make("Actions")->AddComponent<PlaceOnPlaceholderAction>();
    place->draggableAttribute = Ref<DraggableAttribute>(item.draggable);
    place->placeableAttribute = Ref<PlaceableAttribute>(item.placeable);
    item.entity->GetTransform().SetPosition({2, 3, 4});  // where the drag left it

    place->DoAction();

    if (c.placed) {
        // The old slot is emptied before the new one is filled. The exact list also proves that
        // both listeners above really ran.
        EXPECT_THAT(trace, ElementsAre("home clear", "empty attached"));
        EXPECT_TRUE(home->IsEmpty());
        EXPECT_EQ(empty->placeableAttribute.TryGet(), item.placeable);
        EXPECT_EQ(item.placeable->placeholderAttribute.TryGet(), empty);
        // Slot position (4, 0, 0) plus its offset (0, 0.5, 0). The place where the drag ended has
        // no influence.
        EXPECT_EQ(item.entity->GetTransform().Position(), Vector3(4, 0.5f, 0));
    } else {
        EXPECT_THAT(trace, IsEmpty());
        EXPECT_EQ(home->placeableAttribute.TryGet(), item.placeable);
        EXPECT_EQ(occupied->placeableAttribute.TryGet(), sitter.placeable);
        EXPECT_TRUE(empty->IsEmpty());
        EXPECT_EQ(item.placeable->placeholderAttribute.TryGet(), home);
        // A refused drop leaves the item where the drag left it and keeps its home slot. This
        // action does not send it back.
        EXPECT_EQ(item.entity->GetTransform().Position(), Vector3(2, 3, 4));
    }
}

INSTANTIATE_TEST_SUITE_P(Drops, PlaceOnPlaceholderTest,
                         ::testing::Values(DropCase{"Nothing", Under::Nothing, false},
                                           DropCase{"PlainEntity", Under::PlainEntity, false},
                                           DropCase{"OccupiedSlot", Under::OccupiedSlot, false},
                                           DropCase{"OwnSlot", Under::OwnSlot, false},
                                           DropCase{"EmptySlot", Under::EmptySlot, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragAndDropTest, AnItemOnNoSlotIsPlacedWithoutClearingAnything) {
    Item item = MakeItem("Item", {0, 0, 0});
    PlaceholderAttribute* slot = MakeSlot("Slot", {3, 0, 0});
    Note(slot->onAttached, "attached");
    PointerEventData up = EventOver(&slot->GetEntity());
    item.draggable->OnPointerUp(up);
    auto* place = Make("Actions")->AddComponent<PlaceOnPlaceholderAction>();
    place->draggableAttribute = Ref<DraggableAttribute>(item.draggable);
    place->placeableAttribute = Ref<PlaceableAttribute>(item.placeable);
    place->DoAction();
    // With no previous slot the clear step is skipped and the attach still happens.
    EXPECT_THAT(trace, ElementsAre("attached"));
    EXPECT_EQ(item.placeable->placeholderAttribute.TryGet(), slot);
    EXPECT_EQ(item.entity->GetTransform().Position(), Vector3(3, 0, 0));
}

// DragAction with the pointer held by the mouse, so the position comes from the mouse.
class DragActionTest : public DragAndDropTest {
  protected:
    void SetUp() override {
        DragAndDropTest::SetUp();
        // The camera looks straight along +z at the origin from 10 units away, so its drag plane
        // through the item is z = 0.
        camera = MakeCamera({0, 0, -10}, {0, 0, 0});
        item = MakeItem("Item", {0, 0, 0});
        action = Make("Actions")->AddComponent<DragAction>();
        action->draggableAttribute = Ref<DraggableAttribute>(item.draggable);
        item.draggable->Awake();  // takes the camera made after it
    }
    // Feeds a mouse position in pixels and runs one frame, so the input is up to date before a
    // test calls the action by hand.
    void PointAt(Vector2 screen) {
        InputFeed::SetMousePosition(screen);
        Frames(1);
    }
    Vector3 ScreenOf(Vector3 world) const { return camera->WorldToScreenPoint(world); }

    Camera* camera = nullptr;
    Item item{};
    DragAction* action = nullptr;
};

TEST_F(DragActionTest, TheItemFollowsThePointerOnThePlaneFacingTheCamera) {
    PointAt({500, 900});
    action->DoAction();
    const Vector3 at = item.entity->GetTransform().Position();
    EXPECT_NEAR(at.z, 0.0f, 1e-4f);  // stays on the plane through where it was
    // Projecting the new position back onto the screen must give the pointer's pixel again,
    // whatever the camera's field of view.
    const Vector3 seen = ScreenOf(at);
    EXPECT_NEAR(seen.x, 500.0f, 0.01f);
    EXPECT_NEAR(seen.y, 900.0f, 0.01f);
    EXPECT_EQ(action->PlaneNormal(), Vector3(0, 0, 1));
}

TEST_F(DragActionTest, AnInactiveDraggableStaysPut) {
    item.draggable->active = false;
    PointAt({500, 900});
    action->DoAction();
    EXPECT_EQ(item.entity->GetTransform().Position(), Vector3(0, 0, 0));
}

// Covers both halves of the clone mode: before a clone exists the drag moves nothing, and
// afterwards it moves the clone and never the item.
TEST_F(DragActionTest, WithShadowCloneOnlyTheCloneMovesAndWithoutOneNothingDoes) {
    item.draggable->dragShadowClone = true;
    item.draggable->shadowCloneOffset = {0, 0.25f, 0};
    PointAt({500, 900});
    action->DoAction();
    EXPECT_EQ(item.entity->GetTransform().Position(), Vector3(0, 0, 0));

    Entity* clone = Make("Clone");
    clone->GetTransform().SetPosition({0, 0, 5});  // off the plane: the plane is the item's
    item.draggable->SetShadowClone(Ref<Entity>(clone));
    action->DoAction();
    EXPECT_EQ(item.entity->GetTransform().Position(), Vector3(0, 0, 0));
    const Vector3 at = clone->GetTransform().Position();
    EXPECT_NEAR(at.z, 0.0f, 1e-4f);
    // The offset is added after the ray has met the plane, so it is taken off again before
    // comparing with the pointer.
    const Vector3 seen = ScreenOf(at - Vector3(0, 0.25f, 0));
    EXPECT_NEAR(seen.x, 500.0f, 0.01f);
    EXPECT_NEAR(seen.y, 900.0f, 0.01f);
}

TEST_F(DragActionTest, ObjectPlaneParallelToTheRayLeavesTheItem) {
    item.draggable->dragPlaneOrientation = DragPlaneOrientation::Object;
    // Forward along x: the plane x = 0 holds the ray through the screen's centre column.
    item.entity->GetTransform().SetEulerAngles({0, 90, 0});
    // 360 is half of the 720 pixel width. The camera itself sits at x = 0, so this ray runs within
    // the plane x = 0 and has no single meeting point.
    PointAt({360, 900});
    action->DoAction();
    EXPECT_EQ(item.entity->GetTransform().Position(), Vector3(0, 0, 0));

    // Off the centre column the ray meets the plane: somewhere on x = 0, not under the
    // pointer's depth of the camera plane.
    PointAt({500, 900});
    action->DoAction();
    // Only the plane and the fact that the item moved are checked, not the exact point.
    EXPECT_NEAR(item.entity->GetTransform().Position().x, 0.0f, 1e-4f);
    EXPECT_NE(item.entity->GetTransform().Position(), Vector3(0, 0, 0));
    EXPECT_NEAR(action->PlaneNormal().x, 1.0f, 1e-6f);
}

// Through the real pointer routing: fingers fed as touches, the event system picks the item
// by its collider, the draggable's drags run the action.
struct AngleCase {
    // The screen size in pixels, whose two parts also scale the finger's steps, and the camera's
    // downward angle in degrees.
    Vector2 screen;
    float pitch;
};

class DragUnderTheFingerTest : public DragAndDropTest,
                               public ::testing::WithParamInterface<AngleCase> {};

TEST_P(DragUnderTheFingerTest, TheItemStaysUnderTheFingerAndASecondFingerCannotTakeIt) {
    const AngleCase& c = GetParam();
    // The size is set before anything is projected, because screen positions depend on it. It
    // replaces the fixture's 720 by 1280.
    Screen::SetResolution(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    // A steep view down onto the board.
    const float pitch = glm::radians(c.pitch);
    // Puts the camera 12 units from the origin on the line it looks along, so the origin stays in
    // the middle of the view at any pitch.
    Camera* camera = MakeCamera({0, 12 * std::sin(pitch), -12 * std::cos(pitch)}, {c.pitch, 0, 0});
    Item item = MakeItem("Item", {0, 0.5f, 0});
    item.draggable->Awake();
    auto* action = Make("Actions")->AddComponent<DragAction>();
    action->draggableAttribute = Ref<DraggableAttribute>(item.draggable);
    // Here the draggable's own drag event runs the action, so a drag that the gates or the routing
    // hold back moves nothing.
    item.draggable->onDragHandler.AddListener([action] { action->DoAction(); });
    Note(item.draggable->onPointerDownHandler, "down");
    Note(item.draggable->onPointerUpHandler, "up");

    const Vector3 start = camera->WorldToScreenPoint({0, 0.5f, 0});
    // The touch begins on the item's projected centre, so the pointer ray hits its box collider.
    Vector2 finger(start.x, start.y);
    InputFeed::TouchBegin(0, finger);
    Frames(1);
    // On a 720 by 1280 screen this is 14.4 by 19.2 pixels, a move of 24 pixels each frame.
    const Vector2 step(c.screen.x * 0.02f, c.screen.y * 0.015f);
    for (int i = 0; i < 12; ++i) {
        finger += step;
        InputFeed::TouchMove(0, finger);
        if (i == 5)  // a second finger lands on the item where it is now
            InputFeed::TouchBegin(1, finger);
        // The second finger goes one step back from where it landed and stays there: at i = 6 the
        // first finger is 1 step past that point and 2 are taken off, at i = 11 it is 6 steps past
        // and 7 are taken off. An item that followed it would leave the first finger at once.
        if (i > 5)
            InputFeed::TouchMove(1, finger - step * static_cast<float>(i - 4));
        Frames(1);
        if (i >= 2) {  // past the drag threshold
            const Vector3 seen = camera->WorldToScreenPoint(item.entity->GetTransform().Position());
            EXPECT_NEAR(seen.x, finger.x, 0.05f) << "step " << i;
            EXPECT_NEAR(seen.y, finger.y, 0.05f) << "step " << i;
        }
    }
    InputFeed::TouchEnd(1, finger);
    Frames(1);
    EXPECT_THAT(trace, ElementsAre("down"));  // the second finger's press and release are ignored
    // The first finger, id 0, still owns the item after the second has lifted.
    EXPECT_EQ(item.draggable->HeldBy(), 0);
    InputFeed::TouchEnd(0, finger);
    Frames(1);
    EXPECT_THAT(trace, ElementsAre("down", "up"));
    // The stored release is the first finger's. Letting go also ends the hold, so a later touch
    // can take the item.
    EXPECT_EQ(item.draggable->PointerUpPosition(), finger);
    EXPECT_FALSE(item.draggable->HeldBy().has_value());
}

// Two pitches in portrait and one in landscape. The flatter 35 degree view makes the item's
// distance from the camera change more as the finger moves up the screen.
INSTANTIATE_TEST_SUITE_P(Views, DragUnderTheFingerTest,
                         ::testing::Values(AngleCase{{720, 1280}, 70}, AngleCase{{720, 1280}, 35},
                                           AngleCase{{1280, 720}, 80}));

}  // namespace
}  // namespace ck::drag_merge::test
