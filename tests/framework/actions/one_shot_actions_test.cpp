/*
 * Tests actions that do their work in a single DoAction call and then raise onAction, so that
 * further actions can be wired behind them. ActionTest supplies the engine, the scene and the
 * trace into which Note writes event names; the tests call DoAction, run frames where an effect
 * comes later, and compare trace with the exact order expected. Delay, scene loading and deferred
 * destruction finish in later frames, the rest within the call. A recurring rule is that a missing
 * reference or refused value throws before onAction, so the chain behind the action does not run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/time.hpp"
#include "engine/math/rotation.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/particle_system.hpp"
#include "framework/actions/one_shot/audio_actions.hpp"
#include "framework/actions/one_shot/change_timescale.hpp"
#include "framework/actions/one_shot/collect.hpp"
#include "framework/actions/one_shot/delay.hpp"
#include "framework/actions/one_shot/destroy.hpp"
#include "framework/actions/one_shot/empty_action.hpp"
#include "framework/actions/one_shot/instantiate_prefab.hpp"
#include "framework/actions/one_shot/load_scene.hpp"
#include "framework/actions/one_shot/particle_system_play.hpp"
#include "framework/actions/one_shot/rigidbody_change_mass.hpp"
#include "tests/framework/actions/action_test_support.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::framework::test {
namespace {

using ::testing::ElementsAre;

// --- Delay ---

class DelayTest : public ActionTest {
  protected:
    // Each call makes a delay on an entity of its own, with both events noted: "onAction" marks
    // the call and "elapsed" the end of the wait.
    Delay* MakeDelay(float seconds, float extra = 0.0f, bool unscaled = false) {
        auto* d = Make("delay")->AddComponent<Delay>();
        d->delay = seconds;
        d->addRandomValue = extra;
        d->useUnscaledTime = unscaled;
        Note(d->onAction, "onAction");
        Note(d->onTimeElapsed, "elapsed");
        return d;
    }
};

// The second and third calls come at 0.3 s. They still raise onAction but leave the running wait
// alone, so the fourth trace entry is due at 1.0 s. The tolerance of 0.011 allows for one frame of
// 0.01 s. The 200 frames afterwards would reveal a queued wait, which would end about a second
// later.
TEST_F(DelayTest, CallsDuringAWaitNeitherRestartNorQueueIt) {
    Delay* d = MakeDelay(1.0f);
    d->DoAction();
    Frames(30, 0.01f);
    d->DoAction();
    d->DoAction();
    EXPECT_THAT(trace, ElementsAre("onAction", "onAction", "onAction"));
    // Had the later calls restarted the wait, it would end 0.3 s late.
    const double at = RunUntil([&] { return trace.size() == 4; }, 2.0);
    EXPECT_NEAR(at, 1.0, 0.011);
    Frames(200, 0.01f);
    EXPECT_THAT(trace, ElementsAre("onAction", "onAction", "onAction", "elapsed"));
}

// The extra value is added whole and is not the upper end of a random draw: 1.0 + 0.5 = 1.5 s.
// Frames of 0.25 s are exact in binary, so the sum has no rounding error and the wait must end on
// the sixth frame, not the fifth or seventh.
TEST_F(DelayTest, WaitsDelayPlusTheAddedValueExactly) {
    Delay* d = MakeDelay(1.0f, 0.5f);
    d->DoAction();
    Frames(5, 0.25f);  // 1.25 s
    EXPECT_TRUE(d->IsWaiting());
    EXPECT_THAT(trace, ElementsAre("onAction"));
    Frames(1, 0.25f);  // 1.5 s
    EXPECT_THAT(trace, ElementsAre("onAction", "elapsed"));
    EXPECT_FALSE(d->IsWaiting());
}

// Each round runs 0.2 s for a wait of 0.1 s, so the first wait is over before the second call,
// which would otherwise be ignored.
TEST_F(DelayTest, AFinishedWaitAcceptsTheNextCall) {
    Delay* d = MakeDelay(0.1f);
    d->DoAction();
    Frames(20, 0.01f);
    d->DoAction();
    Frames(20, 0.01f);
    EXPECT_THAT(trace, ElementsAre("onAction", "elapsed", "onAction", "elapsed"));
}

// firesWhilePaused tells whether the wait should already be over after one real second at time
// scale zero.
struct TimeScaleCase {
    bool useUnscaledTime;
    bool firesWhilePaused;
};
class DelayTimeScaleTest : public DelayTest, public ::testing::WithParamInterface<TimeScaleCase> {};

TEST_P(DelayTimeScaleTest, UnscaledWaitsRunWhileTheTimeScaleIsZero) {
    Delay* d = MakeDelay(0.5f, 0.0f, GetParam().useUnscaledTime);
    Time::SetTimeScale(0.0f);
    d->DoAction();
    Frames(100, 0.01f);  // one real second, no game time
    // Two entries mean that "elapsed" has followed "onAction"; the comparison with the flag covers
    // both clocks in one line.
    EXPECT_EQ(trace.size() == 2, GetParam().firesWhilePaused);
    Time::SetTimeScale(1.0f);
    // At normal scale, 0.6 s is enough for the scaled wait of 0.5 s, which had made no progress
    // during the pause. The unscaled wait has already ended and must not end a second time, so
    // both cases finish with the same trace.
    Frames(60, 0.01f);
    EXPECT_THAT(trace, ElementsAre("onAction", "elapsed"));
}

INSTANTIATE_TEST_SUITE_P(Clocks, DelayTimeScaleTest,
                         ::testing::Values(TimeScaleCase{true, true}, TimeScaleCase{false, false}));

// The wait is cut off after 0.1 of its 0.5 s. Activating the entity again must not resume the
// rest, and IsWaiting must be false, or the next call would be ignored as one made during a wait.
TEST_F(DelayTest, DeactivationAbandonsTheWaitAndTheNextCallStartsAFreshOne) {
    Delay* d = MakeDelay(0.5f);
    d->DoAction();
    Frames(10, 0.01f);
    d->GetEntity().SetActive(false);
    Frames(100, 0.01f);
    EXPECT_THAT(trace, ElementsAre("onAction"));  // the abandoned wait never ends

    d->GetEntity().SetActive(true);
    EXPECT_FALSE(d->IsWaiting());
    d->DoAction();
    // The clock has already advanced through the earlier frames, so the new wait is measured from
    // here. A full 0.5 s, and not the 0.4 s left over, shows that it starts afresh.
    const double start = Time::TimeSinceStart();
    const double at = RunUntil([&] { return trace.size() == 3; }, 2.0);
    EXPECT_NEAR(at - start, 0.5, 0.011);
    EXPECT_THAT(trace, ElementsAre("onAction", "onAction", "elapsed"));
}

// The wait has to count as over before onTimeElapsed is raised, because the wired DoAction runs
// inside that event and would otherwise be ignored. It also runs before the noted listener, which
// is why each "onAction" of a repeat stands before the "elapsed" that caused it.
TEST_F(DelayTest, ADelayWiredToItselfRepeatsEveryWait) {
    Delay* d = MakeDelay(0.25f);
    Wire(d->onTimeElapsed, d, "DoAction");
    d->DoAction();
    Frames(110, 0.01f);  // 1.1 s: the waits end at 0.25, 0.5, 0.75 and 1.0
    EXPECT_THAT(trace, ElementsAre("onAction", "onAction", "elapsed", "onAction", "elapsed",
                                   "onAction", "elapsed", "onAction", "elapsed"));
    EXPECT_TRUE(d->IsWaiting());  // the fifth wait runs
}

// An inactive entity cannot run the routine, so the engine logs an error instead of throwing.
// onAction is still raised, and the delay must not remain marked as waiting, or it would ignore
// all later calls.
TEST_F(DelayTest, ACallWhileTheEntityIsInactiveStartsNoWaitAndBlocksNothing) {
    Delay* d = MakeDelay(0.2f);
    d->GetEntity().SetActive(false);
    d->DoAction();
    EXPECT_THAT(trace, ElementsAre("onAction"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Routine could not be started because the entity is inactive"));
    EXPECT_FALSE(d->IsWaiting());
    d->GetEntity().SetActive(true);
    Frames(50, 0.01f);
    EXPECT_THAT(trace, ElementsAre("onAction"));  // nothing was waiting
    d->DoAction();
    Frames(30, 0.01f);
    EXPECT_THAT(trace, ElementsAre("onAction", "onAction", "elapsed"));
}

// The delay is destroyed from within its own event, while its routine is still on the way out. The
// test shows that the rest of that event and the following frames do not need the delay any more.
TEST_F(DelayTest, AWaitThatEndsByDestroyingItsOwnEntityLeavesTheGameRunning) {
    Delay* d = MakeDelay(0.1f);
    auto* destroy = d->GetEntity().AddComponent<Destroy>();
    destroy->destroyableAttribute = d->GetEntity().AddComponent<DestroyableAttribute>();
    destroy->destroyImmediate = true;
    Wire(d->onTimeElapsed, destroy, "DoAction");
    Ref<Entity> entity(&d->GetEntity());
    d->DoAction();
    Frames(20, 0.01f);
    EXPECT_FALSE(entity);
    // The invoke under way finishes its listeners; the delay is gone with its entity.
    EXPECT_THAT(trace, ElementsAre("onAction", "elapsed"));
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
    Frames(5);  // nothing of the ended routine is left to resume
}

TEST_F(DelayTest, AChainWiredToOnTimeElapsedRunsAfterTheWait) {
    Delay* d = MakeDelay(0.2f);
    auto* next = Make("next")->AddComponent<EmptyAction>();
    Note(next->onAction, "next");
    Wire(d->onTimeElapsed, next, "DoAction");
    d->DoAction();
    EXPECT_THAT(trace, ElementsAre("onAction"));
    Frames(30, 0.01f);
    // Wired listeners run before those added by code.
    EXPECT_THAT(trace, ElementsAre("onAction", "next", "elapsed"));
}

// --- InstantiatePrefab ---

class InstantiatePrefabTest : public ActionTest {
  protected:
    // The values are chosen so that each source can be recognised in the clone. The template's
    // scale of 5 must give way to the action's 0.5, grand doubles the size of what hangs below it,
    // and anchor has a pose of its own. The action sits on carrier, apart from anchor, so a mix-up
    // between its own entity and the parent field shows.
    void SetUp() override {
        ActionTest::SetUp();
        prefab = MakeTemplate("Block");
        prefab->GetTransform().SetLocalScale({5.0f, 5.0f, 5.0f});
        grand = Make("grand");
        grand->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
        grand->GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
        anchor = Make("anchor", &grand->GetTransform());
        anchor->GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
        anchor->GetTransform().SetRotation(Euler(0.0f, 90.0f, 0.0f));
        carrier = Make("carrier");
        action = carrier->AddComponent<InstantiatePrefab>();
        action->prefab = prefab;
        action->parent = anchor;
        action->scale = {0.5f, 0.5f, 0.5f};
        action->onInstantiate.AddListener(
            [this](const Ref<Entity>& e) { trace.push_back("onInstantiate " + e->GetName()); });
        Note(action->onAction, "onAction");
    }
    Entity* prefab = nullptr;
    Entity* grand = nullptr;
    Entity* anchor = nullptr;
    Entity* carrier = nullptr;
    InstantiatePrefab* action = nullptr;
};

// parentName is looked up in the scene, since the entities do not exist yet when the cases are
// built.
struct ParentCase {
    ParentType type;
    const char* parentName;  // nullptr: the scene root
};
class InstantiatePrefabParentTest : public InstantiatePrefabTest,
                                    public ::testing::WithParamInterface<ParentCase> {};

// The pose comes from the parent field in all three cases; parentType changes only where the clone
// hangs. Position and Rotation are world values, so they must agree even under grand, whose offset
// of 10 and scale of 2 would shift a pose copied as local values.
TEST_P(InstantiatePrefabParentTest, ClonesAtTheParentFieldsPoseUnderTheChosenParent) {
    action->parentType = GetParam().type;
    action->DoAction();

    Entity* clone = action->Instance().TryGet();
    ASSERT_NE(clone, nullptr);
    Transform& t = clone->GetTransform();
    const Transform* expectedParent =
        GetParam().parentName ? &scene().Find(GetParam().parentName)->GetTransform() : nullptr;
    EXPECT_EQ(t.Parent(), expectedParent);
    EXPECT_NE(t.Parent(), &carrier->GetTransform());  // never the action's own entity
    EXPECT_VEC_NEAR(t.Position(), Vector3(1.0f, 2.0f, 3.0f), 1e-4f);
    EXPECT_SAME_ROTATION(t.Rotation(), Euler(0.0f, 90.0f, 0.0f), 0.01f);
    EXPECT_VEC_NEAR(t.LocalScale(), Vector3(0.5f, 0.5f, 0.5f), 1e-4f);
    // onInstantiate comes before onAction, so a chain behind the action finds the clone already
    // made and announced.
    EXPECT_THAT(trace, ElementsAre("onInstantiate Block(Clone)", "onAction"));
}

INSTANTIATE_TEST_SUITE_P(ParentTypes, InstantiatePrefabParentTest,
                         ::testing::Values(ParentCase{ParentType::None, nullptr},
                                           ParentCase{ParentType::This, "anchor"},
                                           ParentCase{ParentType::ParentOfThis, "grand"}));

// grand has no parent, so asking for the parent of the parent gives the scene root instead of an
// error, and the clone still takes grand's position.
TEST_F(InstantiatePrefabTest, ParentOfThisWithAParentAtTheRootClonesAtTheRoot) {
    action->parent = grand;
    action->parentType = ParentType::ParentOfThis;
    action->DoAction();
    ASSERT_TRUE(action->Instance());
    EXPECT_EQ(action->Instance()->GetTransform().Parent(), nullptr);
    EXPECT_VEC_NEAR(action->Instance()->GetTransform().Position(), Vector3(10.0f, 0.0f, 0.0f),
                    1e-4f);
}

// The action's scale is set as a local one: 0.5 under a parent scaled by 2 gives 1.0 in the world.
TEST_F(InstantiatePrefabTest, ScaleUnderAParentIsRelativeToIt) {
    action->parent = grand;
    action->parentType = ParentType::This;
    action->DoAction();
    EXPECT_VEC_NEAR(action->Instance()->GetTransform().LossyScale(), Vector3(1.0f, 1.0f, 1.0f),
                    1e-4f);
}

// The second call must make a new clone and leave the first alive, since only the action's own
// reference moves on. The template is not among the scene's entities, hence five and not six.
TEST_F(InstantiatePrefabTest, RemembersOnlyTheLastClone) {
    action->DoAction();
    Ref<Entity> first = action->Instance();
    action->DoAction();
    EXPECT_TRUE(first);
    EXPECT_NE(action->Instance().TryGet(), first.TryGet());
    EXPECT_EQ(scene().Entities().size(), 5u);  // grand, anchor, carrier and the two clones
}

class InstantiatePrefabUnsetTest : public InstantiatePrefabTest,
                                   public ::testing::WithParamInterface<bool> {};

// The parameter picks which reference is cleared: true the template, false the parent. Both have
// to be checked before cloning, or a call without a parent would leave a stray clone behind, which
// the entity count would show.
TEST_P(InstantiatePrefabUnsetTest, AnUnsetTemplateOrParentFailsTheCallBeforeOnAction) {
    if (GetParam()) {
        action->prefab = nullptr;
    } else {
        action->parent = nullptr;
    }
    EXPECT_THROW(action->DoAction(), MissingReferenceError);
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(action->Instance());
    EXPECT_EQ(scene().Entities().size(), 3u);  // grand, anchor and carrier: no clone
}

INSTANTIATE_TEST_SUITE_P(UnsetTemplateOrParent, InstantiatePrefabUnsetTest, ::testing::Bool());

// --- LoadScene ---

class LoadSceneTest : public ActionTest {
  protected:
    // Both scenes are built by a callback that adds one entity named after the scene and counts
    // the load. The lambda copies name, a pointer to a string literal, so it remains valid after
    // the loop has ended. The count goes back to zero because loading "first" here has already
    // raised it.
    void SetUp() override {
        ActionTest::SetUp();
        for (const char* name : {"first", "second"}) {
            engine.RegisterScene(name, [this, name](Scene& s, std::string&) {
                s.CreateEntity(std::string("made in ") + name);
                ++loads;
                return true;
            });
        }
        ASSERT_TRUE(engine.LoadSceneNow("first"));
        loads = 0;
    }
    // Adds the loader to the active scene from outside the scene's callback, so it vanishes when
    // that scene is rebuilt. The second entity stands for the chain wired behind the load.
    LoadScene* MakeAction() {
        auto* a = scene().CreateEntity("loader")->AddComponent<LoadScene>();
        auto* after = scene().CreateEntity("after")->AddComponent<EmptyAction>();
        Wire(a->onAction, after, "DoAction");
        Note(after->onAction, "chain went on");
        return a;
    }
    int loads = 0;
};

// DoAction only asks for the load; the scene is exchanged during the next frame. That way the
// loader and the chain behind it still exist while onAction is being raised.
TEST_F(LoadSceneTest, LoadsTheNamedSceneAfterTheFrameWhileTheChainGoesOn) {
    LoadScene* a = MakeAction();
    a->sceneName = "second";
    a->DoAction();
    EXPECT_THAT(trace, ElementsAre("chain went on"));
    EXPECT_EQ(scene().GetName(), "first");  // not yet
    Frames(1);
    EXPECT_EQ(scene().GetName(), "second");
    EXPECT_NE(scene().Find("made in second"), nullptr);
    EXPECT_EQ(loads, 1);
}

// The active scene keeps its name after a reload, so the name alone proves nothing. The missing
// "loader", which the scene's callback does not create, and the load count of 1 show that it was
// built anew.
TEST_F(LoadSceneTest, ReloadsTheActiveSceneIgnoringTheName) {
    LoadScene* a = MakeAction();
    a->sceneName = "second";
    a->reloadCurrentScene = true;
    a->DoAction();
    Frames(1);
    EXPECT_EQ(scene().GetName(), "first");
    EXPECT_EQ(scene().Find("loader"), nullptr);  // a fresh copy of the scene
    EXPECT_EQ(loads, 1);
}

// The action does not check the name itself: DoAction returns normally and the engine logs the
// refusal. The loader is still there afterwards, so the old scene was not taken down first.
TEST_F(LoadSceneTest, ASceneNotInTheBuildIsRefusedByTheEngineAndTheSceneStays) {
    LoadScene* a = MakeAction();
    a->sceneName = "nowhere";
    a->DoAction();
    Frames(1);
    EXPECT_EQ(scene().GetName(), "first");
    EXPECT_NE(scene().Find("loader"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Scene 'nowhere' couldn't be loaded because it is not in the build "
                             "list or cannot be found."));
}

// --- ChangeTimescale, Collect, Destroy ---

TEST_F(ActionTest, ChangeTimescaleSetsTheGlobalScaleAndARefusedScaleEndsTheChain) {
    auto* a = Make()->AddComponent<ChangeTimescale>();
    Note(a->onAction, "onAction");
    a->timeScale = 0.25f;
    a->DoAction();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.25f);
    // A negative scale is refused by an exception, which leaves the earlier 0.25 in force and
    // skips onAction, so trace keeps its single entry from the first call.
    a->timeScale = -1.0f;
    EXPECT_THROW(a->DoAction(), ArgumentError);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.25f);
    EXPECT_THAT(trace, ElementsAre("onAction"));
}

// Two events are told apart here. The attribute announces its collection once, however often it is
// collected, while the action raises onAction at each call. A chain that must run once per coin
// therefore belongs on onCollected.
TEST_F(ActionTest, CollectAnnouncesTheFirstCollectionOnlyAndAlwaysItsOwnOnAction) {
    auto* coin = Make("coin")->AddComponent<CollectibleAttribute>();
    auto* a = Make()->AddComponent<Collect>();
    a->collectibleAttribute = coin;
    coin->onCollected.AddListener(
        [this](const Ref<Entity>& e) { trace.push_back("collected " + e->GetName()); });
    Note(a->onAction, "onAction");
    a->DoAction();
    a->DoAction();
    EXPECT_TRUE(coin->Collected());
    EXPECT_THAT(trace, ElementsAre("collected coin", "onAction", "onAction"));
}

TEST_F(ActionTest, CollectWithoutAnAttributeIsAMissingReference) {
    auto* a = Make()->AddComponent<Collect>();
    Note(a->onAction, "onAction");
    EXPECT_THROW(a->DoAction(), MissingReferenceError);
    EXPECT_TRUE(trace.empty());
}

class DestroyTest : public ActionTest, public ::testing::WithParamInterface<bool> {};

// Immediate destruction empties the reference within the call; otherwise the target lives until
// the frame ends. In both modes the child goes with its parent and the destroyer on its own entity
// remains.
TEST_P(DestroyTest, DestroysTheAttributesEntityNowOrAtTheEndOfTheFrame) {
    const bool immediate = GetParam();
    Entity* target = Make("target");
    Make("child", &target->GetTransform());
    auto* a = Make("destroyer")->AddComponent<Destroy>();
    a->destroyableAttribute = target->AddComponent<DestroyableAttribute>();
    a->destroyImmediate = immediate;
    Ref<Entity> ref(target);
    a->DoAction();
    EXPECT_EQ(static_cast<bool>(ref), !immediate);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene().Find("child"), nullptr);
    EXPECT_NE(scene().Find("destroyer"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, DestroyTest, ::testing::Bool());

// The action on the entity it destroys, or on a child of it: the tree goes, and the chain
// behind the action still runs (once), whether or not the action itself is gone.
struct SelfDestroyCase {
    bool immediate;
    bool onChild;
};
// Covers both modes, each with the action on the destroyed entity itself and on a child of it.
class DestroySelfTest : public ActionTest, public ::testing::WithParamInterface<SelfDestroyCase> {};

// In the immediate cases the action is gone before onAction is raised, so the announcement cannot
// rely on the action's own memory. The next action sits on an entity outside the tree and reports
// whether the target still exists. For the same reason the test does not use the carrier or the
// action after DoAction.
TEST_P(DestroySelfTest, DestroyingTheActionsOwnTreeStillAnnouncesOnAction) {
    Entity* target = Make("target");
    Entity* carrier = GetParam().onChild ? Make("child", &target->GetTransform()) : target;
    auto* a = carrier->AddComponent<Destroy>();
    a->destroyableAttribute = target->AddComponent<DestroyableAttribute>();
    a->destroyImmediate = GetParam().immediate;
    auto* next = Make("next")->AddComponent<EmptyAction>();
    Wire(a->onAction, next, "DoAction");
    Ref<Entity> ref(target);
    // The lambda takes ref by reference and tests it when onAction is raised, not when the
    // listener is added.
    next->onAction.AddListener([&] { trace.push_back(ref ? "next: target alive" : "next: gone"); });
    Note(a->onAction, "onAction");

    a->DoAction();
    EXPECT_THAT(
        trace, ElementsAre(GetParam().immediate ? "next: gone" : "next: target alive", "onAction"));
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(scene().Find("child"), nullptr);
    EXPECT_NE(scene().Find("next"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, DestroySelfTest,
                         ::testing::Values(SelfDestroyCase{true, false},
                                           SelfDestroyCase{true, true},
                                           SelfDestroyCase{false, false},
                                           SelfDestroyCase{false, true}));

// --- Particles and sound ---

TEST_F(ActionTest, ParticleSystemPlayStartsTheSystemAndItsChildren) {
    Entity* root = Make("fx");
    auto* ps = root->AddComponent<ParticleSystem>();
    auto* child = Make("sparks", &root->GetTransform())->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    child->main.playOnAwake = false;
    // The playOnAwake flags are set after the components were added, so the systems are stopped as
    // well. Checking both beforehand makes sure that it is the action that starts them.
    ps->Stop();
    ASSERT_FALSE(ps->IsPlaying());
    ASSERT_FALSE(child->IsPlaying());
    auto* a = Make()->AddComponent<ParticleSystemPlay>();
    a->particleSystem = ps;
    a->DoAction();
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_TRUE(child->IsPlaying());
}

class AudioActionTest : public ActionTest {
  protected:
    // The fixture owns both clips and passes on bare pointers. The 2 s tone is long enough to be
    // still playing after the 0.5 s that the restart test advances.
    void SetUp() override {
        ActionTest::SetUp();
        song = AudioClip::Tone("song", 440.0f, 2.0f);
        blip = AudioClip::Click("blip");
        source = Make("speaker")->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = song.get();
    }
    std::unique_ptr<AudioClip> song;
    std::unique_ptr<AudioClip> blip;
    AudioSource* source = nullptr;
};

struct PlayCase {
    bool playing;
    bool restartWhenIsPlaying;
    bool restarts;
};
class PlayAudioSourceTest : public AudioActionTest,
                            public ::testing::WithParamInterface<PlayCase> {};

// A silent source starts whatever the flag says; the flag matters only for one that is playing. No
// frame is run, so the position read afterwards is exactly what the action left. onAction is
// raised even when the call changes nothing.
TEST_P(PlayAudioSourceTest, PlaysFromTheStartUnlessPlayingWithoutRestarts) {
    if (GetParam().playing) {
        source->Play();
        source->Advance(0.5);
        ASSERT_TRUE(source->IsPlaying());
    }
    auto* a = Make()->AddComponent<PlayAudioSource>();
    a->audioSource = source;
    a->restartWhenIsPlaying = GetParam().restartWhenIsPlaying;
    Note(a->onAction, "onAction");
    a->DoAction();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_DOUBLE_EQ(source->Time(), GetParam().restarts ? 0.0 : 0.5);
    EXPECT_THAT(trace, ElementsAre("onAction"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayAudioSourceTest,
                         ::testing::Values(PlayCase{false, false, true},
                                           PlayCase{false, true, true}, PlayCase{true, true, true},
                                           PlayCase{true, false, false}));

// The pitch is drawn from 1 - 0.2 to 1 + 0.2 and written to the source itself, so it can be read
// back after each call. If the draws are even, each has a 1 in 8 chance of falling below 0.85, so
// 200 draws make a miss at either end practically impossible.
TEST_F(AudioActionTest, PlayOneShotOverlapsTheSourceAtARandomPitchThatStays) {
    source->Play();
    auto* a = Make()->AddComponent<PlayOneShotAudio>();
    a->audioSource = source;
    a->audioClip = blip.get();
    a->randomPitch = 0.2f;
    // Both start values lie outside the possible range, so the first draw replaces them.
    float lowest = 2.0f, highest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        a->DoAction();
        lowest = std::min(lowest, source->pitch);
        highest = std::max(highest, source->pitch);
    }
    EXPECT_GE(lowest, 0.8f);
    EXPECT_LE(highest, 1.2f);
    EXPECT_LT(lowest, 0.85f);  // the whole range is used
    EXPECT_GT(highest, 1.15f);
    EXPECT_TRUE(source->IsPlaying());  // the main clip goes on under the one-shots
    ASSERT_FALSE(source->OneShots().empty());
    EXPECT_EQ(source->OneShots().back().clip.TryGet(), blip.get());
    EXPECT_FLOAT_EQ(source->OneShots().back().volumeScale, 1.0f);
}

// The clip has to be checked before the pitch is drawn; otherwise a failed call would leave the
// source at a changed pitch. The 0.7 differs from the usual 1.0, so a reset would be noticed too.
TEST_F(AudioActionTest, PlayOneShotWithoutAClipFailsAndLeavesThePitch) {
    source->pitch = 0.7f;
    auto* a = Make()->AddComponent<PlayOneShotAudio>();
    a->audioSource = source;
    a->randomPitch = 0.5f;
    Note(a->onAction, "onAction");
    EXPECT_THROW(a->DoAction(), MissingReferenceError);
    EXPECT_FLOAT_EQ(source->pitch, 0.7f);
    EXPECT_TRUE(trace.empty());
}

TEST_F(ActionTest, PlayAudioSourceWithoutASourceIsAMissingReference) {
    auto* a = Make()->AddComponent<PlayAudioSource>();
    EXPECT_THROW(a->DoAction(), MissingReferenceError);
}

// --- RigidbodyChangeMass ---

TEST_F(ActionTest, RigidbodyChangeMassWithTheDefaultsStaysWithinHalfAKilogram) {
    Entity* box = Make("box");
    auto* attribute = box->AddComponent<RigidbodyAttribute>();
    auto* a = Make()->AddComponent<RigidbodyChangeMass>();
    a->rigidbodyAttribute = attribute;
    // The default mass is 1 with up to 0.5 either way. The bounds 0.5 and 1.5 must hold for all
    // draws, while 0.6 and 1.4 check that the draws reach towards both ends and do not gather in
    // the middle.
    float lowest = 10.0f, highest = 0.0f;
    for (int i = 0; i < 300; ++i) {
        a->DoAction();
        const float m = attribute->GetRigidbody()->mass;
        lowest = std::min(lowest, m);
        highest = std::max(highest, m);
    }
    EXPECT_GE(lowest, 0.5f);
    EXPECT_LE(highest, 1.5f);
    EXPECT_LT(lowest, 0.6f);
    EXPECT_GT(highest, 1.4f);

    a->mass = 3.0f;
    // With equal ends the random part is fixed, so the result can be compared exactly: 3.0 + 0.25
    // = 3.25. It is added to the mass field and not to the body's current mass, which the loop has
    // left at some random value.
    a->addRandomRange = {0.25f, 0.25f};
    a->DoAction();
    EXPECT_FLOAT_EQ(attribute->GetRigidbody()->mass, 3.25f);
}

// Two calls give two entries: the action keeps no state that would hold back a repeat, which is
// why the other tests can use it as a plain link in a chain.
TEST_F(ActionTest, EmptyActionOnlyRelaysItsChain) {
    auto* a = Make()->AddComponent<EmptyAction>();
    Note(a->onAction, "relayed");
    a->DoAction();
    a->DoAction();
    EXPECT_THAT(trace, ElementsAre("relayed", "relayed"));
}

}  // namespace
}  // namespace ck::framework::test
