// The rocket segment store: the auto-fill by place, the stacking of clones, the attribute's
// requests and the six actions, save and load.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/math/rotation.hpp"
#include "engine/storage/data_folder.hpp"
#include "games/rocket/segment_store/rocket_builder_service.hpp"
#include "games/rocket/segment_store/rocket_segment_actions.hpp"
#include "tests/games/rocket/rocket_fixture.hpp"
#include "tests/support/math_expect.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::rocket::test {
namespace {

using namespace segment_store;
using Type = segment_store::RocketSegmentType;

// Turns a list into one letter per record, first record first, so that whole rockets compare as
// strings. The transition is X because T stands for the thin body, and the tail is L for the same
// reason. Five records filled by place read "LWXTH".
std::string Letters(const RocketSegmentList& segments) {
    std::string out;
    for (const auto& s : segments) {
        switch (s->segmentType) {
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

// Gives each test a filled catalogue and a rocket that draws from it. The rocket starts with no
// segments and no store, which the tests of refused requests depend on.
class SegmentStoreTest : public RocketTest {
  protected:
    // The base set-up seeds the random generator before anything is drawn, so the choice between
    // the two thin templates repeats from run to run.
    void SetUp() override {
        RocketTest::SetUp();
        catalogue.SetName("Catalogue");
        // Two templates of the thin body, one of every other type; heights tell them apart.
        Add(Type::Tail, "Tail", 1.0f);
        // The order of these calls is part of the fixture: the stacking test picks templates by
        // index, with 0 the tail, 1 the wide body and 5 the nose.
        Add(Type::Wide, "Wide", 1.5f);
        Add(Type::TransitionToWide, "Cone", 0.5f);
        Add(Type::Thin, "Thin A", 0.8f);
        Add(Type::Thin, "Thin B", 0.9f);
        Add(Type::Head, "Nose", 1.2f);
        rocket = Make("Rocket")->AddComponent<RocketAttribute>();
        rocket->rocketSegmentsDataSet = &catalogue;
    }
    // The template entity lives in the template scene, so adding a record puts nothing under the
    // rocket; a clone appears there once a test asks for one.
    void Add(Type type, const std::string& name, float height) {
        auto record = std::make_shared<RocketSegmentModel>();
        record->segmentType = type;
        record->segmentPrefab = Template(name);
        record->height = height;
        catalogue.Data()->push_back(record);
    }
    // Makes n separate records with default fields. They have no template yet, so a test fills
    // them or sets the templates by hand before it clones them.
    static RocketSegmentListPtr Records(int n) {
        auto list = std::make_shared<RocketSegmentList>();
        for (int i = 0; i < n; ++i)
            list->push_back(std::make_shared<RocketSegmentModel>());
        return list;
    }
    // Puts the action on an entity of its own, links it to the rocket and counts its
    // announcements. The counter is shared by all actions made here, so two actions that each run
    // once leave it at 2.
    template <class A>
    A* MakeAction() {
        auto* a = Make("Action")->AddComponent<A>();
        a->rocketAttribute = rocket;
        a->onAction.AddListener([this] { ++announced; });
        return a;
    }

    ScriptableRocketSegmentList catalogue;
    RocketAttribute* rocket = nullptr;
    int announced = 0;
};

// A number of records and the letters expected for them, from the bottom of the rocket to the top.
struct AutoFillCase {
    int n;
    const char* types;
};

class AutoFillTest : public SegmentStoreTest, public ::testing::WithParamInterface<AutoFillCase> {};

// The fill changes the records in place, so the list passed in is also the one read back. The
// types depend on the number of records and not on the random draw, which decides between
// templates of one type.
TEST_P(AutoFillTest, TypesFollowThePlaceInTheRocket) {
    auto segments = Records(GetParam().n);
    RocketBuilderService::AutoFillSegmentsDatasetFields(*segments, catalogue);
    EXPECT_EQ(Letters(*segments), GetParam().types);
}

// Halves round to even for the Wide run: 7 records get two Wide, 11 get four.
INSTANTIATE_TEST_SUITE_P(ByCount, AutoFillTest,
                         ::testing::Values(AutoFillCase{1, "T"}, AutoFillCase{2, "TH"},
                                           AutoFillCase{3, "TTH"}, AutoFillCase{4, "TTTH"},
                                           AutoFillCase{5, "LWXTH"}, AutoFillCase{6, "LWXTTH"},
                                           AutoFillCase{7, "LWWXTTH"}, AutoFillCase{8, "LWWXTTTH"},
                                           AutoFillCase{10, "LWWWXTTTTH"},
                                           AutoFillCase{11, "LWWWWXTTTTH"},
                                           AutoFillCase{20, "LWWWWWWWWXTTTTTTTTTH"}));

// Checks the shape by rule instead of by a fixed string, so it also covers counts without a case
// above, such as 9 or 15. The trace adds the count and the letters to a failure message.
TEST_F(SegmentStoreTest, EveryCountUpToTwentyGivesAValidRocket) {
    for (int n = 1; n <= 20; ++n) {
        auto segments = Records(n);
        RocketBuilderService::AutoFillSegmentsDatasetFields(*segments, catalogue);
        const std::string t = Letters(*segments);
        SCOPED_TRACE(std::to_string(n) + ": " + t);
        // Exactly one head, on top; a thin body under it; below five records no tail,
        // wide or transition; from five on, tail at the bottom, then wide, one transition.
        EXPECT_EQ(t.back(), n == 1 ? 'T' : 'H');
        EXPECT_EQ(std::count(t.begin(), t.end(), 'H'), n == 1 ? 0 : 1);
        if (n < 5) {
            // With fewer than five records there is no room for the full sequence, so the rocket
            // is thin bodies with a head, as in "TTTH" for four.
            EXPECT_EQ(t.find_first_of("LWX"), std::string::npos);
        } else {
            EXPECT_EQ(t[0], 'L');
            EXPECT_EQ(std::count(t.begin(), t.end(), 'L'), 1);
            EXPECT_EQ(std::count(t.begin(), t.end(), 'X'), 1);
            const auto x = t.find('X');
            // The search starts at 1 to step over the tail. In "LWWXTTH" the first letter from
            // there that is not W is at 3, which is also where X stands.
            EXPECT_EQ(t.find_first_not_of('W', 1), x) << "the wide run ends at the transition";
            // The tail is at 0, so a transition at 2 or later means that at least one wide body
            // lies between them.
            EXPECT_GE(x, 2u);
            // From just above the transition, the first letter that is not T has to be the last
            // one, the head. In "LWWXTTH" the search starts at 4 and stops at 6, which is the size
            // 7 less 1.
            EXPECT_EQ(t.find_first_not_of('T', x + 1), t.size() - 1);
        }
        // Every record got a template and height of its own type from the catalogue.
        for (const auto& s : *segments) {
            // A record without a template ends the test at once, as the comparison below would
            // have nothing to match.
            ASSERT_TRUE(s->segmentPrefab);
            // Type, template and height have to agree with one and the same catalogue entry. A
            // record with the template "Thin A" but the height 0.9 of "Thin B" would match
            // neither.
            bool found = false;
            for (const auto& c : *catalogue.Data())
                found |= c->segmentType == s->segmentType && c->segmentPrefab == s->segmentPrefab &&
                         c->height == s->height;
            EXPECT_TRUE(found);
        }
    }
}

// The record's type is the input that picks the template. The catalogue holds a single head, so
// the random draw can give nothing but "Nose" and its height 1.2, while the name and rotation set
// beforehand have to survive.
TEST_F(SegmentStoreTest, SyncCopiesOnlyTheTemplateAndHeight) {
    RocketSegmentModel record;
    record.segmentType = Type::Head;
    record.SetName("keep");
    const Quaternion turn = AngleAxis(30.0f, Vector3(0, 0, 1));
    record.rotation = turn;
    RocketBuilderService::SyncRocketSegmentWithDataSet(record, catalogue);
    EXPECT_EQ(record.segmentPrefab->GetName(), "Nose");
    EXPECT_FLOAT_EQ(record.height, 1.2f);
    EXPECT_EQ(record.Name(), "keep");
    EXPECT_EQ(record.rotation, turn);
}

// Forty draws have to bring up both thin templates and nothing else. The seed set in the fixture
// makes the result repeatable. With no entry of the type asked for there is nothing to draw, and
// the call throws instead of returning null.
TEST_F(SegmentStoreTest, GetRandomOfTypeDrawsAmongThatTypeOnly) {
    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i)
        seen.insert(catalogue.GetRandomOfType(Type::Thin)->segmentPrefab->GetName());
    EXPECT_EQ(seen, (std::set<std::string>{"Thin A", "Thin B"}));
    ScriptableRocketSegmentList empty;
    EXPECT_THROW(empty.GetRandomOfType(Type::Head), IndexOutOfRangeError);
}

// The parent stands at (5, 5, 5) to show that stacking uses world positions counted from the
// origin, not from the parent. Heights are set by hand and differ from the catalogue's, so the
// positions prove that the record's own height counts.
TEST_F(SegmentStoreTest, ClonesStackFromTheOriginByHeightsAndRotations) {
    Entity* parent = Make("Parent");
    parent->GetTransform().SetPosition({5, 5, 5});
    auto segments = Records(3);
    (*segments)[0]->segmentPrefab = catalogue.Data()->at(0)->segmentPrefab;
    (*segments)[0]->height = 2;
    (*segments)[1]->segmentPrefab = catalogue.Data()->at(1)->segmentPrefab;
    (*segments)[1]->height = 3;
    (*segments)[1]->rotation = AngleAxis(-90.0f, Vector3(0, 0, 1));  // its up turns to +x
    (*segments)[2]->segmentPrefab = catalogue.Data()->at(5)->segmentPrefab;
    RocketBuilderService::InstantiateSegmentsPrefab(*segments, &parent->GetTransform());

    EXPECT_VEC_NEAR((*segments)[0]->instance->GetTransform().Position(), Vector3(0, 0, 0), 1e-5f);
    EXPECT_VEC_NEAR((*segments)[1]->instance->GetTransform().Position(), Vector3(0, 2, 0), 1e-5f);
    // The second clone starts at (0, 2, 0) and its up points to +x, so its height of 3 carries the
    // next one sideways: (0, 2, 0) + 3 · (1, 0, 0) = (3, 2, 0).
    EXPECT_VEC_NEAR((*segments)[2]->instance->GetTransform().Position(), Vector3(3, 2, 0), 1e-5f);
    EXPECT_EQ((*segments)[1]->instance->GetTransform().Parent(), &parent->GetTransform());
    EXPECT_VEC_NEAR((*segments)[1]->instance->GetTransform().Up(), Vector3(1, 0, 0), 1e-5f);

    // Cloning again replaces each clone, the old one gone before the new one is made.
    const Ref<Entity> old = (*segments)[0]->instance;
    RocketBuilderService::InstantiateSegmentsPrefab(*segments, &parent->GetTransform());
    EXPECT_FALSE(old);
    // Three children rather than six show that the second round left none of the first clones
    // behind.
    EXPECT_EQ(parent->GetTransform().ChildCount(), 3);
}

// Building needs segments, loading and saving need a linked store, and clearing needs neither. A
// refused request logs a message and raises no event, hence the counts 0, 1, 0, 0 in the order
// build, clear, load, save.
TEST_F(SegmentStoreTest, RequestsCheckTheirPreconditions) {
    int build = 0, clear = 0, load = 0, save = 0;
    rocket->onBuildRequest.AddListener([&] { ++build; });
    rocket->onClearRequest.AddListener([&] { ++clear; });
    rocket->onLoadRequest.AddListener([&] { ++load; });
    rocket->onSaveRequest.AddListener([&] { ++save; });

    rocket->BuildRequest();
    rocket->LoadRequest();
    rocket->SaveRequest();
    rocket->ClearRequest();
    EXPECT_EQ(std::vector<int>({build, clear, load, save}), std::vector<int>({0, 1, 0, 0}));
    EXPECT_EQ(log.Messages(LogLevel::Info), std::vector<std::string>{"Segments are empty"});
    EXPECT_EQ(log.Messages(LogLevel::Error),
              std::vector<std::string>(2, "Segment Store Not Linked to Rocket"));

    ScriptableRocketSegmentList store;
    rocket->segmentsStore = &store;
    rocket->SetSegments(Records(2));
    rocket->BuildRequest();
    rocket->LoadRequest();
    rocket->SaveRequest();
    // Clear stays at 1 because it was not asked for again; the other three now pass their checks.
    EXPECT_EQ(std::vector<int>({build, clear, load, save}), std::vector<int>({1, 1, 1, 1}));
}

// A refused action changes nothing and does not announce itself, so a listener can take the
// announcement as a sign that the work was done.
TEST_F(SegmentStoreTest, GuardedActionsRefuseAnEmptyRocket) {
    auto* fill = MakeAction<AutoFillSegmentsDatasetFields>();
    auto* clone = MakeAction<InstantiateSegmentsPrefab>();
    fill->DoAction();
    clone->DoAction();
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(log.Messages(LogLevel::Info),
              std::vector<std::string>(2, "Rocket Segments are Empty"));

    rocket->SetSegments(Records(5));
    // The fill has to come before the cloning, since fresh records have no template to clone.
    fill->DoAction();
    clone->DoAction();
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(Letters(*rocket->segments), "LWXTH");
    EXPECT_EQ(rocket->GetTransform()->ChildCount(), 5);
    // Stacked from the world origin: tail 1, wide 1.5, cone 0.5, thin 0.8 or 0.9.
    EXPECT_VEC_NEAR(rocket->segments->at(3)->instance->GetTransform().Position(),
                    Vector3(0, 3.0f, 0), 1e-5f);
}

// The list and the clones have separate lives: destroying the clones keeps the records, and
// clearing the list keeps the clones. Code that wants both gone has to run both actions, the
// destroying one first, while the records still lead to the clones.
TEST_F(SegmentStoreTest, ClearingTheListLeavesTheClonesDestroyingKeepsTheReferences) {
    rocket->SetSegments(Records(4));
    MakeAction<AutoFillSegmentsDatasetFields>()->DoAction();
    MakeAction<InstantiateSegmentsPrefab>()->DoAction();
    const Ref<Entity> first = rocket->segments->at(0)->instance;

    auto* destroy = MakeAction<DestroySegmentsInstances>();
    // Holds the list itself, so the records can be examined after the action whatever the rocket
    // then points to. The clones are gone as soon as the action returns, with no frame in between.
    auto keep = rocket->segments;
    destroy->DoAction();
    EXPECT_FALSE(first);
    EXPECT_FALSE(keep->at(0)->instance.Alive());
    EXPECT_EQ(rocket->GetTransform()->ChildCount(), 0);

    MakeAction<InstantiateSegmentsPrefab>()->DoAction();
    MakeAction<ClearSegmentsList>()->DoAction();
    EXPECT_TRUE(rocket->segments->empty());
    EXPECT_EQ(rocket->GetTransform()->ChildCount(), 4) << "the clones stay";
}

// The scratch folder takes the place of the data folder, so the test writes no file among real
// saves. The file's name is the store's name with ".json" added.
TEST_F(SegmentStoreTest, SaveThenLoadBringsTheRocketBackAndSharesTheStoresList) {
    ck::testing::ScratchFolder folder;
    DataFolder::SetOverride(folder.Path());
    ScriptableRocketSegmentList store;
    store.SetName("RocketSegmentsStore");
    rocket->segmentsStore = &store;
    rocket->SetSegments(Records(5));
    MakeAction<AutoFillSegmentsDatasetFields>()->DoAction();
    MakeAction<SaveSegmentsList>()->DoAction();
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "RocketSegmentsStore.json"));

    MakeAction<ClearSegmentsList>()->DoAction();
    // Clearing empties the shared list in place, so the store loses its records as well. The saved
    // file is then the one place that still holds the rocket.
    EXPECT_EQ(store.Data()->size(), 0u) << "a plain store shares the rocket's list";
    // A list of another length and without types goes in first, so the five letters below can only
    // have come from the load.
    rocket->SetSegments(Records(2));
    auto* load = MakeAction<LoadSegmentsList>();
    load->DoAction();
    // The file holds the rocket as it was saved, and the rocket now uses the store's list.
    EXPECT_EQ(Letters(*rocket->segments), "LWXTH");
    EXPECT_EQ(rocket->segments->at(4)->segmentPrefab->GetName(), "Nose");
    // Compares the pointers, not the contents: after a load, a change to the rocket's list is a
    // change to the store's.
    EXPECT_EQ(rocket->segments, store.Data());

    // A failed load keeps the rocket's list.
    std::filesystem::remove(folder.Path() / "RocketSegmentsStore.json");
    auto before = Records(3);
    rocket->SetSegments(before);
    load->DoAction();
    // The same list object is still in use, not an equal copy or an empty one.
    EXPECT_EQ(rocket->segments, before);
    DataFolder::ClearOverride();
}

// With an immutable store the rocket's list and the store's stay separate objects, even after a
// load. Seven records go through the file, and the types come back in order along with the tail's
// height of 1.0.
TEST_F(SegmentStoreTest, AnImmutableStoreSavesACopyThatLoadsBackTyped) {
    ck::testing::ScratchFolder folder;
    DataFolder::SetOverride(folder.Path());
    ScriptableRocketSegmentList store;
    store.SetName("SavedRocket");
    store.immutable = true;
    rocket->segmentsStore = &store;
    rocket->SetSegments(Records(7));
    MakeAction<AutoFillSegmentsDatasetFields>()->DoAction();
    MakeAction<SaveSegmentsList>()->DoAction();
    MakeAction<ClearSegmentsList>()->DoAction();
    MakeAction<LoadSegmentsList>()->DoAction();
    EXPECT_EQ(Letters(*rocket->segments), "LWWXTTH");
    EXPECT_FLOAT_EQ(rocket->segments->at(0)->height, 1.0f);
    EXPECT_NE(rocket->segments, store.Data());
    DataFolder::ClearOverride();
}

}  // namespace
}  // namespace ck::rocket::test
