// Scene files as fixtures: every action placed with its fields set, chains wired in data
// through onAction, a delay, a clone and an iterable action, and a chain that breaks in the
// middle.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "demos/wiring/wiring_components.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "framework/actions/conditions/check_is_first_launch.hpp"
#include "framework/actions/conditions/player_contact_conditions.hpp"
#include "framework/actions/iterable/rigidbody_add_force.hpp"
#include "framework/actions/iterable/transform_facing_actions.hpp"
#include "framework/actions/iterable/transform_motion_actions.hpp"
#include "framework/actions/one_shot/add_explosion_force.hpp"
#include "framework/actions/one_shot/audio_actions.hpp"
#include "framework/actions/one_shot/change_first_launch_state.hpp"
#include "framework/actions/one_shot/change_timescale.hpp"
#include "framework/actions/one_shot/collect.hpp"
#include "framework/actions/one_shot/delay.hpp"
#include "framework/actions/one_shot/destroy.hpp"
#include "framework/actions/one_shot/empty_action.hpp"
#include "framework/actions/one_shot/instantiate_prefab.hpp"
#include "framework/actions/one_shot/load_scene.hpp"
#include "framework/actions/one_shot/particle_system_play.hpp"
#include "framework/actions/one_shot/rigidbody_change_mass.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::framework::test {
namespace {

using ::testing::ElementsAre;

// Each test loads one fixture scene, steps it frame by frame and judges the result from the
// captured log and the entities left in the active scene. The engine, the log and Frames come from
// the base fixture. Loading runs no frame here, so a test calls Frames itself before it expects a
// chain to have run.
class WiringSceneTest : public ck::test::EngineTest {
  protected:
    void SetUp() override {
        // The override is set first so that it is already in force when Install and every later
        // scene load run.
        AssetRoot::SetOverride(AssetRoot::SourcePath().parent_path() /
                               "tests/framework/actions/fixtures");
        AssetDatabase::Install(engine);
    }
    // The override is static state that outlives this fixture object, so it is cleared before
    // another test in the same process can inherit the fixtures folder.
    void TearDown() override { AssetRoot::ClearOverride(); }

    // ASSERT_TRUE inside a helper returns from the helper only. After a failed load the test body
    // still goes on, so a test that dereferences entities needs its own guard.
    void Load(const std::string& name) {
        ASSERT_TRUE(engine.LoadSceneNow(name)) << ::testing::PrintToString(log.Messages());
    }
    // Errors are left out of this list, so a chain's order can be matched exactly while errors are
    // checked on their own.
    std::vector<std::string> InfoLines() const { return log.Messages(LogLevel::Info); }
    Entity* Find(const char* name) { return engine.ActiveScene().Find(name); }
};

// Every action placed from a file: each authored field lands in the member the action works
// with (a field registered against the wrong member shows here, not in its name).
struct Placed {
    // Serves only as the label in failure output. The component itself is chosen by the template
    // argument of Get inside check.
    const char* type;
    // Must return void, because the ASSERT macros used in several rows expand to a plain return.
    // Such a return ends that row alone, and the loop goes on to the next one.
    std::function<void(Entity& actions, Entity& targets, Object* relay)> check;
};

// Throws instead of asserting, because ASSERT macros cannot be used in a function that returns a
// value. The loop over the rows catches the exception with ASSERT_NO_THROW and turns it into a
// test failure.
template <class T>
T& Get(Entity& e) {
    T* c = e.GetComponent<T>();
    if (!c)
        throw std::runtime_error("not placed");
    return *c;
}

// The event has exactly one wired listener: the relay's DoAction.
void ExpectRelayed(const EventBase& event, Object* relay) {
    const auto listeners = event.WiredListeners();
    // Guards the indexing below. It leaves only this helper, so a row that checks two events still
    // checks the second one after the first fails.
    ASSERT_EQ(listeners.size(), 1u);
    // Compares identity, not type. The Actions entity carries an EmptyAction of its own, and a
    // listener wired to that one would fail here.
    EXPECT_EQ(listeners[0].target, relay);
    EXPECT_EQ(listeners[0].operationName, "DoAction");
}

const std::vector<Placed>& PlacedActions() {
    // Built on the first call and then reused, so the loop and the final count look at the same
    // rows. The lambdas capture nothing and get their entities as arguments, so no row holds on to
    // a scene.
    static const std::vector<Placed> rows = {
        {"AddExplosionForce",
         [](Entity& a, Entity& t, Object*) {
             EXPECT_EQ(Get<AddExplosionForce>(a).explosiveAttribute.TryGet(),
                       t.GetComponent<ExplosiveAttribute>());
         }},
        {"ChangeTimescale",
         [](Entity& a, Entity&, Object*) {
             EXPECT_FLOAT_EQ(Get<ChangeTimescale>(a).timeScale, 0.5f);
         }},
        {"Collect",
         [](Entity& a, Entity& t, Object*) {
             EXPECT_EQ(Get<Collect>(a).collectibleAttribute.TryGet(),
                       t.GetComponent<CollectibleAttribute>());
         }},
        {"Delay",
         [](Entity& a, Entity&, Object* relay) {
             Delay& d = Get<Delay>(a);
             // The fixed and the random part have different values, so the two fields registered
             // the wrong way round would fail here.
             EXPECT_FLOAT_EQ(d.delay, 1.5f);
             EXPECT_FLOAT_EQ(d.addRandomValue, 0.25f);
             EXPECT_TRUE(d.useUnscaledTime);
             ExpectRelayed(d.onTimeElapsed, relay);
         }},
        {"Destroy",
         [](Entity& a, Entity& t, Object*) {
             Destroy& d = Get<Destroy>(a);
             EXPECT_EQ(d.destroyableAttribute.TryGet(), t.GetComponent<DestroyableAttribute>());
             EXPECT_TRUE(d.destroyImmediate);
         }},
        {"EmptyAction", [](Entity& a, Entity&,
                           Object* relay) { ExpectRelayed(Get<EmptyAction>(a).onAction, relay); }},
        {"InstantiatePrefab",
         [](Entity& a, Entity&, Object* relay) {
             InstantiatePrefab& i = Get<InstantiatePrefab>(a);
             // Stops the row before the dereference below; the same goes for the prefab check.
             ASSERT_TRUE(i.parent);
             EXPECT_EQ(i.parent->GetName(), "Anchor");
             ASSERT_TRUE(i.prefab);
             // The plain name shows that the reference leads to the template. A spawned copy is
             // called "Block(Clone)", as the delay test below expects.
             EXPECT_EQ(i.prefab->GetName(), "Block");
             // The three components differ, so swapped axes would show, and the tolerance of zero
             // asks for exactly the authored numbers.
             EXPECT_VEC_NEAR(i.scale, Vector3(2.0f, 3.0f, 4.0f), 0.0f);
             EXPECT_EQ(i.parentType, ParentType::ParentOfThis);
             ExpectRelayed(i.onInstantiate, relay);
         }},
        {"LoadScene",
         [](Entity& a, Entity&, Object*) {
             LoadScene& l = Get<LoadScene>(a);
             // The fields are only read. The action is not started, so no scene change can pull
             // the entities away from the rows that follow.
             EXPECT_EQ(l.sceneName, "elsewhere");
             EXPECT_TRUE(l.reloadCurrentScene);
         }},
        {"ParticleSystemPlay",
         [](Entity& a, Entity& t, Object*) {
             EXPECT_EQ(Get<ParticleSystemPlay>(a).particleSystem.TryGet(),
                       t.GetComponent<ParticleSystem>());
         }},
        {"PlayAudioSource",
         [](Entity& a, Entity& t, Object*) {
             PlayAudioSource& p = Get<PlayAudioSource>(a);
             EXPECT_EQ(p.audioSource.TryGet(), t.GetComponent<AudioSource>());
             EXPECT_TRUE(p.restartWhenIsPlaying);
         }},
        {"PlayOneShotAudio",
         [](Entity& a, Entity& t, Object*) {
             PlayOneShotAudio& p = Get<PlayOneShotAudio>(a);
             EXPECT_EQ(p.audioSource.TryGet(), t.GetComponent<AudioSource>());
             ASSERT_TRUE(p.audioClip);
             // A length above zero shows that the clip has sound data behind it, not just a
             // reference that resolves.
             EXPECT_GT(p.audioClip->Length(), 0.0f);
             EXPECT_FLOAT_EQ(p.randomPitch, 0.1f);
         }},
        {"RigidbodyChangeMass",
         [](Entity& a, Entity& t, Object*) {
             RigidbodyChangeMass& r = Get<RigidbodyChangeMass>(a);
             EXPECT_EQ(r.rigidbodyAttribute.TryGet(), t.GetComponent<RigidbodyAttribute>());
             EXPECT_FLOAT_EQ(r.mass, 2.0f);
             EXPECT_VEC_NEAR(r.addRandomRange, Vector2(0.0f, 1.0f), 0.0f);
         }},
        {"ChangeFirstLaunchState",
         [](Entity& a, Entity&, Object*) {
             EXPECT_TRUE(Get<ChangeFirstLaunchState>(a).firstLaunchState);
         }},
        {"CheckIfCollideWithPlayer",
         [](Entity& a, Entity&, Object* relay) {
             CheckIfCollideWithPlayer& c = Get<CheckIfCollideWithPlayer>(a);
             ExpectRelayed(c.collideWithPlayer, relay);
             ExpectRelayed(c.collideWithOther, relay);
         }},
        {"CheckIfTriggerWithPlayer",
         [](Entity& a, Entity&, Object* relay) {
             CheckIfTriggerWithPlayer& c = Get<CheckIfTriggerWithPlayer>(a);
             ExpectRelayed(c.triggerWithPlayer, relay);
             ExpectRelayed(c.triggerWithOther, relay);
         }},
        {"CheckIsFirstLaunch",
         [](Entity& a, Entity&, Object* relay) {
             CheckIsFirstLaunch& c = Get<CheckIsFirstLaunch>(a);
             ExpectRelayed(c.onFirstLaunch, relay);
             ExpectRelayed(c.onOtherLaunch, relay);
         }},
        {"RigidbodyAddForce",
         [](Entity& a, Entity& t, Object*) {
             RigidbodyAddForce& r = Get<RigidbodyAddForce>(a);
             EXPECT_EQ(r.rigidbodyAttribute.TryGet(), t.GetComponent<RigidbodyAttribute>());
             EXPECT_FLOAT_EQ(r.moveForce, 50.0f);
             EXPECT_FLOAT_EQ(r.maxSpeed, 3.0f);
             EXPECT_FALSE(r.disableYLimit);
             EXPECT_VEC_NEAR(r.GetDirection(), Vector3(0.0f, 0.0f, 1.0f), 0.0f);
         }},
        {"TransformAutoRotate",
         [](Entity& a, Entity& t, Object*) {
             TransformAutoRotate& r = Get<TransformAutoRotate>(a);
             EXPECT_EQ(r.transformableAttribute.TryGet(), t.GetComponent<TransformableAttribute>());
             EXPECT_VEC_NEAR(r.rotationSpeed, Vector3(0.0f, 30.0f, 0.0f), 0.0f);
             EXPECT_TRUE(r.localSpace);
             EXPECT_TRUE(r.unscaledTime);
         }},
        {"TransformDirectionMove",
         [](Entity& a, Entity& t, Object*) {
             TransformDirectionMove& m = Get<TransformDirectionMove>(a);
             EXPECT_EQ(m.transformableAttribute.TryGet(), t.GetComponent<TransformableAttribute>());
             EXPECT_VEC_NEAR(m.moveSpeed, Vector3(1.0f, 0.0f, 0.0f), 0.0f);
             EXPECT_TRUE(m.localSpace);
         }},
        {"TransformRotateByMeshFaces",
         [](Entity& a, Entity& t, Object*) {
             TransformRotateByMeshFaces& r = Get<TransformRotateByMeshFaces>(a);
             EXPECT_EQ(r.transformableAttribute.TryGet(), t.GetComponent<TransformableAttribute>());
             EXPECT_EQ(r.currentFace, 3);
             EXPECT_FLOAT_EQ(r.rotationSpeed, 5.0f);
             r.StartAction();  // the mesh asset is a usable cube
             // A cube has twelve triangles but six sides, so a count of 6 means the two triangles
             // of a side share one entry.
             EXPECT_EQ(r.FaceNormals().size(), 6u);
         }},
        {"TransformRotateFaceToMainCamera",
         [](Entity& a, Entity& t, Object*) {
             TransformRotateFaceToMainCamera& r = Get<TransformRotateFaceToMainCamera>(a);
             EXPECT_EQ(r.transformableAttribute.TryGet(), t.GetComponent<TransformableAttribute>());
             EXPECT_VEC_NEAR(r.offset, Vector3(0.0f, 180.0f, 0.0f), 0.0f);
         }},
        {"TransformRotateTowardsRigidbodyVelocity",
         [](Entity& a, Entity& t, Object*) {
             TransformRotateTowardsRigidbodyVelocity& r =
                 Get<TransformRotateTowardsRigidbodyVelocity>(a);
             EXPECT_EQ(r.rigidbodyAttribute.TryGet(), t.GetComponent<RigidbodyAttribute>());
             EXPECT_EQ(r.transformableAttribute.TryGet(), t.GetComponent<TransformableAttribute>());
             EXPECT_FLOAT_EQ(r.activationThreshold, 0.5f);
             EXPECT_TRUE(r.x);
             EXPECT_TRUE(r.y);
             EXPECT_TRUE(r.z);
         }},
    };
    return rows;
}

TEST_F(WiringSceneTest, EveryActionIsPlacedFromAFileWithItsFields) {
    Load("every_action");
    Entity* actions = Find("Actions");
    Entity* targets = Find("Targets");
    Entity* relay = Find("Relay");
    // Needed even after Load, whose own assertion does not end this test. The pointers are
    // dereferenced in the loop below.
    ASSERT_TRUE(actions && targets && relay);
    // Only an EXPECT, so the rows still run after a load error and show which fields it touched.
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty())
        << ::testing::PrintToString(log.Messages(LogLevel::Error));
    for (const Placed& row : PlacedActions()) {
        // Without this label a failure inside ExpectRelayed would not tell which action it belongs
        // to, as many rows share that helper.
        SCOPED_TRACE(row.type);
        ASSERT_NO_THROW(row.check(*actions, *targets, relay->GetComponent<EmptyAction>()));
    }
    // One row per component the file places (the table misses none).
    EXPECT_EQ(PlacedActions().size(), actions->Components().size() - 1);  // minus the transform
}

TEST_F(WiringSceneTest, AChainThroughOnActionRunsNestedAndInWiringOrder) {
    Load("action_chain");
    // One frame is enough, because everything up to the delay runs as nested calls within the
    // frame in which the start handler fires.
    Frames(1);
    // Second's whole chain (the delay and its onAction) runs before First's next listener,
    // and First's whole chain before the start handler's next listener.
    EXPECT_THAT(InfoLines(),
                ElementsAre("first: before", "second", "waiting", "first: after", "start handled"));
    // The counter sits behind the delay, so "waiting" has been logged but the count has not moved
    // yet.
    EXPECT_EQ(Find("Count")->GetComponent<Counter>()->count, 0);
}

TEST_F(WiringSceneTest, TheDelayedPartOfTheChainRunsWhenTheWaitEnds) {
    Load("action_chain");
    // At the end of frame 29 only 28 frames, about 0.467 s, have passed since the wait began in
    // frame 1. Frame 31 is the one that completes 30 frames, or 0.5 s.
    Frames(29, 1.0f / 60.0f);  // the wait of 0.25 + 0.25 s started in the first frame
    Transform& spawner = Find("Spawner")->GetTransform();
    EXPECT_EQ(spawner.ChildCount(), 0);
    Frames(2, 1.0f / 60.0f);
    EXPECT_EQ(Find("Count")->GetComponent<Counter>()->count, 1);
    // An ASSERT, since GetChild(0) below needs the child to exist.
    ASSERT_EQ(spawner.ChildCount(), 1);
    EXPECT_EQ(spawner.GetChild(0)->GetEntity().GetName(), "Block(Clone)");
    EXPECT_EQ(InfoLines().back(), "mover stopped");
    // 2 units per second on every frame from the first to the one the wait ended in (the
    // 31st: routines run after the frame ticks).
    const float x = Find("Mover")->GetTransform().Position().x;
    // This comes to about 1.0333 units. The tolerance leaves room for the rounding that 31
    // separate float additions build up.
    EXPECT_NEAR(x, 31.0f * 2.0f / 60.0f, 1e-4f);
    // Sixty more frames show that the stop lasts and that the delayed part runs once: neither the
    // position nor the count changes again.
    Frames(60);
    EXPECT_FLOAT_EQ(Find("Mover")->GetTransform().Position().x, x);
    EXPECT_EQ(Find("Count")->GetComponent<Counter>()->count, 1);
}

TEST_F(WiringSceneTest, AnErrorMidChainStopsTheChainIsLoggedAndTheGameGoesOn) {
    Load("chain_error");
    Frames(1);
    EXPECT_THAT(InfoLines(), ElementsAre("before"));  // neither "after", "collected" nor the
                                                      // start handler's second listener
    EXPECT_THAT(log.Messages(LogLevel::Error),
                ElementsAre("MissingReferenceError: The reference to "
                            "Brovik.Core.Attributes.Common.CollectibleAttribute has not been "
                            "assigned."));
    // Calling back() on an empty list is undefined, so the test ends here if nothing was recorded.
    ASSERT_FALSE(log.Records().empty());
    // Being the last record also shows that nothing was logged after the error in that frame.
    EXPECT_EQ(log.Records().back().contextName, "Start");
    // The info list keeps growing from the start of the test. Finding "before" in it just once
    // after ten more frames shows that the broken chain was not run again, while a later message
    // still arrived.
    Frames(10);
    EXPECT_THAT(InfoLines(), ElementsAre("before", "the game goes on"));
}

}  // namespace
}  // namespace ck::framework::test
