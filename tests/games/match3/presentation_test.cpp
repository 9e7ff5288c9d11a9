// Laying out the board, dragging an item, and the timed steps of a turn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/errors.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/camera.hpp"
#include "games/match3/presentation/cells_grid_presenter.hpp"
#include "games/match3/presentation/item_attribute.hpp"
#include "games/match3/presentation/item_controller.hpp"
#include "games/match3/presentation/items_grid_presenter.hpp"
#include "games/match3/presentation/swap_items_action.hpp"
#include "games/match3/turn/turn_actions.hpp"
#include "tests/games/match3/match3_fixture.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::match3::test {
namespace {

using ::testing::ElementsAre;

// Tests the components that put the model on screen and run a turn in timed steps. The setup
// builds an orthographic camera and a gem template; a test then draws a board, hands the template
// to its items and lets a presenter clone them. Each clone is linked to its model item, and its
// controller turns pointer events into a drag vector that SwapItemsAction can act on. Checking,
// collapsing and animating wait before they announce, so their tests step frames by hand. Grid,
// presenter and template are shared through the fixture's fields.
class PresentationTest : public Match3Test {
  protected:
    void SetUp() override {
        Entity* cam = Make("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->orthographic = true;
        // Half the visible height in world units; ScreenOf relies on this value.
        camera->orthographicSize = 5;
        // A gem template: what every item clone carries.
        gem = Make("Gem");
        gem->AddComponent<ItemAttribute>();
        gem->AddComponent<SwapItemsAction>();
        gem->AddComponent<ItemController>();
        gem->AddComponent<MoveUpItemAction>();
    }
    // Needs a grid to exist. Every call makes another presenter and moves the field to it, while
    // references returned earlier stay usable.
    ItemsGridPresenter& Presenter(Vector3 at = {0, 0, 0}) {
        Entity* e = Make("Items");
        e->GetTransform().SetPosition(at);
        presenter = e->AddComponent<ItemsGridPresenter>();
        presenter->gridModel = grid;
        presenter->cellSize = {1, 1};
        return *presenter;
    }
    // Items made by Board carry no template, so this has to run before Draw.
    void GiveTemplates() {
        for (const ItemPtr& item : grid->Cells()) {
            if (item)
                item->itemPrefab = gem;
        }
    }
    // A screen point that the orthographic camera maps onto world (x, y).
    static Vector2 ScreenOf(float x, float y) {
        // Five units span 360 pixels, or 72 pixels a unit, around the centre (640, 360): world
        // (0.5, 0) becomes (676, 360).
        return {640.0f + x / 5.0f * 360.0f, 360.0f + y / 5.0f * 360.0f};
    }
    PointerEventData Pointer(float x, float y) {
        PointerEventData e;
        e.position = ScreenOf(x, y);
        return e;
    }

    Camera* camera = nullptr;
    Entity* gem = nullptr;
    ItemsGridPresenter* presenter = nullptr;
};

TEST_F(PresentationTest, CellsOfAThreeByThreeBoardSitAroundThePresenter) {
    Board({"RGB", "GBR", "BRG"});
    ItemsGridPresenter& p = Presenter();
    const Vector3 offset = p.CalculateWorldOffset();
    // Three cells of width 1 have their centres at -1, 0 and 1, and row 0 comes out lowest.
    EXPECT_VEC_NEAR(p.GridToWorldPosition({0, 0}, offset), Vector3(-1, -1, 0), 1e-6f);
    EXPECT_VEC_NEAR(p.GridToWorldPosition({2, 2}, offset), Vector3(1, 1, 0), 1e-6f);
    EXPECT_VEC_NEAR(p.GridToWorldPosition({1, 0}, offset), Vector3(0, -1, 0), 1e-6f);

    // Moved and with other cell sizes the board stays centred on the presenter.
    ItemsGridPresenter& moved = Presenter({3, -2, 4});
    moved.cellSize = {2, 0.5f};
    // The outer cells lie one cell size from the middle: (3 - 2, -2 - 0.5) is (1, -2.5), and the
    // depth of 4 is taken from the presenter.
    EXPECT_VEC_NEAR(moved.GridToWorldPosition({0, 0}, moved.CalculateWorldOffset()),
                    Vector3(1, -2.5f, 4), 1e-6f);
    EXPECT_VEC_NEAR(moved.GridToWorldPosition({2, 2}, moved.CalculateWorldOffset()),
                    Vector3(5, -1.5f, 4), 1e-6f);
}

TEST_F(PresentationTest, DrawClonesEveryItemAndLinksItToItsModel) {
    Board({"RG", "BY"});
    GiveTemplates();
    ItemsGridPresenter& p = Presenter();
    int drawn = 0;
    p.onDraw.AddListener([&] { ++drawn; });
    p.Draw();
    // Once for the whole board, not once for each clone.
    EXPECT_EQ(drawn, 1);
    const Vector3 offset = p.CalculateWorldOffset();
    for (const ItemPtr& item : grid->Cells()) {
        Entity* clone = item->instance.TryGet();
        ASSERT_NE(clone, nullptr);
        EXPECT_TRUE(clone->ActiveInHierarchy());
        EXPECT_EQ(clone->GetTransform().Parent(), &p.GetTransform());
        EXPECT_EQ(clone->GetComponent<ItemAttribute>()->itemModel.TryGet(), item.get());
        EXPECT_EQ(clone->GetComponent<SwapItemsAction>()->gridModel.TryGet(), grid);
        EXPECT_VEC_NEAR(clone->GetTransform().Position(),
                        p.GridToWorldPosition(item->positionInGrid, offset), 1e-6f);
        // The controller glides its item to this position, so a wrong value would pull the clone
        // out of its cell.
        EXPECT_VEC_NEAR(clone->GetComponent<ItemController>()->GetInitialPosition(),
                        clone->GetTransform().Position(), 1e-6f);
    }
    // Drawn column by column: (0, 0), (0, 1), (1, 0), (1, 1).
    std::vector<std::string> order;
    // Children stand in the order they were attached, which shows the order of drawing.
    for (Transform* child : p.GetTransform().Children()) {
        const ItemModel& m = *child->GetEntity().GetComponent<ItemAttribute>()->itemModel;
        order.push_back(std::to_string(m.positionInGrid.x) + std::to_string(m.positionInGrid.y));
    }
    EXPECT_THAT(order, ElementsAre("00", "01", "10", "11"));
}

TEST_F(PresentationTest, ATemplateWithoutItsComponentsStopsDrawAtThatCell) {
    Board({"RG"});
    GiveTemplates();
    Entity* bare = Make("Bare");
    // Cell (1, 0) is drawn second, so one good clone exists before the error.
    grid->GetItem(1, 0)->itemPrefab = bare;
    ItemsGridPresenter& p = Presenter();
    int drawn = 0;
    p.onDraw.AddListener([&] { ++drawn; });
    EXPECT_THROW(p.Draw(), MissingReferenceError);
    // The error leaves before the announcement, and the clones made so far are not taken back.
    EXPECT_EQ(drawn, 0);
    EXPECT_TRUE(grid->GetItem(0, 0)->instance.Alive());
}

TEST_F(PresentationTest, RefilledItemsStartOffsetAndGlideToTheirCell) {
    Board({"RG", "BY"});
    GiveTemplates();
    ItemsGridPresenter& p = Presenter();
    p.Draw();
    Ref<Entity> old = grid->GetItem(1, 1)->instance;
    // A fresh item has no clone, which is how Refill recognises it.
    auto fresh = std::make_shared<ItemModel>();
    fresh->itemPrefab = gem;
    fresh->positionInGrid = {1, 1};
    grid->SetItem(1, 1, fresh);
    int refilled = 0;
    p.onRefill.AddListener([&] { ++refilled; });
    p.Refill();
    EXPECT_EQ(refilled, 1);
    // Draw made four clones and Refill one more. The clone of the replaced item is still among the
    // children.
    EXPECT_EQ(p.GetTransform().ChildCount(), 5);  // one new clone, the others skipped
    Entity& clone = *fresh->instance;
    const Vector3 cell = p.GridToWorldPosition({1, 1}, p.CalculateWorldOffset());
    // The cell is at (0.5, 0.5), so the clone starts at (0.5, -9.5), ten units lower.
    EXPECT_VEC_NEAR(clone.GetTransform().Position(), cell - Vector3(0, 10, 0), 1e-5f);

    // Gives the controllers their cells as resting places; the frames that follow carry the clone
    // there.
    p.UpdateItemsInitialPosition();
    Frames(60);
    EXPECT_VEC_NEAR(clone.GetTransform().Position(), cell, 1e-3f);
    EXPECT_TRUE(old.Alive());  // the presenter never destroys a clone
}

TEST_F(PresentationTest, CellBackgroundsAreClonedRowByRow) {
    MakeGrid(3, 2);
    Entity* e = Make("Cells");
    auto* cells = e->AddComponent<CellsGridPresenter>();
    cells->gridModel = grid;
    cells->cellPrefab = Make("Cell");
    cells->cellSize = {1, 1};
    int created = 0;
    cells->onCreateGrid.AddListener([&] { ++created; });
    cells->CreateGrid();
    EXPECT_EQ(created, 1);
    // An assertion, because the lines below use the cell without another check.
    ASSERT_NE(cells->GetCell(2, 1), nullptr);
    EXPECT_VEC_NEAR(cells->GetCell(0, 0)->GetTransform().Position(), Vector3(-1, -0.5f, 0), 1e-6f);
    EXPECT_VEC_NEAR(cells->GetCell(2, 1)->GetTransform().Position(), Vector3(1, 0.5f, 0), 1e-6f);
    // The second child is cell (1, 0), so x runs first here, while the items presenter goes down a
    // column first.
    EXPECT_EQ(&e->GetTransform().GetChild(1)->GetEntity(), cells->GetCell(1, 0));
    EXPECT_EQ(cells->GetCell(3, 0), nullptr);
}

// Adds a single item with a controller, without board or presenter, and records the vector of each
// finished drag.
class DragTest : public PresentationTest {
  protected:
    void SetUp() override {
        PresentationTest::SetUp();
        item = Make("Item");
        controller = item->AddComponent<ItemController>();
        controller->onEndDrag.AddListener([this](const Vector3& v) { ends.push_back(v); });
    }
    Entity* item = nullptr;
    ItemController* controller = nullptr;
    // The vector from each release point back to the resting place, in order of arrival.
    std::vector<Vector3> ends;
};

TEST_F(DragTest, LiftingTheFingerEndsTheDragWithTheVectorBack) {
    PointerEventData e = Pointer(0.5f, 0);
    controller->OnPointerDown(e);
    controller->OnDrag(e);
    EXPECT_VEC_NEAR(item->GetTransform().Position(), Vector3(0.5f, 0, 0), 1e-4f);
    EXPECT_TRUE(ends.empty());
    controller->OnPointerUp(e);
    ASSERT_EQ(ends.size(), 1u);
    // Resting place minus release point: (0, 0, 0) - (0.5, 0, 0).
    EXPECT_VEC_NEAR(ends[0], Vector3(-0.5f, 0, 0), 1e-4f);
}

TEST_F(DragTest, LeavingTheCancelRadiusEndsTheDragAtOnce) {
    item->GetTransform().SetPosition({0, 0, 2});
    // The resting place has to move along with the item, since both the vector and the glide home
    // refer to it.
    controller->SetInitialPosition({0, 0, 2});
    PointerEventData down = Pointer(0, 0);
    controller->OnPointerDown(down);
    // 1.2 units lie outside the cancel radius; the 0.5 of the test above stays inside.
    PointerEventData far = Pointer(0, 1.2f);
    controller->OnDrag(far);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_VEC_NEAR(ends[0], Vector3(0, -1.2f, 0), 1e-4f);
    EXPECT_FLOAT_EQ(item->GetTransform().Position().z, 2.0f);  // keeps its own depth
    // The drag is over: more movement and the lift do nothing, and the item glides home.
    controller->OnDrag(far);
    controller->OnPointerUp(far);
    // A second event would ask for a second swap from the same gesture.
    EXPECT_EQ(ends.size(), 1u);
    Frames(60);
    EXPECT_VEC_NEAR(item->GetTransform().Position(), Vector3(0, 0, 2), 1e-3f);
}

TEST_F(DragTest, ADisabledItemTakesThePressButNeitherDragNorLift) {
    controller->isEnabled = false;
    PointerEventData e = Pointer(0.6f, 0);
    controller->OnPointerDown(e);
    // The press is noted even while disabled; following the pointer, ending the drag and gliding
    // are what the flag holds back.
    EXPECT_TRUE(controller->IsDragging());
    controller->OnDrag(e);
    controller->OnPointerUp(e);
    EXPECT_TRUE(ends.empty());
    EXPECT_VEC_NEAR(item->GetTransform().Position(), Vector3(0, 0, 0), 1e-6f);
    // Moved away by hand: an enabled controller would bring it back to its resting place.
    item->GetTransform().SetPosition({1, 1, 0});
    Frames(10);  // nor does it glide
    EXPECT_VEC_NEAR(item->GetTransform().Position(), Vector3(1, 1, 0), 1e-6f);
}

TEST_F(DragTest, AShortDragMakesNoMove) {
    Board({"RRGR", "GBYB"});
    const ItemPtr source = grid->GetItem(3, 0);
    item->AddComponent<ItemAttribute>()->itemModel = source.get();
    auto* swap = item->AddComponent<SwapItemsAction>();
    swap->gridModel = grid;
    int swaps = 0;
    swap->onSwap.AddListener([&](const Ref<ItemModel>&) { ++swaps; });
    // Joins the two components, so the vector of a finished drag goes straight into the swap.
    controller->onEndDrag.AddListener([swap](const Vector3& v) { swap->Swap(v); });
    // 0.7 to the left: less than the 0.8 that counts as a move.
    PointerEventData e = Pointer(-0.7f, 0);
    controller->OnPointerDown(e);
    controller->OnDrag(e);
    controller->OnPointerUp(e);
    // The vector (0.7, 0, 0) is too short for a direction, and with no match on the board the swap
    // with itself is refused.
    EXPECT_EQ(swaps, 0);
    EXPECT_EQ(grid->GetItem(3, 0), source);
    // 0.9 to the left is a move: the item changes places with its left neighbour.
    const ItemPtr neighbour = grid->GetItem(2, 0);
    e = Pointer(-0.9f, 0);
    // No frame has run, so the item has not glided home. That does not matter, because the vector
    // is measured from the resting place.
    controller->OnPointerDown(e);
    controller->OnDrag(e);
    controller->OnPointerUp(e);
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(grid->GetItem(2, 0), source);
    EXPECT_EQ(grid->GetItem(3, 0), neighbour);
}

TEST_F(PresentationTest, CheckAnnouncesMatchesAFifthOfASecondLater) {
    Board({"RRG", "GBB"});
    auto* check = Make("Check")->AddComponent<CheckMatchesAction>();
    check->gridModel = grid;
    int found = 0;
    check->onHasMatches.AddListener([&] { ++found; });
    check->Check();
    // Sixty frames make half a second, well past the delay of 0.2 s, so silence here means no
    // match and not an early look.
    Frames(60, 0.5f / 60.0f);
    EXPECT_EQ(found, 0);  // no match on this board

    // Changing the type in place completes RRR without writing a cell.
    grid->GetItem(2, 0)->itemType = ItemType::RED;
    check->Check();
    Frames(11, 0.018f);  // 0.198 s
    EXPECT_EQ(found, 0);
    // The twelfth frame brings the time to 0.216 s, the first one past 0.2 s.
    Frames(1, 0.018f);
    EXPECT_EQ(found, 1);
}

TEST_F(PresentationTest, RemoveTakesTheMatchesOutOfTheModelAndHandsThemOn) {
    Board({"RRRG", "GBBY"});
    auto* remove = Make("Remove")->AddComponent<RemoveMatchesAction>();
    remove->gridModel = grid;
    ItemsCollection handed;
    // Collected before the removal, since the cells are empty afterwards.
    const ItemsCollection expected{grid->GetItem(0, 0), grid->GetItem(1, 0), grid->GetItem(2, 0)};
    remove->onRemoveMatches.AddListener([&](const ItemsCollection& c) { handed = c; });
    remove->Remove();
    EXPECT_EQ(handed, expected);
    // Removing leaves the holes open; closing and filling them are separate steps.
    EXPECT_EQ(Picture(), (std::vector<std::string>{"...G", "GBBY"}));
}

TEST_F(PresentationTest, RefillAnnouncesAfterTheFactoryWhichAnnouncesAFullModel) {
    GridFactory& f = MakeFactory(3, 3, "RGB");
    f.Seed();
    grid->RemoveItem(grid->GetItem(1, 1));
    auto* refill = Make("Refill")->AddComponent<RefillGridAction>();
    refill->gridFactory = factory;
    std::vector<std::string> events;
    // The listener looks at the cells while the event runs, so the label tells whether the board
    // was full at that moment.
    f.onRefill.AddListener([&] {
        events.push_back(std::all_of(grid->Cells().begin(), grid->Cells().end(),
                                     [](const ItemPtr& i) { return i != nullptr; })
                             ? "factory(full)"
                             : "factory(holes)");
    });
    refill->onRefill.AddListener([&] { events.push_back("action"); });
    refill->Refill();
    // A listener of the action can count on the factory's own listeners having run.
    EXPECT_THAT(events, ElementsAre("factory(full)", "action"));
}

TEST_F(PresentationTest, CollapseWaitsItsDelayThenClosesTheColumns) {
    Board({"R", ".", "."});
    auto* collapse = Make("Collapse")->AddComponent<CollapseItemsAction>();
    collapse->gridModel = grid;
    int collapsed = 0;
    collapse->onCollapse.AddListener([&] { ++collapsed; });
    collapse->Collapse();
    // 14 frames of 0.02 s make 0.28 s, and the column still stands; two more make 0.32 s, and it
    // has closed.
    Frames(14, 0.02f);
    EXPECT_EQ(Picture(), (std::vector<std::string>{"R", ".", "."}));
    Frames(2, 0.02f);
    EXPECT_EQ(collapsed, 1);
    EXPECT_EQ(Picture(), (std::vector<std::string>{".", ".", "R"}));
    EXPECT_EQ(grid->GetItem(0, 2)->positionInGrid, Vector2Int(0, 2));
}

TEST_F(PresentationTest, MatchedItemsAreDisabledPushedAndRiseEverFaster) {
    Board({"RRRG"});
    GiveTemplates();
    ItemsGridPresenter& p = Presenter();
    // Animate works on the clones' components, so the board has to be drawn first.
    p.Draw();
    auto* animate = Make("Animate")->AddComponent<AnimateMatchesAction>();
    ItemsCollection flown;
    animate->onAnimateMatches.AddListener([&](const ItemsCollection& c) { flown = c; });
    const ItemsCollection matched{grid->GetItem(0, 0), grid->GetItem(1, 0), grid->GetItem(2, 0)};
    animate->Animate(matched);
    Frames(59);
    EXPECT_TRUE(flown.empty());
    // The hand-over falls between frame 59 and frame 61, which leaves room for rounding in the
    // summed frame times.
    Frames(2);
    ASSERT_EQ(flown, matched);
    Entity& clone = *matched[0]->instance;
    // A disabled controller no longer glides, so it cannot pull the rising clone back to its cell.
    EXPECT_FALSE(clone.GetComponent<ItemController>()->isEnabled);
    EXPECT_TRUE(clone.GetComponent<MoveUpItemAction>()->IsMoving());
    // The camera stands at z = -10, so -1 brings the clone in front of the items at depth 0.
    EXPECT_NEAR(clone.GetTransform().Position().z, -1.0f, 1e-5f);
    EXPECT_TRUE(grid->GetItem(3, 0)->instance->GetComponent<ItemController>()->isEnabled);
    // Steps grow: each frame's rise is longer than the one before.
    float last = clone.GetTransform().Position().y;
    // Starting from zero also demands that the first frame rises at all.
    float lastStep = 0.0f;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        const float y = clone.GetTransform().Position().y;
        EXPECT_GT(y - last, lastStep);
        lastStep = y - last;
        last = y;
    }
}

TEST_F(PresentationTest, ASecondAnimateDuringTheWaitStillFliesTheFirstWave) {
    Board({"RRRG", "BBBY"});
    GiveTemplates();
    Presenter().Draw();
    auto* animate = Make("Animate")->AddComponent<AnimateMatchesAction>();
    std::vector<ItemsCollection> waves;
    animate->onAnimateMatches.AddListener([&](const ItemsCollection& c) { waves.push_back(c); });
    const ItemsCollection first{grid->GetItem(0, 0), grid->GetItem(1, 0), grid->GetItem(2, 0)};
    const ItemsCollection second{grid->GetItem(0, 1), grid->GetItem(1, 1), grid->GetItem(2, 1)};
    animate->Animate(first);
    // Halfway through the first wait, so the two waits overlap.
    Frames(30);
    animate->Animate(second);
    // Items() shows the latest wave, so the first wait cannot read its items from there when it
    // ends.
    EXPECT_EQ(animate->Items(), second);
    // That makes 100 frames for the first wave and 70 for the second, enough for both waits.
    Frames(70);
    EXPECT_THAT(waves, ElementsAre(first, second));
    for (const ItemPtr& item : first)
        EXPECT_TRUE(item->instance->GetComponent<MoveUpItemAction>()->IsMoving());
}

TEST_F(PresentationTest, DestroyItemLeavesTheEffectWhereTheItemWas) {
    Entity* parent = Make("Board");
    Entity* item = Make("Item", &parent->GetTransform());
    item->GetTransform().SetPosition({2, 3, -1});
    // A turned item makes it visible that the effect does not take over the rotation.
    item->GetTransform().SetRotation(glm::quat(glm::vec3(0.3f, 0.2f, 0.1f)));
    auto* destroy = Make("Destroyer")->AddComponent<DestroyItemAction>();
    destroy->vfxPrefab = Make("Sparks");
    destroy->prefabScale = {2, 2, 2};
    int announced = 0;
    destroy->onSelfDestroy.AddListener([&] { ++announced; });
    Ref<Entity> gone(item);
    destroy->DestroyItem(gone);
    EXPECT_EQ(announced, 1);
    // The effect joins the item's parent, so it outlives the item, which is still the first child
    // at this point.
    ASSERT_EQ(parent->GetTransform().ChildCount(), 2);
    Transform& vfx = *parent->GetTransform().GetChild(1);
    EXPECT_VEC_NEAR(vfx.Position(), Vector3(2, 3, -1), 1e-5f);
    EXPECT_VEC_NEAR(vfx.LocalScale(), Vector3(2, 2, 2), 1e-6f);
    // A w of 1 or -1 means no rotation, as a quaternion and its negative describe the same one.
    EXPECT_NEAR(std::abs(vfx.Rotation().w), 1.0f, 1e-6f);
    EXPECT_TRUE(gone.Alive());  // removed at the end of the frame
    Frames(1);
    EXPECT_FALSE(gone.Alive());
}

TEST_F(PresentationTest, SwapItemsListenerReannouncesTheGridsSwaps) {
    Board({"RRGR", "GBYB"});
    // No grid is assigned to it here, yet it hears this grid's swaps.
    auto* listener = Make("Listener")->AddComponent<SwapItemsListener>();
    int raised = 0;
    listener->onEventRaise.AddListener([&] { ++raised; });
    grid->SwapItems({0, 0}, {1, 0}, true);
    // With false the items change places without an announcement, so the count stays at one.
    grid->SwapItems({0, 0}, {1, 0}, false);
    EXPECT_EQ(raised, 1);
    // Destroying the listener has to end its subscription, or the next swap would call into a
    // component that is gone.
    DestroyImmediate(&listener->GetEntity());
    grid->SwapItems({0, 0}, {1, 0}, true);
    EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace ck::match3::test
