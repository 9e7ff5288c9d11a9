// The rocket factory and flight: the bridge from a drawing, the types by place, stacking,
// flipping, building on the previous rocket, and the burn with its undock schedule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "games/rocket/builder/rocket.hpp"
#include "games/rocket/builder/rocket_factory.hpp"
#include "games/rocket/builder/rocket_fly_burn_rate_segments.hpp"
#include "tests/games/rocket/rocket_fixture.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::rocket::test {
namespace {

using namespace builder;
using Type = builder::RocketSegmentType;

// Checks how a drawing becomes a stacked rocket and how that rocket burns away. The fixture fills
// a repository with one template for each segment type, and its bridge passes the wrapped model to
// the factory through a listener, so a drawing has to be wrapped before the factory can build from
// it. The model's record list is shared between bridge, factory and rocket, which lets a test edit
// it or watch it shrink from any of them. The flight fixture adds a launch, a frame loop and times
// measured from that launch.
std::string Letters(const RocketDataModel& model) {
    std::string out;
    for (const auto& s : model.Segments()) {
        // T stands for the thin part and L for the tail. Records run bottom to top, so "LWXTH"
        // reads from the tail up to the head.
        switch (s.prefabDataModel->segmentType) {
            case Type::Tail:
                out += 'L';
                break;
            case Type::Wide:
                out += 'W';
                break;
            case Type::TransitionToWide:
                out += 'X';
                break;
            case Type::Thin:
                out += 'T';
                break;
            case Type::Head:
                out += 'H';
                break;
        }
    }
    return out;
}

class FactoryTest : public RocketTest {
  protected:
    void SetUp() override {
        RocketTest::SetUp();
        // The five heights all differ, so a segment resting on the wrong neighbour shows up as a
        // wrong position.
        Add(Type::Tail, 1.0f);
        Add(Type::Wide, 1.5f);
        Add(Type::TransitionToWide, 0.5f);
        Add(Type::Thin, 0.8f);
        Add(Type::Head, 1.2f);
        rocketTemplate = Template("Rocket");
        rocketTemplate->AddComponent<Rocket>();
        auto* body = rocketTemplate->AddComponent<Rigidbody>();
        // The body is held still until launch; the flight test checks that this flag is off
        // afterwards.
        body->isKinematic = true;
        body->useGravity = false;
        flightTemplate = rocketTemplate->AddComponent<RocketFlyBurnRateSegments>();

        placeholder = Make("Placeholder");
        // Kept off the origin so that a rocket starting at the world origin fails the position
        // checks.
        placeholder->GetTransform().SetPosition({2, 1, 0});
        factory = Make("Factory")->AddComponent<RocketFactory>();
        factory->rocketSegmentsPrefabRepository = &repository;
        factory->rocketPrefab = rocketTemplate;
        factory->rocketPlaceholder = placeholder;
        factory->onBuild.AddListener([this](const Ref<Entity>& e) { built.push_back(e); });
        bridge = Make("Bridge")->AddComponent<DrawpadRepositoryToRocketBuilderInput>();
        // This listener is the only link from the bridge to the factory; without it Build would
        // have no model to work from.
        bridge->onWrap.AddListener(
            [this](const RocketDataModel& m) { factory->SetRocketDataModel(m); });
        Frames(1);
    }
    void Add(Type type, float height) {
        // The name takes the size before the push, so numbering starts at 0.
        Entity* segment = Template("Segment " + std::to_string(repository.data.size()));
        segment->AddComponent<BoxCollider>()->size = {1, height, 1};
        repository.data.push_back({"entry", segment, type, height});
    }
    // A drawing of n segments, wrapped and built.
    Entity* Build(int n) {
        // With n = 0 an empty drawing is still wrapped, which sets a model with no records.
        auto drawing = std::make_shared<drawpad::DrawPadSegmentList>();
        for (int i = 0; i < n; ++i)
            drawing->push_back(std::make_shared<drawpad::DrawPadSegmentModel>());
        bridge->Wrap(drawing);
        factory->Build();
        // Hands back the rocket the factory holds now, or null when it holds none, so an earlier
        // rocket can only be told from a new one by comparing pointers.
        return factory->GetCurrentRocket().TryGet();
    }
    // Needs a built rocket, as nothing here checks for null. The model comes back by value but
    // refers to the same records, so changes made through it reach the rocket.
    RocketDataModel Model() const {
        return factory->GetCurrentRocket()->GetComponent<Rocket>()->GetDataModel();
    }

    RocketSegmentPrefabRepository repository;
    Entity* rocketTemplate = nullptr;
    // Set its values before Build: the rocket is made from this template, and the tests then
    // launch the rocket's own component.
    RocketFlyBurnRateSegments* flightTemplate = nullptr;
    Entity* placeholder = nullptr;
    RocketFactory* factory = nullptr;
    DrawpadRepositoryToRocketBuilderInput* bridge = nullptr;
    // Gets one entry for each onBuild event, so it stays empty when nothing was built.
    std::vector<Ref<Entity>> built;
};

struct TypesCase {
    int n;
    const char* types;
};
class FactoryTypesTest : public FactoryTest, public ::testing::WithParamInterface<TypesCase> {};

// The letters are read from the built rocket's model, so the whole path from drawing to rocket is
// covered.
TEST_P(FactoryTypesTest, TypesFollowThePlaceWithIntegerHalving) {
    ASSERT_NE(Build(GetParam().n), nullptr);
    EXPECT_EQ(Letters(Model()), GetParam().types);
}

// Below five there is no tail or wide part, and a single segment is thin, not a head. From six up
// the X sits at index n / 2 - 1: 7 gives 2, 11 gives 4 and 20 gives 9. Five would give 1, yet its
// X is at 2, which leaves room for one wide part.
INSTANTIATE_TEST_SUITE_P(ByCount, FactoryTypesTest,
                         ::testing::Values(TypesCase{1, "T"}, TypesCase{2, "TH"},
                                           TypesCase{4, "TTTH"}, TypesCase{5, "LWXTH"},
                                           TypesCase{6, "LWXTTH"}, TypesCase{7, "LWXTTTH"},
                                           TypesCase{8, "LWWXTTTH"}, TypesCase{11, "LWWWXTTTTTH"},
                                           TypesCase{20, "LWWWWWWWWXTTTTTTTTTH"}));

TEST_F(FactoryTest, ADrawingOfSixBuildsAStackUpFromThePlaceholder) {
    Entity* rocket = Build(6);
    ASSERT_NE(rocket, nullptr);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].Get(), rocket);
    EXPECT_EQ(rocket->GetTransform().Parent(), &placeholder->GetTransform());
    const RocketDataModel model = Model();
    EXPECT_TRUE(model.SameListAs(bridge->LastModel())) << "one list, shared";
    EXPECT_TRUE(model.SameListAs(factory->GetRocketDataModel()));
    EXPECT_EQ(Letters(model), "LWXTTH");
    // Tail 1, wide 1.5, cone 0.5, thin 0.8, thin 0.8, head.
    const float ys[] = {0, 1, 2.5f, 3, 3.8f, 4.6f};
    // Each offset is the sum of the heights below it, added to the placeholder's y of 1, so the
    // head sits at 1 + 4.6 = 5.6. The head's own height never counts because nothing rests on it.
    for (int i = 0; i < 6; ++i) {
        const RocketSegmentDataModel& s = model.Segments()[static_cast<std::size_t>(i)];
        ASSERT_TRUE(s.instance);
        EXPECT_EQ(s.instance->GetTransform().Parent(), &rocket->GetTransform());
        EXPECT_VEC_NEAR(s.instance->GetTransform().Position(), Vector3(2, 1 + ys[i], 0), 1e-4f);
    }
}

TEST_F(FactoryTest, AnEmptyOrUnsetModelBuildsNothing) {
    // Must come first, while no model has been set; the next line wraps an empty one.
    factory->Build();
    EXPECT_EQ(Build(0), nullptr);
    EXPECT_TRUE(built.empty());
}

TEST_F(FactoryTest, RotatedRecordsStackAlongTheirUpAxes) {
    auto drawing = std::make_shared<drawpad::DrawPadSegmentList>(2);
    bridge->Wrap(drawing);
    // Edited between Wrap, which supplies the records, and Build, which reads their rotation.
    factory->GetRocketDataModel().Segments()[0].rotation = -90.0f;  // up turns to +x
    factory->Build();
    const auto& segments = Model().Segments();
    // Two segments are a thin one and a head. The thin one is 0.8 high and lies along +x, so the
    // head moves from x = 2 to 2.8 while y stays 1.
    EXPECT_VEC_NEAR(segments[1].instance->GetTransform().Position(), Vector3(2.8f, 1, 0), 1e-4f);
    EXPECT_VEC_NEAR(segments[0].instance->GetTransform().Up(), Vector3(1, 0, 0), 1e-5f);
}

TEST_F(FactoryTest, FlippedSegmentsFaceTheOtherWayAtTheSamePoints) {
    factory->flipSegmentsByYAxis = true;
    Build(5);
    const auto& segments = Model().Segments();
    // The head of five rests on 1 + 1.5 + 0.5 + 0.8 = 3.8, the same as without the flip.
    EXPECT_VEC_NEAR(segments[4].instance->GetTransform().Position(), Vector3(2, 1 + 3.8f, 0),
                    1e-4f);
    for (const auto& s : segments)
        EXPECT_VEC_NEAR(s.instance->GetTransform().Forward(), Vector3(0, 0, -1), 1e-5f);
}

TEST_F(FactoryTest, ANewRocketCanStandOnThePreviousOnesTopWhichIsThenRemoved) {
    factory->setStartPositionOnPreviousRocket = true;
    factory->destroyPreviousWhenBuildNew = true;
    Entity* first = Build(5);
    // Read before the second build, after which Model() refers to the new rocket. This is the
    // origin of the head, (2, 4.8, 0), not its upper end.
    const Vector3 top = Model().Segments().back().instance->GetTransform().Position();
    // A Ref turns false once its entity is gone, whereas the raw pointer could not be tested after
    // that.
    const Ref<Entity> old(first);
    Entity* second = Build(2);
    ASSERT_NE(second, first);
    EXPECT_VEC_NEAR(second->GetTransform().Position(), top, 1e-4f);
    EXPECT_VEC_NEAR(Model().Segments()[0].instance->GetTransform().Position(), top, 1e-4f);
    // Removal is deferred: right after the build the old rocket can still be reached, and it is
    // gone one frame later.
    EXPECT_TRUE(old->IsDestroyPending());
    Frames(1);
    EXPECT_FALSE(old);

    // Without the flags the old rocket stays and the new one starts at the placeholder.
    factory->setStartPositionOnPreviousRocket = false;
    factory->destroyPreviousWhenBuildNew = false;
    const Ref<Entity> kept(second);
    Entity* third = Build(3);
    // A removal would need this frame to take effect, so the check on kept means something only
    // after it.
    Frames(1);
    EXPECT_TRUE(kept);
    EXPECT_VEC_NEAR(third->GetTransform().Position(), Vector3(2, 1, 0), 1e-4f);
}

TEST_F(FactoryTest, APreviousRocketWithNoRecordsLeftLeavesThePlaceholderAsTheStart) {
    factory->setStartPositionOnPreviousRocket = true;
    Build(3);
    // Empties the shared list but leaves the rocket entity in place, so there is a previous rocket
    // without a top segment to start from.
    Model().Segments().clear();
    Entity* next = Build(2);
    EXPECT_VEC_NEAR(next->GetTransform().Position(), Vector3(2, 1, 0), 1e-4f);
}

class FlightTest : public FactoryTest {
  protected:
    void Launch(Entity* rocket) {
        auto* flight = rocket->GetComponent<RocketFlyBurnRateSegments>();
        // Added before the launch so that an end on the very first tick is not missed. Launching
        // the same rocket twice would add a second listener and record each end twice.
        flight->onBurnAllSegments.AddListener(
            [this] { burnt.push_back(Time::TimeSinceStart() - launchedAt); });
        launchedAt = Time::TimeSinceStart();
        flight->Launch();
    }
    // Runs 50 frames a second (one physics tick each) until `seconds` after the launch;
    // returns the times since launch at which the record count dropped.
    std::vector<double> RunTo(double seconds) {
        std::vector<double> drops;
        // Counting starts afresh on each call, and two records lost within one frame give a single
        // entry.
        int count = Model().Count();
        // The small margin stops rounding from adding a frame. Times move in steps of 0.02, so a
        // request for 0.31 ends at 0.32.
        while (Time::TimeSinceStart() < launchedAt + seconds - 1e-9) {
            Frames(1, 0.02f);
            if (Model().Count() != count) {
                count = Model().Count();
                drops.push_back(Time::TimeSinceStart() - launchedAt);
            }
        }
        return drops;
    }
    std::vector<double> Fly(Entity* rocket, double seconds) {
        Launch(rocket);
        return RunTo(seconds);
    }
    double launchedAt = 0;
    std::vector<double> burnt;
};

TEST_F(FlightTest, FiveSegmentsDropEveryIntervalThenTheBurnEnds) {
    Entity* rocket = Build(5);
    // Collected before the flight, because the records leave the list as their segments drop.
    std::vector<Ref<Entity>> clones;
    for (const auto& s : Model().Segments())
        clones.emplace_back(s.instance);
    const std::vector<double> drops = Fly(rocket, 2.0);
    ASSERT_EQ(drops.size(), 5u);
    // Drops are due at 0.3, 0.6 and so on up to 1.5; the tolerance is one 0.02 frame plus
    // rounding.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(drops[static_cast<std::size_t>(i)], 0.3 * (i + 1), 0.021) << i;
    for (const auto& c : clones)
        EXPECT_FALSE(c) << "every segment went, bottom first";
    ASSERT_EQ(burnt.size(), 1u) << "raised once";
    // The end comes with the last drop or at most two ticks after it.
    EXPECT_GT(burnt[0], drops.back() - 1e-9);
    EXPECT_LT(burnt[0], drops.back() + 0.041);
    EXPECT_FALSE(rocket->GetComponent<RocketFlyBurnRateSegments>()->CanMove());
    EXPECT_FALSE(rocket->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_EQ(factory->GetRocketDataModel().Count(), 0) << "the factory's model shrank too";
}

TEST_F(FlightTest, ThrustPushesAlongTheBottomSegmentWhileItBurns) {
    flightTemplate->engineForce = 50;
    // Without turbulence the push is straight up, which the check on x relies on.
    flightTemplate->turbulentForce = 0;
    flightTemplate->notBurningSegmentsAmount = 2;
    Entity* rocket = Build(5);
    auto* body = rocket->GetComponent<Rigidbody>();
    // Stops short of the first drop at 0.3, so all five segments are still on.
    Fly(rocket, 0.25);
    EXPECT_GT(body->Velocity().y, 0.5f);
    EXPECT_NEAR(body->Velocity().x, 0.0f, 1e-3f);
    // By 1.5 all five would have dropped; keeping two ends the burn after the third.
    RunTo(1.5);
    EXPECT_EQ(Model().Count(), 2) << "two stay on";
    ASSERT_EQ(burnt.size(), 1u);
}

TEST_F(FlightTest, ARocketWithExactlyTheKeptCountOnlyAnnouncesTheEnd) {
    // Three kept out of three leaves nothing to burn, so the end comes at once and no thrust is
    // applied.
    flightTemplate->notBurningSegmentsAmount = 3;
    Entity* rocket = Build(3);
    auto* body = rocket->GetComponent<Rigidbody>();
    const std::vector<double> drops = Fly(rocket, 1.0);
    EXPECT_TRUE(drops.empty());
    ASSERT_EQ(burnt.size(), 1u);
    EXPECT_LE(burnt[0], 0.02 + 1e-6) << "on the first physics tick";
    EXPECT_VEC_NEAR(body->Velocity(), Vector3(0.0f), 1e-6f);
}

TEST_F(FlightTest, UndockedSegmentsLeaveTheirEffectBehindInTheWorld) {
    Entity* effect = Template("Smoke");
    flightTemplate->destroySegmentPrefab = effect;
    Entity* rocket = Build(2);
    const Vector3 bottom = Model().Segments()[0].instance->GetTransform().Position();
    // Long enough for the first drop at 0.3 but not for the second at 0.6.
    Fly(rocket, 0.31);
    // The effect is a sibling of the rocket, not its child, so it does not travel along with it.
    ASSERT_EQ(placeholder->GetTransform().ChildCount(), 2) << "the rocket and the effect";
    Transform* smoke = placeholder->GetTransform().GetChild(1);
    EXPECT_EQ(smoke->GetEntity().GetName(), "Smoke(Clone)");
    EXPECT_NEAR(smoke->Position().y, bottom.y, 0.5f);
}

}  // namespace
}  // namespace ck::rocket::test
