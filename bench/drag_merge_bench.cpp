// Drag, place and merge: one drag step (the finger's ray meets the drag plane, the shadow
// clone moves), and 100 item contacts resolved in one physics tick, each through the path a
// scene wires (contact report -> ResolveCollision -> MergeOnCollision), with and without
// the physics step that finds them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input_feed.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "framework/attributes/common/contact_attributes.hpp"
#include "games/drag_merge/drag_and_drop/drag_and_drop_actions.hpp"
#include "games/drag_merge/drag_and_drop/draggable_attribute.hpp"
#include "games/drag_merge/merge/merge_actions.hpp"
#include "games/drag_merge/merge/merge_attribute.hpp"

namespace {

using namespace ck;
using namespace ck::drag_merge;
using framework::CollidableAttribute;

void BM_DragStep(benchmark::State& state) {
    LogCapture quiet;
    Engine engine;
    Screen::SetResolution(720, 1280);
    Scene& scene = engine.ActiveScene();
    Entity* cam = scene.CreateEntity("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0, 11, -10});
    cam->GetTransform().SetEulerAngles({56, 0, 0});
    cam->AddComponent<Camera>();
    Entity* item = scene.CreateEntity("Item");
    item->GetTransform().SetEulerAngles({-90, 0, 0});
    auto* draggable = item->AddComponent<DraggableAttribute>();
    draggable->dragPlaneOrientation =
        state.range(0) ? DragPlaneOrientation::Object : DragPlaneOrientation::Camera;
    draggable->dragShadowClone = true;
    draggable->shadowCloneOffset = {0, 0.3f, 0};
    draggable->Awake();
    draggable->SetShadowClone(Ref<Entity>(scene.CreateEntity("Clone")));
    auto* drag = scene.CreateEntity("Actions")->AddComponent<DragAction>();
    drag->draggableAttribute = Ref<DraggableAttribute>(draggable);
    InputFeed::SetMousePosition({400, 700});
    engine.RunFrames(1, 1.0f / 60.0f);

    for (auto _ : state) {
        drag->DoAction();
        benchmark::DoNotOptimize(draggable->ShadowClone()->GetTransform().Position());
    }
}
BENCHMARK(BM_DragStep)->Arg(0)->Arg(1)->ArgName("objectPlane");

constexpr int kContacts = 100;

// A falling item whose contact reports run ResolveCollision, and MergeOnCollision on a match.
struct Faller {
    CollidableAttribute* collidable;
    MergeAttribute* merge;
};

Faller MakeFaller(Scene& scene, Vector3 at) {
    Entity* e = scene.CreateEntity("Falling");
    e->GetTransform().SetPosition(at);
    e->AddComponent<SphereCollider>()->radius = 0.4f;
    auto* merge = e->AddComponent<MergeAttribute>();
    auto* collidable = e->AddComponent<CollidableAttribute>();
    auto* resolve = e->AddComponent<ResolveCollision>();
    resolve->mergeAttribute = Ref<MergeAttribute>(merge);
    resolve->collidableAttribute = Ref<CollidableAttribute>(collidable);
    auto* mergeOnHit = e->AddComponent<MergeOnCollision>();
    mergeOnHit->collidableAttribute = Ref<CollidableAttribute>(collidable);
    mergeOnHit->mergeAttribute = Ref<MergeAttribute>(merge);
    // Wired as scene files wire them.
    collidable->onCollisionEnter.AddWiredListener(resolve, "DoAction", ListenerArgument::Event, {},
                                                  nullptr);
    resolve->onCollideWithSameMergeLevel.AddWiredListener(mergeOnHit, "DoAction",
                                                          ListenerArgument::None, {}, nullptr);
    return Faller{collidable, merge};
}

// A resting item of level 1 whose collidable is off.
Entity* MakeResting(Scene& scene, Vector3 at, bool kinematic) {
    Entity* e = scene.CreateEntity("Resting");
    e->GetTransform().SetPosition(at);
    e->AddComponent<SphereCollider>()->radius = 0.4f;
    e->AddComponent<MergeAttribute>();
    e->AddComponent<CollidableAttribute>()->active = false;
    e->GetComponent<Rigidbody>()->isKinematic = kinematic;
    return e;
}

// The resolution alone: 100 contact reports delivered as the physics delivers them.
void BM_Resolve100Contacts(benchmark::State& state) {
    LogCapture quiet;
    Engine engine;
    Scene& scene = engine.ActiveScene();
    std::vector<Faller> fallers;
    for (int i = 0; i < kContacts; ++i)
        fallers.push_back(MakeFaller(scene, {i * 2.0f, 5, 0}));
    std::vector<Collision> records(kContacts);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kContacts; ++i) {
            fallers[i].merge->level = 1;
            records[i].entity = Ref<Entity>(MakeResting(scene, {i * 2.0f, 0, 0}, true));
        }
        state.ResumeTiming();
        for (int i = 0; i < kContacts; ++i)
            fallers[i].collidable->OnCollisionEnter(records[i]);
        state.PauseTiming();
        for (int i = 0; i < kContacts; ++i) {
            if (fallers[i].merge->level != 2)
                state.SkipWithError("a contact did not merge");
        }
        engine.RunFrames(1, 0.0f);  // the merged-away items go
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_Resolve100Contacts)->Unit(benchmark::kMicrosecond);

// The whole frame with the physics tick in which 100 falling items first touch 100 resting
// ones: a tick to put the bodies in the world with the fallers high above, then each faller
// moved to just touch its partner and the timed frame that finds and resolves the contacts.
// Argument: 0 = the partners are of one level (100 merges, the merged-away items destroyed
// at the end of the frame), 1 = of different levels (resolved, nothing merges), 2 = the
// fallers stay high (the same frame without any contact).
void BM_PhysicsTickWith100Contacts(benchmark::State& state) {
    LogCapture quiet;
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            Engine engine;
            Scene& scene = engine.ActiveScene();
            std::vector<Faller> fallers;
            std::vector<Vector3> spots;
            for (int i = 0; i < kContacts; ++i) {
                const Vector3 at{(i % 10) * 2.0f, 0, (i / 10) * 2.0f};
                MakeResting(scene, at, true);
                Faller f = MakeFaller(scene, at + Vector3(0, 10, 0));
                f.collidable->GetRigidbody()->useGravity = false;
                if (mode == 1)
                    f.merge->level = 2;
                fallers.push_back(f);
                spots.push_back(at + Vector3(0, mode == 2 ? 10.0f : 0.79f, 0));  // 1 cm into it
            }
            engine.RunFrames(1, 0.02f);
            for (int i = 0; i < kContacts; ++i)
                fallers[i].collidable->GetTransform().SetPosition(spots[i]);
            state.ResumeTiming();
            engine.RunFrames(1, 0.02f);  // one physics tick: the contacts begin and resolve
            state.PauseTiming();
            int merged = 0;
            for (const Faller& f : fallers)
                merged += f.merge->level == 2 ? 1 : 0;
            const int expected = mode == 0 ? kContacts : mode == 1 ? kContacts : 0;
            if (merged != expected) {
                static std::string why;
                why = std::to_string(merged) + " items at level 2 after the tick, not " +
                      std::to_string(expected);
                state.SkipWithError(why.c_str());
                break;
            }
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_PhysicsTickWith100Contacts)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("mode")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
