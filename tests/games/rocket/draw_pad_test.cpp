// The draw pad: committing segments from drag steps, the shadow, the limit, the pointer
// gates, and the actions that clear, redraw and copy a drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/text.hpp"
#include "games/rocket/drawpad/draw_pad_actions.hpp"
#include "tests/games/rocket/rocket_fixture.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::rocket::test {
namespace {

using drawpad::DrawPadAttribute;
using drawpad::DrawPadSegmentList;
using drawpad::ScriptableDrawPadSegmentList;

// Tests call the pad's pointer handlers directly. A drag makes the pad raise onDrawing, and the
// listener added in SetUp runs UpdateDrawPad at once, so segments and shadow can be checked right
// after Drag without running a frame.
class DrawPadTest : public RocketTest {
  protected:
    void SetUp() override {
        RocketTest::SetUp();
        pad = MakePad();
        update = Make("Update")->AddComponent<drawpad::UpdateDrawPad>();
        update->drawPadAttribute = pad;
        pad->onDrawing.AddListener([this] { update->DoAction(); });
        pad->onStartDraw.AddListener([this] { ++started; });
        pad->onEndDrawing.AddListener([this] { ++ended; });
        Frames(1);
    }

    // Pointer data as the event system gives it over the pad (screen = pad centre + local).
    PointerEventData Over(Vector2 local, Entity* under = nullptr) {
        PointerEventData e;
        e.position = kCentre + local;
        e.pressPosition = kCentre + local;
        // The pad handles an event only when it is itself under the pointer, so it is the default
        // here; passing another entity imitates a pointer that is over something else.
        e.pointerCurrentRaycast.entity = under ? under : &pad->GetEntity();
        return e;
    }
    void Down(Vector2 local) {
        auto e = Over(local);
        pad->OnPointerDown(e);
    }
    void Drag(Vector2 local, Entity* under = nullptr) {
        auto e = Over(local, under);
        pad->OnDrag(e);
    }
    void Up(Vector2 local) {
        auto e = Over(local);
        pad->OnPointerUp(e);
    }
    // Segments are laid along their own up axis, so the length is the y size and x is the stroke's
    // width.
    float Length(const std::shared_ptr<drawpad::DrawPadSegmentModel>& s) { return s->sizeDelta.y; }

    // Local points are measured from the pad's centre: (0, -300) becomes (640, 60) on the screen.
    static constexpr Vector2 kCentre{640, 360};  // the headless screen is 1280 x 720
    DrawPadAttribute* pad = nullptr;
    drawpad::UpdateDrawPad* update = nullptr;
    int started = 0;
    int ended = 0;
};

// The other tests' numbers rest on these values. Neighbouring segments overlap by the cap size, so
// each one moves the anchor on by 74 - 10 = 64.
TEST_F(DrawPadTest, DefaultsAreThePads) {
    DrawPadAttribute fresh;
    EXPECT_TRUE(fresh.active);
    EXPECT_EQ(fresh.maxAvailableSegments, 20);
    EXPECT_FLOAT_EQ(fresh.segmentHeight, 74.0f);
    EXPECT_FLOAT_EQ(fresh.segmentCapSize, 10.0f);
    EXPECT_FLOAT_EQ(fresh.segmentDrawAngleOffset, -90.0f);
    EXPECT_EQ(fresh.DrawnSegmentsCount(), 0);
    EXPECT_EQ(fresh.AvailableSegmentsCount(), 20);
}

// One long drag step commits as many segments as fit. From the anchor at 0 the pointer is 200
// away, more than 74, so a segment is laid and the anchor moves to 64; 136 is left, so a second
// one moves it to 128; the remaining 72 is too short for a third.
TEST_F(DrawPadTest, A200UnitDragCommitsTwoSegmentsAndLeavesTheAnchorAt128) {
    Down({0, -300});
    EXPECT_EQ(started, 1);
    EXPECT_VEC_NEAR(pad->LastSpawnedPosition(), Vector2(0, -300), 1e-3f);
    Drag({200, -300});

    ASSERT_EQ(pad->DrawnSegmentsCount(), 2);
    EXPECT_VEC_NEAR(pad->LastSpawnedPosition(), Vector2(128, -300), 1e-3f);
    const auto& first = pad->DrawnSegments()->at(0);
    const auto& second = pad->DrawnSegments()->at(1);
    EXPECT_FLOAT_EQ(Length(first), 74.0f);
    EXPECT_FLOAT_EQ(first->sizeDelta.x, 20.0f) << "the template's width is kept";
    // A segment is placed by its middle, half of 74 beyond its anchor.
    EXPECT_VEC_NEAR(first->anchoredPosition, Vector2(37, -300), 1e-3f);
    EXPECT_VEC_NEAR(second->anchoredPosition, Vector2(64 + 37, -300), 1e-3f);
    // The image's length axis (its up) is turned to run along the stroke (+x).
    ASSERT_TRUE(first->instance);
    // A stroke along +x has angle 0, and the offset of -90 degrees turns the image's up from +y to
    // +x.
    EXPECT_VEC_NEAR(first->instance->GetTransform().Up(), Vector3(1, 0, 0), 1e-4f);
    EXPECT_VEC_NEAR(first->position, Vector2(kCentre + Vector2(37, -300)), 1e-2f);
    EXPECT_EQ(first->instance->GetTransform().Parent(), &pad->GetTransform());

    // The shadow spans the whole step from the old anchor and is not in the list.
    const auto& shadow = pad->CurrentShadowDrawPadSegment();
    ASSERT_TRUE(shadow);
    // The shadow is measured from the anchor as it was before this step's commits, so it runs from
    // 0 to 200 with its middle at 100, not from 128.
    EXPECT_FLOAT_EQ(Length(shadow), 200.0f);
    EXPECT_VEC_NEAR(shadow->anchoredPosition, Vector2(100, -300), 1e-3f);
    for (const auto& s : *pad->DrawnSegments())
        EXPECT_NE(s, shadow);
}

// The comparison is strict: a distance of exactly 74 leaves only a shadow. The extra 0.01 is far
// above float rounding at screen coordinates near 434, so the second drag is reliably over the
// limit.
TEST_F(DrawPadTest, APointerExactlyOneSegmentAwayCommitsNothing) {
    Down({0, 0});
    Drag({0, 74});
    EXPECT_EQ(pad->DrawnSegmentsCount(), 0);
    Drag({0, 74.01f});
    EXPECT_EQ(pad->DrawnSegmentsCount(), 1);
    // A stroke along +y has angle 90, which the offset of -90 cancels, so the image isn't turned.
    EXPECT_VEC_NEAR(pad->DrawnSegments()->at(0)->instance->GetTransform().Up(), Vector3(0, 1, 0),
                    1e-4f);
}

// The first two strokes lay 8 segments each, which leaves 4 of the 20 for the third although it is
// just as long.
TEST_F(DrawPadTest, CommittingStopsAtTheLimitAndLaterDragsChangeNothing) {
    auto* label = Make("Label")->AddComponent<Text>();
    auto* show = Make("Show")->AddComponent<drawpad::SetAvailableSegmentsToText>();
    show->drawPadAttribute = pad;
    show->textField = label;
    show->DoAction();
    EXPECT_EQ(label->GetText(), "20");

    Down({-290, 0});
    Drag({290, 0});  // 580 units: 8 segments (a ninth would leave 68 < 74)
    EXPECT_EQ(pad->DrawnSegmentsCount(), 8);
    // Pressing again without a release is enough to set a new anchor, so this stroke starts at its
    // own point and not at the end of the last one.
    Down({-290, 100});
    Drag({290, 100});
    Down({-290, 200});
    Drag({290, 200});
    EXPECT_EQ(pad->DrawnSegmentsCount(), 20) << "the third stroke stops at the limit";
    show->DoAction();
    EXPECT_EQ(label->GetText(), "0");

    int drawing = 0;
    pad->onDrawing.AddListener([&] { ++drawing; });
    const Vector2 finger = pad->ActualPointerPosition();
    // Copies the shared pointer, so the comparison below is against the old shadow itself and
    // would notice a replacement.
    const auto shadow = pad->CurrentShadowDrawPadSegment();
    Drag({0, -300});
    EXPECT_EQ(drawing, 0);
    EXPECT_EQ(pad->ActualPointerPosition(), finger);
    EXPECT_EQ(pad->CurrentShadowDrawPadSegment(), shadow);
    EXPECT_EQ(pad->DrawnSegmentsCount(), 20);
}

TEST_F(DrawPadTest, PointerUpAnnouncesTheEndOnlyWhenSomethingWasDrawnButAlwaysDropsTheShadow) {
    Down({0, 0});
    Drag({0, 50});  // a shadow, no segment
    // The entity is held through a Ref because releasing the pointer drops the shadow. Its
    // destruction is deferred: it is pending right after Up, and the Ref turns false once a frame
    // has run.
    const Ref<Entity> shadow = pad->CurrentShadowDrawPadSegment()->instance;
    ASSERT_TRUE(shadow);
    Up({0, 50});
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(shadow->IsDestroyPending());
    Frames(1);
    EXPECT_FALSE(shadow);

    Down({0, 0});
    Drag({0, 100});
    Up({0, 100});
    EXPECT_EQ(ended, 1);
}

// Both distances are under 74, so nothing is committed, the anchor stays at 0 and the new shadow
// covers the full 60 units, not just the 30 added by the second step.
TEST_F(DrawPadTest, EachDragStepReplacesTheShadow) {
    Down({0, 0});
    Drag({0, 30});
    const Ref<Entity> first = pad->CurrentShadowDrawPadSegment()->instance;
    Drag({0, 60});
    EXPECT_TRUE(first->IsDestroyPending());
    EXPECT_NE(pad->CurrentShadowDrawPadSegment()->instance.Get(), first.Get());
    EXPECT_FLOAT_EQ(Length(pad->CurrentShadowDrawPadSegment()), 60.0f);
}

TEST_F(DrawPadTest, AShadowOnTheAnchorHasNoLengthAndJustTheOffsetAngle) {
    Down({10, 10});
    Drag({10, 10});
    const auto& shadow = pad->CurrentShadowDrawPadSegment();
    ASSERT_TRUE(shadow);
    EXPECT_FLOAT_EQ(Length(shadow), 0.0f);
    EXPECT_VEC_NEAR(shadow->anchoredPosition, Vector2(10, 10), 1e-4f);
    // atan2(0, 0) is 0: the rotation is the offset alone (-90 degrees about z).
    EXPECT_VEC_NEAR(shadow->instance->GetTransform().Up(), Vector3(1, 0, 0), 1e-4f);
}

TEST_F(DrawPadTest, PointerEventsAreGated) {
    Entity* other = Make("Other");
    // Over something else (a segment that catches hits, say): ignored.
    auto e = Over({0, 0}, other);
    pad->OnPointerDown(e);
    EXPECT_EQ(started, 0);
    Down({0, 0});
    // A stroke already begun doesn't lift the gate: a drag step over another entity is ignored
    // too.
    Drag({0, 200}, other);
    EXPECT_EQ(pad->DrawnSegmentsCount(), 0);

    // Inactive: nothing at all, and the drawing stays.
    Drag({0, 200});
    ASSERT_EQ(pad->DrawnSegmentsCount(), 2);
    // With two segments on the pad, a release would normally announce the end, so the zero count
    // below shows that the inactive pad ignores Up as well as Down and Drag.
    pad->active = false;
    Down({100, 100});
    Drag({300, 100});
    Up({300, 100});
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(pad->DrawnSegmentsCount(), 2);
}

TEST_F(DrawPadTest, ClearDestroysEveryClonePromptlyAndAStrokeContinuesTheList) {
    Down({0, 0});
    Drag({0, 160});
    Up({0, 160});
    std::vector<Ref<Entity>> clones;
    for (const auto& s : *pad->DrawnSegments())
        clones.emplace_back(s->instance);
    ASSERT_EQ(clones.size(), 2u);

    // A new stroke adds to the same list from its own anchor.
    Down({200, 0});
    Drag({200, 100});
    EXPECT_EQ(pad->DrawnSegmentsCount(), 3);
    EXPECT_VEC_NEAR(pad->DrawnSegments()->at(2)->anchoredPosition, Vector2(200, 37), 1e-3f);

    auto* clear = Make("Clear")->AddComponent<drawpad::ClearDrawPad>();
    clear->drawPadAttribute = pad;
    // The last stroke laid one segment from (200, 0), so the anchor stands at (200, 64) and must
    // still be there after the clear.
    const Vector2 anchor = pad->LastSpawnedPosition();
    // The clones are gone with no frame run in between, unlike the shadow, whose destruction waits
    // for the frame.
    clear->DoAction();
    EXPECT_EQ(pad->DrawnSegmentsCount(), 0);
    for (const auto& c : clones)
        EXPECT_FALSE(c) << "destroyed at once";
    EXPECT_EQ(pad->LastSpawnedPosition(), anchor) << "the anchor is not reset";
}

// The records outlive their clones: redrawing destroys each old instance and puts a new one into
// the same record, placed from the stored position, size and rotation.
TEST_F(DrawPadTest, RedrawClonesEveryRecordAgainFromItsStoredPlacement) {
    auto* redraw = Make("Redraw")->AddComponent<drawpad::RedrawDrawPadSegments>();
    redraw->drawPadAttribute = pad;
    redraw->DoAction();  // an empty pad: nothing to do
    EXPECT_EQ(pad->GetTransform().ChildCount(), 0);

    Down({0, 0});
    Drag({150, 0});
    Up({150, 0});
    // Without this frame the shadow waiting for destruction could still be counted among the pad's
    // children below.
    Frames(1);  // the shadow goes
    ASSERT_EQ(pad->DrawnSegmentsCount(), 2);
    // Taken before the redraw, because the record's instance is replaced by it.
    const Ref<Entity> old = pad->DrawnSegments()->at(0)->instance;
    redraw->DoAction();
    EXPECT_FALSE(old);
    EXPECT_EQ(pad->GetTransform().ChildCount(), 2);
    const auto& record = pad->DrawnSegments()->at(1);
    RectTransform* rect = record->instance->GetComponent<RectTransform>();
    EXPECT_VEC_NEAR(rect->anchoredPosition, Vector2(64 + 37, 0), 1e-3f);
    EXPECT_VEC_NEAR(rect->sizeDelta, Vector2(20, 74), 1e-3f);
    EXPECT_VEC_NEAR(record->instance->GetTransform().Up(), Vector3(1, 0, 0), 1e-4f);
}

// Adds an asset that stores a drawing, with one action for each direction of copying. Both actions
// reach the asset through the pad, and the asset's flags decide whether the list is shared, copied
// or refused.
class DrawPadCopyTest : public DrawPadTest {
  protected:
    void SetUp() override {
        DrawPadTest::SetUp();
        toAsset = Make("ToAsset")->AddComponent<drawpad::CopyDrawPadDataToScriptableList>();
        toPad = Make("ToPad")->AddComponent<drawpad::CopyScriptableListDataToDrawPad>();
        asset.SetName("Drawing");
        pad->scriptableDrawPadSegmentList = &asset;
        toAsset->drawPadAttribute = pad;
        toPad->drawPadAttribute = pad;
    }
    ScriptableDrawPadSegmentList asset;
    drawpad::CopyDrawPadDataToScriptableList* toAsset = nullptr;
    drawpad::CopyScriptableListDataToDrawPad* toPad = nullptr;
};

// After the first drag the anchor is at 64. Dragging on to 300 lays three more segments, from 64,
// 128 and 192, and the asset shows all four because it holds the very same list.
TEST_F(DrawPadCopyTest, APlainAssetSharesTheListSoLaterDrawingShowsInIt) {
    Down({0, 0});
    Drag({0, 100});
    toAsset->DoAction();
    EXPECT_EQ(asset.Data(), pad->DrawnSegments());
    Drag({0, 300});
    EXPECT_EQ(asset.Data()->size(), 4u);
}

// The pad goes on to four segments while the asset keeps the one it copied. Copying back then
// replaces the pad's list with a separate copy, so later strokes can't alter the asset.
TEST_F(DrawPadCopyTest, AnImmutableAssetKeepsItsOwnCopyBothWays) {
    asset.immutable = true;
    Down({0, 0});
    Drag({0, 100});
    toAsset->DoAction();
    Drag({0, 300});
    EXPECT_EQ(asset.Data()->size(), 1u);

    toPad->DoAction();
    EXPECT_EQ(pad->DrawnSegmentsCount(), 1);
    EXPECT_NE(pad->DrawnSegments(), asset.Data());
}

TEST_F(DrawPadCopyTest, AProtectedAssetRefusesTheDrawing) {
    asset.dataProtected = true;
    Down({0, 0});
    Drag({0, 100});
    toAsset->DoAction();
    EXPECT_TRUE(asset.Data()->empty());
    // The message ends with the asset's name set in SetUp, and it must be the only error logged.
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>{"Try to set data when data protected Drawing"});
}

// The available count is 20 - 23 = -3 and isn't clamped at zero, so the check that stops drawing
// has to treat negative values like zero; a test for exactly zero would let this drag add
// segments.
TEST_F(DrawPadCopyTest, ALongerListCopiedInLeavesNoSegmentsAvailable) {
    auto longer = std::make_shared<DrawPadSegmentList>();
    for (int i = 0; i < 23; ++i)
        longer->push_back(std::make_shared<drawpad::DrawPadSegmentModel>());
    asset.SetData(longer);
    toPad->DoAction();
    EXPECT_EQ(pad->DrawnSegmentsCount(), 23);
    EXPECT_EQ(pad->AvailableSegmentsCount(), -3);
    Down({0, 0});
    Drag({0, 300});
    EXPECT_EQ(pad->DrawnSegmentsCount(), 23) << "nothing trims it, nothing adds to it";
}

}  // namespace
}  // namespace ck::rocket::test
