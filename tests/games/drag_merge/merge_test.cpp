/*
 * Builds items, slots and actions by hand and checks how equal items join, both by a drop and by a
 * contact, together with the level that results, its random draw and its colour. Events hooked up
 * with Note leave their label in the fixture's shared `trace`, so a comparison with it checks
 * which events fired and in what order. Most tests call DoAction themselves after placing its
 * input on the draggable or the collidable; one lets the physics step deliver the contact instead.
 * Removal takes effect at the end of a frame, so tests hold a Ref and run a frame before asking
 * whether an entity is gone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/rigidbody.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "framework/attributes/common/contact_attributes.hpp"
#include "games/drag_merge/merge/merge_actions.hpp"
#include "games/drag_merge/merge/merge_level_actions.hpp"
#include "tests/games/drag_merge/drag_merge_fixture.hpp"

namespace ck::drag_merge::test {
namespace {

using framework::CollidableAttribute;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MergeTest : public DragMergeTest {};

TEST_F(MergeTest, LevelSettersAnnounceChangeThenIncrease) {
    auto* merge = Make()->AddComponent<MergeAttribute>();
    EXPECT_EQ(merge->Level(), 1);
    EXPECT_TRUE(merge->Active());
    Note(merge->onLevelChange, "change");
    Note(merge->onLevelIncrease, "increase");
    merge->SetLevel(1);  // also when the value is the same
    EXPECT_THAT(trace, ElementsAre("change"));
    // Emptied so that the next comparison holds only what IncreaseLevel announces.
    trace.clear();
    merge->IncreaseLevel();
    EXPECT_EQ(merge->Level(), 2);
    EXPECT_THAT(trace, ElementsAre("change", "increase"));
    // Two components made one after the other must not share an id.
    EXPECT_NE(Make()->AddComponent<MergeAttribute>()->Guid(), merge->Guid());
}

// A drop: the dragged item released over `under`.
enum class Target { Nothing, NoLevel, Itself, EqualInactive, SelfInactive, OtherLevel, Equal };
// One row of the drop table. `announced` is compared with the whole trace, so a row also claims
// that no other noted event fired.
struct DropMergeCase {
    const char* name;
    Target target;
    std::vector<std::string> announced;
};

class TryToMergeTest : public MergeTest, public ::testing::WithParamInterface<DropMergeCase> {};

// Both items start at level 2, except that the twin has level 3 for OtherLevel. Each row then
// spoils one condition of a merge, and only Equal leaves them all intact.
TEST_P(TryToMergeTest, OnlyAnActiveTwinOfTheSameLevelTakesTheDrop) {
    const DropMergeCase& c = GetParam();
    Item dropped = MakeItem("Dropped", {0, 0, 0}, 2);
    Item twin = MakeItem("Twin", {3, 0, 0}, c.target == Target::OtherLevel ? 3 : 2);
    PlaceholderAttribute* home = MakeSlot("Home", {0, 0, 0});
    PlaceholderAttribute* twinSlot = MakeSlot("Twin Slot", {3, 0, 0});
    // Both items get a slot so that a merge can be seen to free the dropped item's slot and leave
    // the twin's slot occupied.
    Seat(dropped, home);
    Seat(twin, twinSlot);
    if (c.target == Target::EqualInactive)
        twin.merge->active = false;
    if (c.target == Target::SelfInactive)
        dropped.merge->active = false;
    auto* merge = Make("Actions")->AddComponent<TryToMerge>();
    merge->draggableAttribute = Ref<DraggableAttribute>(dropped.draggable);
    merge->mergeAttribute = Ref<MergeAttribute>(dropped.merge);
    merge->placeableAttribute = Ref<PlaceableAttribute>(dropped.placeable);
    // The listeners go on after the seating, so the trace starts with the drop itself and holds
    // nothing from the setup.
    Note(merge->onSuccessMerge, "success");
    Note(merge->onMergeFailed, "failed");
    Note(merge->raycastFailed, "raycast failed");
    Note(home->onClear, "home clear");
    Note(twinSlot->onClear, "twin slot clear");
    Note(twin.merge->onLevelChange, "twin change");
    Note(twin.merge->onLevelIncrease, "twin increase");
    Note(dropped.merge->onLevelChange, "dropped change");

    // Stays null for Nothing, which is announced as a failed raycast. NoLevel uses the home slot
    // instead: something is hit, but it has no level to compare, so the merge fails with the other
    // event.
    Entity* under = nullptr;
    switch (c.target) {
        case Target::Nothing:
            break;
        case Target::NoLevel:
            under = &home->GetEntity();
            break;
        case Target::Itself:
            under = dropped.entity;
            break;
        default:
            under = twin.entity;
            break;
    }
    // The release has to come first. DoAction takes no argument and is never told about the twin,
    // so the draggable is its only way to learn what lay under the pointer.
    PointerEventData up = EventOver(under);
    dropped.draggable->OnPointerUp(up);
    merge->DoAction();

    EXPECT_EQ(trace, c.announced);
    const bool merged = c.target == Target::Equal;
    // OtherLevel expects 3 because the twin began there and is untouched; Equal expects 3 because
    // 2 went up by one; the other rows keep 2.
    EXPECT_EQ(twin.merge->level, c.target == Target::OtherLevel ? 3 : merged ? 3 : 2);
    EXPECT_EQ(home->IsEmpty(), merged);
    // The link is cut from both sides: the slot no longer holds the item and the item no longer
    // names the slot.
    EXPECT_EQ(dropped.placeable->placeholderAttribute.IsSet(), !merged);
    EXPECT_EQ(twinSlot->placeableAttribute.TryGet(), twin.placeable);  // the twin stays
    // Taken before the frame, since the raw pointer can't be used to ask about an entity that the
    // frame may destroy.
    Ref<Entity> droppedRef(dropped.entity);
    Frames(1);
    EXPECT_EQ(droppedRef.Alive(), !merged);  // the dropped one is gone at the frame's end
}

// The Equal row fixes the order: the old slot is cleared, then the twin's level changes and
// increases, and success comes last, so a success listener already sees the new level. "twin slot
// clear" and "dropped change" appear in no row, as neither may happen.
INSTANTIATE_TEST_SUITE_P(
    Drops, TryToMergeTest,
    ::testing::Values(DropMergeCase{"Nothing", Target::Nothing, {"raycast failed"}},
                      DropMergeCase{"NoLevel", Target::NoLevel, {"failed"}},
                      DropMergeCase{"Itself", Target::Itself, {"failed"}},
                      DropMergeCase{"EqualInactive", Target::EqualInactive, {"failed"}},
                      DropMergeCase{"SelfInactive", Target::SelfInactive, {"failed"}},
                      DropMergeCase{"OtherLevel", Target::OtherLevel, {"failed"}},
                      DropMergeCase{"Equal",
                                    Target::Equal,
                                    {"home clear", "twin change", "twin increase", "success"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing is seated here, so the placeable names no slot. The merge must skip the clearing step
// and still raise the twin from 4 to 5.
TEST_F(MergeTest, AnItemOnNoSlotStillMerges) {
    Item dropped = MakeItem("Dropped", {0, 0, 0}, 4);
    Item twin = MakeItem("Twin", {3, 0, 0}, 4);
    auto* merge = Make("Actions")->AddComponent<TryToMerge>();
    merge->draggableAttribute = Ref<DraggableAttribute>(dropped.draggable);
    merge->mergeAttribute = Ref<MergeAttribute>(dropped.merge);
    merge->placeableAttribute = Ref<PlaceableAttribute>(dropped.placeable);
    PointerEventData up = EventOver(twin.entity);
    dropped.draggable->OnPointerUp(up);
    merge->DoAction();
    EXPECT_EQ(twin.merge->level, 5);
    // No frame has run since the merge, so the entity still exists and can be asked directly.
    EXPECT_TRUE(dropped.entity->IsDestroyPending());
}

// Contacts given as records: the other party is what the record names.
class CollisionMergeTest : public MergeTest {
  protected:
    // Borrowed pointers into one entity. They are valid only while it lives, so a test that
    // expects a removal keeps a Ref to the entity.
    struct Ball {
        Entity* entity;
        MergeAttribute* merge;
        CollidableAttribute* collidable;
    };
    // `collidableActive` picks the role: true for the ball that handles contacts, false for the
    // one that is resting. The level is written straight to the field, which needs no announcement
    // as nobody listens yet.
    Ball MakeBall(const std::string& name, int level, bool collidableActive) {
        Entity* e = Make(name);
        e->AddComponent<SphereCollider>();
        auto* merge = e->AddComponent<MergeAttribute>();
        merge->level = level;
        auto* collidable = e->AddComponent<CollidableAttribute>();
        collidable->active = collidableActive;
        return Ball{e, merge, collidable};
    }
    // Fills in the other entity alone; the remaining fields keep their defaults, so the actions
    // under test must manage with just that.
    static Collision With(Entity* other) {
        Collision c;
        c.entity = Ref<Entity>(other);
        return c;
    }
    ResolveCollision* MakeResolver(const Ball& self) {
        auto* resolve = self.entity->AddComponent<ResolveCollision>();
        resolve->mergeAttribute = Ref<MergeAttribute>(self.merge);
        resolve->collidableAttribute = Ref<CollidableAttribute>(self.collidable);
        Note(resolve->onCollideWithSameMergeLevel, "same");
        Note(resolve->onCollideWithOtherMergeLevel, "other");
        Note(resolve->onAction, "action");
        return resolve;
    }
};

// `otherLevel` has no effect when `otherHasLevel` is false, nor `otherCollidableActive` when
// `otherHasCollidable` is false.
struct ResolveCase {
    const char* name;
    int otherLevel;
    bool otherHasCollidable, otherCollidableActive, otherHasLevel;
    const char* announced;  // nullptr: nothing but onAction
};

class ResolveCollisionTest : public CollisionMergeTest,
                             public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(ResolveCollisionTest, OnlyAnInactiveCollidableWithALevelIsResolved) {
    const ResolveCase& c = GetParam();
    Ball self = MakeBall("Self", 2, true);
    ResolveCollision* resolve = MakeResolver(self);
    Entity* other = Make("Other");
    other->AddComponent<SphereCollider>();
    if (c.otherHasLevel)
        other->AddComponent<MergeAttribute>()->level = c.otherLevel;
    if (c.otherHasCollidable)
        other->AddComponent<CollidableAttribute>()->active = c.otherCollidableActive;

    resolve->DoAction(With(other));

    // "action" comes last in each case, even when nothing was resolved, so onAction tells that the
    // action ran and not that it found a match.
    if (c.announced)
        EXPECT_THAT(trace, ElementsAre(c.announced, "action"));
    else
        EXPECT_THAT(trace, ElementsAre("action"));
}

// The three rows with nullptr all carry level 2, the same as Self, so a difference in level can't
// be what stops them.
INSTANTIATE_TEST_SUITE_P(
    Contacts, ResolveCollisionTest,
    ::testing::Values(ResolveCase{"SameLevel", 2, true, false, true, "same"},
                      ResolveCase{"OtherLevel", 3, true, false, true, "other"},
                      ResolveCase{"OtherCollidableActive", 2, true, true, true, nullptr},
                      ResolveCase{"NoCollidable", 2, false, false, true, nullptr},
                      ResolveCase{"NoLevel", 2, true, false, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollisionMergeTest, ResolvingBeforeAnyContactDoesNothing) {
    Ball self = MakeBall("Self", 2, true);
    ResolveCollision* resolve = MakeResolver(self);
    // The overload without a contact: with no other party to compare, only onAction may fire.
    resolve->DoAction();
    EXPECT_THAT(trace, ElementsAre("action"));
}

TEST_F(CollisionMergeTest, MergeOnCollisionRaisesThisItemAndRemovesTheOther) {
    Ball self = MakeBall("Self", 2, true);
    // Self goes from 2 to 3 whatever the other's level is. Matching levels is the job of
    // ResolveCollision, which is expected to run first.
    Ball other = MakeBall("Other", 7, false);  // levels are not compared here
    auto* merge = self.entity->AddComponent<MergeOnCollision>();
    merge->collidableAttribute = Ref<CollidableAttribute>(self.collidable);
    merge->mergeAttribute = Ref<MergeAttribute>(self.merge);
    Note(self.merge->onLevelChange, "change");
    Note(self.merge->onLevelIncrease, "increase");

    merge->DoAction();  // no contact yet
    EXPECT_EQ(self.merge->level, 2);

    Entity* plain = Make("Wall");
    self.collidable->SetCollision(With(plain));
    merge->DoAction();  // the wall has no level
    EXPECT_EQ(self.merge->level, 2);
    EXPECT_FALSE(plain->IsDestroyPending());

    self.collidable->SetCollision(With(other.entity));
    merge->DoAction();
    EXPECT_EQ(self.merge->level, 3);
    // The listeners were in place for the two earlier calls as well, so this also shows that those
    // calls announced nothing.
    EXPECT_THAT(trace, ElementsAre("change", "increase"));
    Ref<Entity> otherRef(other.entity);
    Frames(1);
    EXPECT_FALSE(otherRef.Alive());
}

TEST_F(CollisionMergeTest, AnItemAlreadyMergedAwayIsNotMergedTwice) {
    // Two falling items touch the same resting one in one step.
    Ball first = MakeBall("First", 1, true);
    Ball second = MakeBall("Second", 1, true);
    Ball resting = MakeBall("Resting", 1, false);
    auto wire = [&](const Ball& b) {
        auto* resolve = b.entity->AddComponent<ResolveCollision>();
        resolve->mergeAttribute = Ref<MergeAttribute>(b.merge);
        auto* merge = b.entity->AddComponent<MergeOnCollision>();
        merge->collidableAttribute = Ref<CollidableAttribute>(b.collidable);
        merge->mergeAttribute = Ref<MergeAttribute>(b.merge);
        // `merge` is captured by value because the listener runs after this lambda has returned; a
        // reference to the local would dangle by then.
        resolve->onCollideWithSameMergeLevel.AddListener([merge] { merge->DoAction(); });
        return resolve;
    };
    ResolveCollision* a = wire(first);
    ResolveCollision* b = wire(second);
    // The contact is given twice: ResolveCollision takes it as an argument, while MergeOnCollision
    // reads it from the collidable, so it must be stored there before DoAction runs.
    first.collidable->SetCollision(With(resting.entity));
    second.collidable->SetCollision(With(resting.entity));
    a->DoAction(With(resting.entity));
    b->DoAction(With(resting.entity));
    // No frame runs between the two calls, so the resting ball still exists, pending removal, when
    // the second one asks for it. One merge gives 2 + 1 = 3; counting the ball twice would give 2
    // + 2 = 4.
    EXPECT_EQ(first.merge->level + second.merge->level, 3);
}

TEST_F(CollisionMergeTest, TwoItemsMeetingThroughThePhysicsMerge) {
    // The falling ball reports contacts; the resting one's collidable is off.
    Ball falling = MakeBall("Falling", 3, true);
    Ball resting = MakeBall("Resting", 3, false);
    falling.entity->GetTransform().SetPosition({0, 3, 0});
    resting.entity->GetTransform().SetPosition({0, 0.5f, 0});
    // Kinematic, so it hangs at its height instead of falling away. MakeBall doesn't add the
    // Rigidbody by name; it comes along with what is added there.
    resting.entity->GetComponent<Rigidbody>()->isKinematic = true;
    auto* resolve = falling.entity->AddComponent<ResolveCollision>();
    resolve->mergeAttribute = Ref<MergeAttribute>(falling.merge);
    auto* merge = falling.entity->AddComponent<MergeOnCollision>();
    merge->collidableAttribute = Ref<CollidableAttribute>(falling.collidable);
    merge->mergeAttribute = Ref<MergeAttribute>(falling.merge);
    std::string error;
    // The contact event passes its Collision on to the resolver, whose own event then calls the
    // merge without one. Nothing here calls SetCollision, so the collidable must have stored the
    // contact by the time its listeners run.
    ASSERT_TRUE(falling.collidable->onCollisionEnter.AddWiredListener(
        resolve, "DoAction", ListenerArgument::Event, {}, &error))
        << error;
    ASSERT_TRUE(resolve->onCollideWithSameMergeLevel.AddWiredListener(
        merge, "DoAction", ListenerArgument::None, {}, &error))
        << error;
    Ref<Entity> restingRef(resting.entity);

    // Allows at most 100 steps of 0.02 s, two seconds in all, and stops as soon as the resting
    // ball is gone.
    for (int i = 0; i < 100 && restingRef.Alive(); ++i)
        Frames(1, 0.02f);

    EXPECT_FALSE(restingRef.Alive());
    EXPECT_EQ(falling.merge->level, 4);
}

// The action only announces the overflow with the pushed item and the slot. It moves nothing, so
// the sitter keeps its place at the end.
TEST_F(CollisionMergeTest, OverflowPassesThePushedItemToThisItemsSlot) {
    Item sitter = MakeItem("Sitter", {0, 0, 0});
    PlaceholderAttribute* slot = MakeSlot("Slot", {0, 0, 0});
    Seat(sitter, slot);
    auto* collidable = sitter.entity->AddComponent<CollidableAttribute>();
    auto* overflow = sitter.entity->AddComponent<OverflowOnCollision>();
    overflow->collidableAttribute = Ref<CollidableAttribute>(collidable);
    overflow->placeableAttribute = Ref<PlaceableAttribute>(sitter.placeable);
    std::vector<std::pair<Object*, Object*>> passed;
    slot->onOverflow.AddListener(
        [&](const Ref<PlaceableAttribute>& item, const Ref<PlaceholderAttribute>& s) {
            passed.emplace_back(item.TryGet(), s.TryGet());
        });

    // A wall can't be placed on a slot, so there is no item to pass on and the event stays silent.
    collidable->SetCollision(With(Make("Wall")));
    overflow->DoAction();
    EXPECT_THAT(passed, IsEmpty());

    Item pushed = MakeItem("Pushed", {1, 0, 0});
    collidable->SetCollision(With(pushed.entity));
    overflow->DoAction();
    ASSERT_EQ(passed.size(), 1u);
    EXPECT_EQ(passed[0].first, pushed.placeable);
    EXPECT_EQ(passed[0].second, slot);
    EXPECT_EQ(slot->placeableAttribute.TryGet(), sitter.placeable);
}

TEST_F(MergeTest, RandomLevelsCoverTheRangeWithBothEnds) {
    auto* merge = Make()->AddComponent<MergeAttribute>();
    auto* random = Make("Actions")->AddComponent<SetRandomValueToMergeLevel>();
    random->mergeAttribute = Ref<MergeAttribute>(merge);
    EXPECT_EQ(random->randomRange, Vector2Int(1, 3));
    int changes = 0;
    merge->onLevelChange.AddListener([&] { ++changes; });
    std::set<int> seen;
    // With three levels drawn evenly, the chance that 200 draws miss one is about 3 * (2/3)^200,
    // which is practically zero, so the check on the set needs no fixed seed.
    for (int i = 0; i < 200; ++i) {
        random->DoAction();
        seen.insert(merge->level);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    // Many draws repeat the level before them, yet each one is announced.
    EXPECT_EQ(changes, 200);

    // A range whose ends are equal is valid and yields that one value; with an exclusive upper end
    // it would be empty.
    random->randomRange = {4, 4};
    for (int i = 0; i < 20; ++i) {
        random->DoAction();
        EXPECT_EQ(merge->level, 4);
    }
}

struct ColorCase {
    int level;
    float hue;
    float brightness;
};

class LevelColorTest : public MergeTest, public ::testing::WithParamInterface<ColorCase> {};

// The hues in the table follow 0.39 * level with the whole part dropped: level 3 gives 1.17, so
// 0.17, and level 5 gives 1.95, so 0.95. Brightness is 1 through level 9 and 0 for levels 10 and
// 23.
TEST_P(LevelColorTest, HueStepsByLevelAndLevelTenIsBlack) {
    const ColorCase& c = GetParam();
    Entity* e = Make("Item");
    auto* renderer = e->AddComponent<MeshRenderer>();
    // The test keeps ownership and the renderer gets a plain pointer, so `owned` has to stay in
    // scope while the material is in use.
    auto owned = std::make_unique<Material>("Lit");
    Material* shared = owned.get();
    // A grey with half alpha: it differs from each expected colour, and an alpha reset to 1 would
    // show.
    shared->SetMainColor(Color{0.2f, 0.2f, 0.2f, 0.5f});
    renderer->SetSharedMaterial(shared);
    auto* merge = e->AddComponent<MergeAttribute>();
    merge->level = c.level;
    auto* paint = e->AddComponent<SetItemColorFromMergeLevel>();
    paint->mergeAttribute = Ref<MergeAttribute>(merge);
    paint->meshRenderer = Ref<MeshRenderer>(renderer);

    paint->DoAction();

    const Color got = renderer->SharedMaterial()->MainColor();
    Color expected = HSVToRGB(c.hue, 1.0f, c.brightness);
    EXPECT_NEAR(got.r, expected.r, 1e-4f);
    EXPECT_NEAR(got.g, expected.g, 1e-4f);
    EXPECT_NEAR(got.b, expected.b, 1e-4f);
    EXPECT_EQ(got.a, 0.5f);                         // the alpha is kept
    EXPECT_NE(renderer->SharedMaterial(), shared);  // the item's own instance
    EXPECT_EQ(shared->MainColor(), (Color{0.2f, 0.2f, 0.2f, 0.5f}));
    float h, s, v;
    RGBToHSV(got, h, s, v);
    EXPECT_NEAR(v, c.brightness, 1e-5f);
    // Black has no hue to recover, since zero brightness makes all three channels 0, so the hue is
    // compared only for the bright levels.
    if (c.brightness > 0) {
        EXPECT_NEAR(h, c.hue, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelColorTest,
                         ::testing::Values(ColorCase{1, 0.39f, 1}, ColorCase{2, 0.78f, 1},
                                           ColorCase{3, 0.17f, 1}, ColorCase{4, 0.56f, 1},
                                           ColorCase{5, 0.95f, 1}, ColorCase{8, 0.12f, 1},
                                           ColorCase{9, 0.51f, 1}, ColorCase{10, 0.90f, 0},
                                           ColorCase{23, 0.97f, 0}));

}  // namespace
}  // namespace ck::drag_merge::test
