// Scene test: the merge board, loaded from assets/ and played headless on a phone-sized
// screen. The board is played through an input script made from where the camera shows
// each slot; the physics corner by a bot that taps "Drop ball" when the chute is over a spot.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_feed.hpp"
#include "engine/input/input_script.hpp"
#include "engine/math/random.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "framework/actions/one_shot/instantiate_prefab.hpp"
#include "games/drag_merge/board/board_components.hpp"
#include "games/drag_merge/drag_and_drop/draggable_attribute.hpp"
#include "games/drag_merge/drag_and_drop/placement_attributes.hpp"
#include "games/drag_merge/merge/merge_attribute.hpp"
#include "tests/support/bad_value_check.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::drag_merge::test {
namespace {

using ck::test::BadValueCase;
using ck::test::ExpectTheSlipAtItsLine;

using ::testing::HasSubstr;

class MergeBoardSceneTest : public ck::test::EngineTest {
  protected:
    void SetUp() override {
        AssetRoot::ClearOverride();
        DataFolder::SetOverride(folder.Path());
        Random::InitState(17);
        Screen::SetResolution(720, 1280);
        ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
        engine.GetModule<EventSystem>();
        ASSERT_TRUE(engine.LoadSceneNow("drag_merge/merge_board"))
            << ::testing::PrintToString(log.Messages());
        Frames(1);
        camera = Camera::Main();
        ASSERT_NE(camera, nullptr);
        for (int i = 0; i < 12; ++i) {
            Entity* e = engine.Find(fmt::format("Slots/Slot {}", i));
            ASSERT_NE(e, nullptr) << i;
            slots.push_back(e->GetComponent<PlaceholderAttribute>());
        }
    }
    void TearDown() override {
        PreferenceStore::CloseDefault();
        DataFolder::ClearOverride();
    }

    void RunTo(double seconds) {
        while (Time::UnscaledTimeSinceStart() + 1e-6 < seconds)
            Frames(1, 1.0f / 60.0f);
    }
    // Where a finger goes to pick up the item on slot i.
    Vector2 SlotPoint(int i) const {
        const PlaceholderAttribute* s = slots[i];
        const Vector3 p = camera->WorldToScreenPoint(s->GetTransform().Position() + s->placeOffset);
        return {p.x, p.y};
    }
    Vector2 ButtonPoint(const std::string& path) const {
        const auto corners = engine.Find(path)->GetComponent<RectTransform>()->GetWorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }
    std::string Shown(const std::string& path) const {
        return engine.Find(path)->GetComponent<Text>()->GetText();
    }
    // The level on slot i, 0 for an empty slot.
    int LevelOn(int i) const {
        const PlaceableAttribute* item = slots[i]->placeableAttribute.TryGet();
        return item ? item->GetComponent<MergeAttribute>()->level : 0;
    }
    std::vector<int> Board() const {
        std::vector<int> levels;
        for (int i = 0; i < 12; ++i)
            levels.push_back(LevelOn(i));
        return levels;
    }
    int ItemsOnTheBoard() const {
        return static_cast<int>(engine.Find("Items")->GetTransform().ChildCount());
    }

    // Script text: a tap, and a drag from one point to another ending with a lift there.
    std::string Tap(double at, Vector2 p) const {
        return fmt::format(
            R"({{"time": {}, "type": "tap", "position": [{}, {}], "duration": 0.05}},)", at, p.x,
            p.y);
    }
    std::string Drag(double at, Vector2 from, Vector2 to) const {
        return fmt::format(
            R"({{"time": {}, "type": "drag", "from": [{}, {}], "to": [{}, {}], "duration": 0.25, "steps": 8}},)",
            at, from.x, from.y, to.x, to.y);
    }
    static std::string Script(std::string events) {
        events.pop_back();  // the last comma
        return "[" + events + "]";
    }

    ck::testing::ScratchFolder folder;
    Camera* camera = nullptr;
    std::vector<PlaceholderAttribute*> slots;
};

TEST_F(MergeBoardSceneTest, BuyDragAndMergeUpToLevelFourWithRefusalsAndAStrayDrop) {
    const Vector2 buy = ButtonPoint("HUD/Safe Area/Buy Button");
    std::string events;
    double t = 0.2;
    for (int i = 0; i < 8; ++i, t += 0.15)
        events += Tap(t, buy);
    // Seven merges: (from, onto) slot pairs that end in one level-4 item on slot 0.
    const int merges[7][2] = {{1, 0}, {3, 2}, {2, 0}, {5, 4}, {7, 6}, {6, 4}, {4, 0}};
    t = 2.0;
    for (const auto& m : merges) {
        events += Drag(t, SlotPoint(m[0]), SlotPoint(m[1]));
        t += 0.6;
    }
    // t = 6.2: one more item (onto slot 1, the first free one), refused onto the level-4
    // item, dropped back onto itself, dropped outside any slot, then moved to slot 5.
    events += Tap(6.2, buy);
    events += Drag(6.6, SlotPoint(1), SlotPoint(0));
    events += Drag(7.2, SlotPoint(1), SlotPoint(1) + Vector2(12, 0));
    events += Drag(7.8, SlotPoint(1), Vector2(20, 640));
    events += Drag(8.4, SlotPoint(1), SlotPoint(5));
    // t = 9.0: fill the board and ask for one more.
    for (int i = 0; i < 11; ++i)
        events += Tap(9.0 + 0.15 * i, buy);
    AttachInputScript(engine, InputScript::FromJson(Script(events)));

    RunTo(1.9);
    EXPECT_EQ(Board(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(ItemsOnTheBoard(), 8);
    EXPECT_EQ(Shown("HUD/Safe Area/Top Bar/Best"), "Best: Level 1");

    // The first merge: the dropped item is gone, the one under the finger is level 2 and
    // pops; its colour is the level's.
    RunTo(2.55);
    EXPECT_EQ(LevelOn(0), 2);
    EXPECT_EQ(LevelOn(1), 0);
    EXPECT_EQ(ItemsOnTheBoard(), 7);
    EXPECT_EQ(Shown("HUD/Safe Area/Top Bar/Best"), "Best: Level 2");
    Entity* merged = &slots[0]->placeableAttribute->GetEntity();
    EXPECT_EQ(
        merged->GetTransform().Find("Label/Text")->GetEntity().GetComponent<Text>()->GetText(),
        "2");

    RunTo(6.15);
    EXPECT_EQ(Board(), (std::vector<int>{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ItemsOnTheBoard(), 1);
    EXPECT_EQ(Shown("HUD/Safe Area/Top Bar/Best"), "Best: Level 4");

    // Refused: a level-1 item onto the level-4 one, and onto itself. Both glide back.
    RunTo(7.15);
    EXPECT_EQ(Board(), (std::vector<int>{4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    Entity* small = &slots[1]->placeableAttribute->GetEntity();
    const Vector3 home = slots[1]->GetTransform().Position() + slots[1]->placeOffset;
    EXPECT_EQ(small->GetTransform().Position(), home);
    RunTo(7.75);
    EXPECT_EQ(Board(), (std::vector<int>{4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(slots[1]
                  ->placeableAttribute->GetEntity()
                  .GetComponent<DraggableAttribute>()
                  ->ShadowClone()
                  .Alive(),
              false);
    // Outside any slot: nothing moves, the clone glides home and goes.
    RunTo(8.35);
    EXPECT_EQ(Board(), (std::vector<int>{4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(engine.FindObjectsOfType<ShadowCloneAttribute>().size(), 0u);
    // Onto an empty slot: moved.
    RunTo(8.95);
    EXPECT_EQ(Board(), (std::vector<int>{4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(small->GetTransform().Position(),
              slots[5]->GetTransform().Position() + slots[5]->placeOffset);

    RunTo(11.0);
    EXPECT_EQ(ItemsOnTheBoard(), 12);
    EXPECT_EQ(Shown("HUD/Safe Area/Top Bar/Status"), "Board full! Merge to make room.");
    EXPECT_THAT(log.Messages(LogLevel::Error), ::testing::IsEmpty());
}

TEST_F(MergeBoardSceneTest, BallsOfOneLevelMergeWhenTheyMeetAndTheFullSlotSendsOneBack) {
    const Vector2 drop = ButtonPoint("HUD/Safe Area/Drop Button");
    Transform& dropPoint = engine.Find("Physics Corner/Chute/Drop Point")->GetTransform();
    Transform& bin = engine.Find("Physics Corner/Bin")->GetTransform();
    Transform& corner = engine.Find("Physics Corner")->GetTransform();
    // The point of the chute's circle across from the bin.
    const Vector3 chute = engine.Find("Physics Corner/Chute")->GetTransform().Position();
    const Vector3 farSide = 2.0f * chute - bin.Position();
    // Waits for the chute to come over `spot`, then taps the button.
    auto dropOver = [&](Vector3 spot) {
        for (int i = 0; i < 600; ++i) {
            const Vector3 p = dropPoint.Position();
            if (glm::length(Vector2(p.x - spot.x, p.z - spot.z)) < 0.1f)
                break;
            Frames(1);
        }
        InputFeed::TouchBegin(0, drop);
        Frames(1);
        InputFeed::TouchEnd(0, drop);
        Frames(1);
    };
    auto balls = [&] {
        std::vector<MergeAttribute*> out;
        for (MergeAttribute* m : engine.FindObjectsOfType<MergeAttribute>()) {
            if (m->GetEntity().GetName() == "Merge Ball(Clone)")
                out.push_back(m);
        }
        return out;
    };
    // Every ball lies on the tray's floor, between its walls.
    auto allInTheTray = [&] {
        for (MergeAttribute* m : balls()) {
            const Vector3 p = corner.InverseTransformPoint(m->GetTransform().Position());
            if (std::abs(p.x) > 2.4f || std::abs(p.z) > 1.5f || p.y < 0.0f)
                return ::testing::AssertionFailure()
                       << m->GetEntity().GetName() << " at " << p.x << ", " << p.y << ", " << p.z;
        }
        return ::testing::AssertionSuccess();
    };

    dropOver(farSide);
    Frames(120);  // lands and settles: its contacts are off from now on
    ASSERT_EQ(balls().size(), 1u);
    MergeAttribute* first = balls()[0];
    const int level = first->level;
    EXPECT_TRUE(level == 1 || level == 2);

    // A second ball over the first; made the same level for the test.
    dropOver(farSide);
    Frames(1);  // its own start draws its level first
    ASSERT_EQ(balls().size(), 2u);
    for (MergeAttribute* m : balls()) {
        if (m != first)
            m->SetLevel(level);
    }
    Ref<Entity> firstEntity(&first->GetEntity());
    Frames(90);
    EXPECT_FALSE(firstEntity.Alive());
    ASSERT_EQ(balls().size(), 1u);
    EXPECT_EQ(balls()[0]->level, level + 1);

    // A ball onto the bumper on its full slot is knocked back.
    auto* bounce = bin.GetEntity().GetComponent<BounceOverflow>();
    EXPECT_EQ(bounce->Bounces(), 0);
    dropOver(bin.Position());
    Frames(90);
    EXPECT_GE(bounce->Bounces(), 1);
    EXPECT_EQ(Shown("HUD/Safe Area/Top Bar/Status"), "Overflow! The full slot sends it back.");
    Frames(90);
    EXPECT_TRUE(allInTheTray());

    // Balls dropped all round the chute's circle, the nearest and farthest points
    // included, land in the tray and stay there.
    const Vector3 toBin = bin.Position() - chute;
    const float radius = glm::length(Vector2(toBin.x, toBin.z));
    int dropped = 0;
    engine.Find("Physics Corner/Chute")
        ->GetComponent<framework::InstantiatePrefab>()
        ->onInstantiate.AddListener([&](const Ref<Entity>&) { ++dropped; });
    for (int i = 0; i < 4; ++i) {
        const float a = glm::radians(90.0f * static_cast<float>(i));
        dropOver(chute + radius * Vector3(std::cos(a), 0, std::sin(a)));
        Frames(20);
    }
    EXPECT_EQ(dropped, 4);
    Frames(180);
    EXPECT_TRUE(allInTheTray());

    // The button rests a moment after each drop, so a flurry of taps drops one ball.
    for (int i = 0; i < 5; ++i) {
        InputFeed::TouchBegin(0, drop);
        Frames(1);
        InputFeed::TouchEnd(0, drop);
        Frames(1);
    }
    EXPECT_EQ(dropped, 5);

    // Balls leave a while after they were dropped, so the tray never clogs.
    Frames(16 * 60);
    EXPECT_TRUE(balls().empty());
    EXPECT_THAT(log.Messages(LogLevel::Error), ::testing::IsEmpty());
}

// A designer's slip in a shipped file is reported with its line, and nothing runs.
class MergeBoardBadFileTest : public MergeBoardSceneTest,
                              public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(MergeBoardBadFileTest, ABadValueIsAProblemAtItsLine) {
    ExpectTheSlipAtItsLine(AssetDatabase::Of(engine),
                           AssetRoot::Path() / "drag_merge" / "templates" / GetParam().file,
                           GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Slips, MergeBoardBadFileTest,
    ::testing::Values(BadValueCase{"MergeItem.template.json", R"("dragPlaneOrientation": "Object")",
                                   R"("dragPlaneOrientation": "Sideways")"},
                      BadValueCase{"MergeBall.template.json", R"("randomRange": [)",
                                   R"("randomRange": ["one", )"},
                      BadValueCase{"MergeItem.template.json", R"("operation": "StartAction")",
                                   R"("operation": "StartActoin")"}));

}  // namespace
}  // namespace ck::drag_merge::test
