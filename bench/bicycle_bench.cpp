// Bicycle: one frame of one physics step for a ridden bicycle (physics, drive, brakes,
// steering, pedals, wheel views, the control system, the rider's animator with its two-bone
// IK pass and a skid mark from the rear wheel every step); and one step of the ragdoll
// (11 bodies, 10 joints) tumbling on the ground. The counters say what the steps did (IK
// passes and marks per step, mean speed), so a bicycle that fell over or stopped shows.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/anim/animator.hpp"
#include "engine/anim/ragdoll.hpp"
#include "engine/anim/rider_rig.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "games/bicycle/control/bicycle_control_system.hpp"
#include "games/bicycle/helpers/park_helpers.hpp"
#include "games/bicycle/physics/bicycle_physics_actions.hpp"
#include "games/bicycle/rider/biker_actions.hpp"
#include "input/joystick/input.hpp"

namespace {

using namespace ck;
using namespace ck::bicycle;
// Seconds per frame: 50 frames make one second, which the frame counts below rely on.
constexpr float kStep = 0.02f;

// The position is local to the parent, so bicycle parts keep their offsets when the bicycle moves
// or turns.
Entity* Child(Scene& scene, const char* name, Entity* parent, const Vector3& at) {
    Entity* e = scene.CreateEntity(name, &parent->GetTransform());
    e->GetTransform().SetLocalPosition(at);
    return e;
}

// Builds the whole ridden bicycle in code and leaves it already riding when the constructor
// returns. The log capture is declared before the engine, so it is destroyed after it and also
// covers the engine's shutdown. Two listeners capture this, so an instance must stay where it was
// built and not be copied or moved.
struct BikeScene {
    LogCapture quiet;
    Engine engine;

    BikeScene() {
        Scene& scene = engine.ActiveScene();
        Entity* ground = scene.CreateEntity("Ground");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0.
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {400, 1, 400};
        Entity* camera = scene.CreateEntity("Camera");
        camera->AddComponent<Camera>();
        camera->GetTransform().SetPosition({0, 6, 9});

        Entity* bike = scene.CreateEntity("Bicycle");
        // Stays inactive while its components are added and linked; it is switched on near the
        // end, when every reference is set.
        bike->SetActive(false);
        // Half a turn about the up axis: the bicycle's local +z, where the front wheel is, points
        // along world -z. Restart depends on this direction.
        bike->GetTransform().SetPositionAndRotation({0, 0.45f, 0},
                                                    glm::angleAxis(3.14159f, Vector3Up));
        auto* frame = bike->AddComponent<BoxCollider>();
        frame->size = {0.25f, 0.45f, 1.3f};
        frame->center = {0, 0.4f, 0};
        auto* body = bike->AddComponent<Rigidbody>();
        body->mass = 150;  // rider included, as in the park
        body->constraints = RigidbodyConstraints::FreezeRotationZ;
        // Both wheels share one set-up and differ only in name and in z, 0.6 ahead of the frame's
        // origin or 0.6 behind it.
        auto wheel = [&](const char* name, float z) {
            auto* w = Child(scene, name, bike, {0, 0, z})->AddComponent<WheelCollider>();
            w->radius = 0.35f;
            w->suspensionDistance = 0.2f;
            w->suspensionSpring = JointSpring{20000, 2000, 0.5f};
            w->mass = 5;
            return w;
        };
        auto* attribute = bike->AddComponent<BicycleAttribute>();
        attribute->bicycleRigidbody = body;
        attribute->acceleratePower = 260;
        attribute->centerOfMass = &Child(scene, "Com", bike, {0, -0.1f, 0})->GetTransform();
        attribute->crashCenterOfMass = &Child(scene, "Crash", bike, {0, 0.7f, 0})->GetTransform();
        attribute->frontSuspension = &Child(scene, "Fork", bike, {0, 0.3f, 0.6f})->GetTransform();
        auto* wheels = bike->AddComponent<WheelsAttribute>();
        wheels->frontWheelCollider = wheel("Front", 0.6f);
        wheels->rearWheelCollider = wheel("Rear", -0.6f);
        // The views are separate entities from the colliders and sit 0.1 lower, half of the 0.2
        // suspension distance.
        wheels->frontWheelView = Child(scene, "FrontView", bike, {0, -0.1f, 0.6f});
        wheels->rearWheelView = Child(scene, "RearView", bike, {0, -0.1f, -0.6f});
        auto* pedals = bike->AddComponent<PedalsAttribute>();
        // The pedals are children of the crank, so turning the crank carries them round. They sit
        // on opposite sides, half a turn apart.
        Entity* crank = Child(scene, "Crank", bike, {0, 0.02f, 0});
        pedals->pedalsRig = &crank->GetTransform();
        pedals->leftPedal = &Child(scene, "L", crank, {-0.16f, 0, 0.14f})->GetTransform();
        pedals->rightPedal = &Child(scene, "R", crank, {0.16f, 0, -0.14f})->GetTransform();

        Entity* rider = Child(scene, "Rider", bike, {0, 0.62f, -0.2f});
        auto* animator = rider->AddComponent<Animator>();
        animator->layers = {{"Base Layer", 1, true, {}, ""},
                            {"Reverse", 0, false, {}, ""},
                            {"LegsOff", 0, false, {}, ""}};
        animator->parameters = {{"lean"}, {"moveAlong"}, {"reverseSpeed"}};
        auto* biker = rider->AddComponent<BikerAttribute>();
        biker->animator = animator;
        biker->IKLeftHandTarget = &Child(scene, "LG", bike, {-0.28f, 1.0f, 0.5f})->GetTransform();
        biker->IKRightHandTarget = &Child(scene, "RG", bike, {0.28f, 1.0f, 0.5f})->GetTransform();
        // The leg targets are the pedal transforms themselves, so the feet follow the crank
        // without any copying of positions.
        biker->IKLeftLegTarget = pedals->leftPedal;
        biker->IKRightLegTarget = pedals->rightPedal;
        biker->lookPoint = &Child(scene, "Look", bike, {0, 1.3f, 6})->GetTransform();
        rider->AddComponent<RiderRig>();
        auto* ik = rider->AddComponent<BikerUpdateIKAction>();
        ik->bikerAttribute = biker;
        // The IK pass runs from the rider's animator event, not from the list of started actions
        // below. Counting here shows how often it really ran.
        biker->onAnimatorIK.AddListener(ik, [this, ik](int) {
            ik->DoAction();
            ++ikPasses;
        });

        // Made in the template scene because it is the source given to the skid action as its
        // prefab, not a mark lying on the ground.
        Entity* mark = engine.TemplateScene().CreateEntity("SkidMark");
        mark->AddComponent<helpers::SkidMarkFade>()->lifetime = 1.0f;

        Entity* actions = scene.CreateEntity("Actions");
        actions->SetActive(false);
        // Gives an action the shared bicycle attribute and returns it with its own type, so the
        // fields special to that action can be set next.
        auto add = [&](auto* a) {
            a->bicycleAttribute = attribute;
            return a;
        };
        auto* sim = add(actions->AddComponent<SimulateBikePhysicsAction>());
        sim->wheelsAttribute = wheels;
        auto* drive = add(actions->AddComponent<BicycleAccelerateAction>());
        drive->wheelsAttribute = wheels;
        auto* brake = add(actions->AddComponent<BicycleBrakeAction>());
        brake->wheelsAttribute = wheels;
        auto* steer = add(actions->AddComponent<BicycleRotationAction>());
        steer->wheelsAttribute = wheels;
        auto* pedalling = add(actions->AddComponent<BicyclePedalsAnimationAction>());
        pedalling->pedalsAttribute = pedals;
        auto* views = add(actions->AddComponent<BicycleAnimateWheelsRotationAction>());
        views->wheelsAttribute = wheels;
        auto* states = add(actions->AddComponent<BikerAnimateStateMachineAction>());
        states->bikerAttribute = biker;
        auto* skid = add(actions->AddComponent<SpawnSkidMarksAction>());
        skid->wheelsAttribute = wheels;
        skid->skidMarkPrefab = mark;
        skid->density = 0.05f;
        skid->rearWheelStiffnessThreshold = 3.0f;  // the rear wheel marks every step
        skid->onSpawnRearWheelSkidMark.AddListener(skid, [this] { ++marks; });
        auto* control = actions->AddComponent<BicycleControlSystem>();
        // Init is called by hand below, after the links to the bicycle, camera and texts are in
        // place.
        control->initOnAwake = false;
        control->bicycleAttribute = attribute;
        control->mainCamera = camera->GetComponent<Camera>();
        Entity* ui = scene.CreateEntity("Ui");
        control->direction = Child(scene, "Arrow", ui, {0, 0, 0})->AddComponent<RectTransform>();
        control->angleText = Child(scene, "A", ui, {0, 0, 0})->AddComponent<Text>();
        control->velocityText = Child(scene, "V", ui, {0, 0, 0})->AddComponent<Text>();
        control->xControl = Child(scene, "X", ui, {0, 0, 0})->AddComponent<Text>();
        control->yControl = Child(scene, "Y", ui, {0, 0, 0})->AddComponent<Text>();
        // The bicycle is activated before the actions that work on it; then the control system is
        // initialised, and the actions are started last.
        bike->SetActive(true);
        actions->SetActive(true);
        control->Init();
        attribute->SetActive(true);
        // The list names its element type because the eight pointers have different types and meet
        // only in their common base.
        for (framework::IterableAction* a : std::initializer_list<framework::IterableAction*>{
                 sim, drive, brake, steer, pedalling, views, states, skid})
            a->StartAction();
        // A wide circle: up the screen and a little to the right.
        input::Input::HorizontalOffset = 0.25f;
        // With 0.25 sideways the offset has a length of about 1.0, since 0.0625 + 0.9409 is close
        // to 1.
        input::Input::VerticalOffset = 0.97f;
        // 200 frames of 0.02 s are 4 s of riding before the timed loop, so building and starting
        // up are not measured.
        engine.RunFrames(200, kStep);
        // The local variable hides the member of the same name, hence the explicit this.
        this->attribute = attribute;
    }
    // Back at the start, riding away at 6 m/s: the ride never leaves the ground it has.
    void Restart() {
        Rigidbody& body = *attribute->bicycleRigidbody;
        // The same position and heading as in the constructor; change them together.
        body.MovePosition({0, 0.45f, 0});
        body.MoveRotation(glm::angleAxis(3.14159f, Vector3Up));
        // Negative z is forward here, because the bicycle was turned half round. 6 m/s is 21.6
        // km/h.
        body.SetVelocity({0, 0, -6});
        // Clears the spin left from the ride, which would otherwise carry over into the new start.
        body.SetAngularVelocity({0, 0, 0});
    }
    // Not owned: the component belongs to its entity in the engine's scene. Null until the
    // constructor's last line.
    BicycleAttribute* attribute = nullptr;
    long ikPasses = 0;
    long marks = 0;
    ~BikeScene() {
        // The offsets are static and outlive the scene, so they are reset lest the next benchmark
        // in this process start with the stick pushed.
        input::Input::HorizontalOffset = 0.0f;
        input::Input::VerticalOffset = 0.0f;
    }
};

void BM_BicyclePhysicsTickWithRiderAndSkidMarks(benchmark::State& state) {
    BikeScene s;
    // The warm-up frames have already raised both counters, so only the difference from here
    // counts as work of the timed loop.
    const long ik = s.ikPasses, marks = s.marks;
    double kmh = 0.0;
    long n = 0;
    for (auto _ : state) {
        // Every 5 s of riding (about 50 m, up to 50 km/h) back to the start.
        if (++n % 250 == 0)
            s.Restart();
        // One frame per iteration, so the iteration count is also the number of steps used for the
        // averages.
        s.engine.RunFrames(1, kStep);
        kmh += s.attribute->Speed();
    }
    // What a step did, so a figure never stands for a bicycle that stopped doing the work.
    const double steps = static_cast<double>(state.iterations());
    // Passes since the loop began, divided by steps: 500 passes in 500 steps give 1.0, and a value
    // near 0 means the rider's IK stopped running.
    state.counters["ik_per_step"] = static_cast<double>(s.ikPasses - ik) / steps;
    state.counters["marks_per_step"] = static_cast<double>(s.marks - marks) / steps;
    state.counters["mean_kmh"] = kmh / steps;
    state.SetLabel("one frame of one 0.02 s step");
}
BENCHMARK(BM_BicyclePhysicsTickWithRiderAndSkidMarks)->Unit(benchmark::kMicrosecond);

void BM_RagdollStep(benchmark::State& state) {
    LogCapture quiet;
    Engine engine;
    Scene& scene = engine.ActiveScene();
    Entity* ground = scene.CreateEntity("Ground");
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {400, 1, 400};
    Entity* doll = scene.CreateEntity("Ragdoll");
    doll->GetTransform().SetPosition({0, 1.5f, 0});
    auto* ragdoll = doll->AddComponent<Ragdoll>();
    // Keeps limb drawing out of a figure that is meant for the physics.
    ragdoll->drawLimbs = false;
    // Two untimed frames let the ragdoll start up before the loop reads its bodies.
    engine.RunFrames(2, kStep);
    int n = 0;
    double speed = 0.0;
    for (auto _ : state) {
        // Thrown up again every second so it never comes to rest.
        if (++n % 50 == 0)
            ragdoll->Launch({0.5f, 5.0f, 1.0f});
        engine.RunFrames(1, kStep);
        // Follows the first body only, so the mean shows whether the ragdoll kept moving between
        // launches.
        speed += glm::length(ragdoll->Bodies()[0]->Velocity());
    }
    state.counters["hips_mean_mps"] = speed / static_cast<double>(state.iterations());
    // Reported from the live ragdoll, so a change in its build shows beside the time it costs.
    state.counters["bodies"] = static_cast<double>(ragdoll->Bodies().size());
    state.counters["joints"] = static_cast<double>(ragdoll->Joints().size());
}
BENCHMARK(BM_RagdollStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
