// Physics: a pile of 1000 boxes settling on a ground box for 500 steps, through the engine's
// components and written directly on Bullet in this same binary; then a raycast and a sphere
// overlap inside the settled pile, again both ways.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"

namespace {

constexpr int kSide = 10;  // 10 x 10 columns, 10 boxes high
// At 0.02 s a step this is 10 simulated seconds.
constexpr int kSteps = 500;
constexpr float kStep = 0.02f;

struct Placement {
    ck::Vector3 position;
    ck::Quaternion rotation;
};

// The same slightly jittered grid for both versions.
std::vector<Placement> Layout() {
    // The fixed seed makes each call return the same placements, which is what lets the engine and
    // Bullet runs be compared. Adding or reordering draws changes the pile for both.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
    std::vector<Placement> out;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            for (int z = 0; z < kSide; ++z) {
                Placement p;
                // Centres are 1.1 apart for boxes 1 wide, leaving a gap of 0.1 before jitter.
                // Columns run from -5.5 to 4.4, and layers from 0.6, just clear of the ground's
                // top at 0, up to 10.5.
                p.position = {(x - kSide / 2) * 1.1f + jitter(rng), 0.6f + y * 1.1f,
                              (z - kSide / 2) * 1.1f + jitter(rng)};
                // Turns each box by at most 0.05 radians about an axis close to vertical, so the
                // stack does not start perfectly aligned.
                p.rotation =
                    glm::angleAxis(jitter(rng), glm::normalize(ck::Vector3(0.3f, 1, 0.2f)));
                out.push_back(p);
            }
        }
    }
    return out;
}

// --- Through the engine ---

struct EngineScene {
    // Declared before the engine so that it is in place while the engine is built and until it is
    // gone.
    ck::LogCapture quiet;
    ck::Engine engine;
    // Plain pointers to components that the scene's entities hold. The ground is not among them,
    // so the counts and sums below cover the boxes alone.
    std::vector<ck::Rigidbody*> bodies;

    EngineScene() {
        ck::Scene& scene = engine.ActiveScene();
        ck::Entity* ground = scene.CreateEntity("Ground");
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        // Full extents here, where Bullet takes half extents: this matches the (50, 0.5, 50) box
        // in BulletScene. Centred at y = -0.5 and 1 high, its top lies at 0.
        ground->AddComponent<ck::BoxCollider>()->size = {100, 1, 100};
        for (const Placement& p : Layout()) {
            ck::Entity* e = scene.CreateEntity("Box");
            e->GetTransform().SetPositionAndRotation(p.position, p.rotation);
            e->AddComponent<ck::BoxCollider>();
            bodies.push_back(e->AddComponent<ck::Rigidbody>());
        }
    }
    // Each frame is given kStep seconds, so frames here stand for the steps of the Bullet version.
    void Run(int steps) { engine.RunFrames(steps, kStep); }
    int Sleeping() const {
        int n = 0;
        for (auto* b : bodies)
            n += b->IsSleeping() ? 1 : 0;
        return n;
    }
    void SleepAll() {
        for (auto* b : bodies)
            b->Sleep();
    }
    double HeightSum() const {
        double sum = 0;
        for (auto* b : bodies)
            sum += b->GetTransform().Position().y;
        return sum;
    }
};

// --- Directly on Bullet, with the engine's physical settings ---

struct BulletScene {
    // Member order matters. The world holds pointers to the four objects above it, so they must be
    // built before it and destroyed after it. Bodies come last because they point at the shapes
    // and motion states, and so must be destroyed before them.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit BulletScene(bool sameWorldSettings) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // By default Bullet recomputes the bounding box of every object in each step, sleeping
        // ones included. Passing false limits that to active objects.
        if (sameWorldSettings)
            world.setForceUpdateAllAabbs(false);
        // Bullet multiplies the friction of the two touching bodies, and 0.7745967 squared is 0.6.
        // For damping it scales velocity by (1 - damping)^dt: here 1 - 1.001^-50 is about 0.049,
        // which over one 0.02 s step comes to division by 1.001.
        const float friction = 0.7745967f;  // 0.6 between two objects, as the engine sets
        // angularDrag 0.05 at 0.02 s steps, as the engine maps it.
        const float angularDamping = 1.0f - std::pow(1.0f + 0.05f * kStep, -1.0f / kStep);
        Add(std::make_unique<btBoxShape>(btVector3(50, 0.5f, 50)), 0.0f,
            btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)), friction, 0);
        for (const Placement& p : Layout()) {
            // The very numbers the engine hands Bullet (its transforms keep rotations
            // normalised), so both runs simulate the same pile step for step.
            ck::Quaternion q = glm::normalize(p.rotation);
            btTransform t(btQuaternion(q.x, q.y, q.z, q.w),
                          btVector3(p.position.x, p.position.y, p.position.z));
            // Half extents of 0.5 make a box 1 on each side. Each box gets a shape of its own,
            // though all are equal.
            Add(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)), 1.0f, t, friction,
                angularDamping);
        }
    }
    // Takes over the shape and keeps it with the new motion state and body. Bullet receives raw
    // pointers, which stay good when the unique_ptrs move into the vectors, since the objects
    // themselves do not move.
    void Add(std::unique_ptr<btCollisionShape> shape, float mass, const btTransform& t,
             float friction, float angularDamping) {
        btVector3 inertia(0, 0, 0);
        // Mass 0 marks a static body in Bullet, and its inertia has to stay zero; the ground is
        // added this way.
        if (mass > 0)
            shape->calculateLocalInertia(mass, inertia);
        auto state = std::make_unique<btDefaultMotionState>(t);
        btRigidBody::btRigidBodyConstructionInfo info(mass, state.get(), shape.get(), inertia);
        info.m_friction = friction;
        info.m_angularDamping = angularDamping;
        // The engine's default sleep threshold.
        info.m_linearSleepingThreshold = 0.4f;
        info.m_angularSleepingThreshold = 0.4f;
        auto body = std::make_unique<btRigidBody>(info);
        world.addRigidBody(body.get());
        shapes.push_back(std::move(shape));
        states.push_back(std::move(state));
        bodies.push_back(std::move(body));
    }
    // The bodies are destroyed before the world, being declared after it, so they are taken out
    // first; otherwise the world would be left with dangling pointers during its own destruction.
    ~BulletScene() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
    // Elapsed time equals the fixed step and one substep is allowed, so each call advances the
    // world by exactly one step with no time carried over.
    void Run(int steps) {
        for (int i = 0; i < steps; ++i)
            world.stepSimulation(kStep, 1, kStep);
    }
    // The ground is in the same vector; testing the inverse mass leaves it out, as it is 0 for
    // static bodies.
    int Sleeping() const {
        int n = 0;
        for (auto& b : bodies)
            n += (b->getInvMass() > 0 && b->getActivationState() == ISLAND_SLEEPING) ? 1 : 0;
        return n;
    }
    void SleepAll() {
        for (auto& b : bodies) {
            if (b->getInvMass() > 0) {
                // Changing the activation state does not touch the velocities, so they are cleared
                // first to leave the body truly at rest.
                b->setLinearVelocity(btVector3(0, 0, 0));
                b->setAngularVelocity(btVector3(0, 0, 0));
                b->setActivationState(ISLAND_SLEEPING);
            }
        }
    }
    double HeightSum() const {
        double sum = 0;
        for (auto& b : bodies) {
            if (b->getInvMass() > 0)
                sum += b->getWorldTransform().getOrigin().y();
        }
        return sum;
    }
};

// Simulates a fresh pile in each iteration, since a pile that has settled cannot be measured
// twice. The arguments go to the scene's constructor each time. Only Run is timed, and per_step
// divides that time by iterations * 500: 3 iterations in 3.75 s give 2.5 ms. The sleeping and
// height counters come from the last iteration.
template <class Scene, class... Args>
void Pile(benchmark::State& state, Args... args) {
    int sleeping = 0;
    double heights = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(args...);
        state.ResumeTiming();
        scene->Run(kSteps);
        state.PauseTiming();
        sleeping = scene->Sleeping();
        heights = scene->HeightSum();
        // Destroyed here, while the clock is stopped; left to the end of the loop body, the
        // teardown would be timed.
        scene.reset();
        state.ResumeTiming();
    }
    // Seconds per simulated step ("2.5m" is 2.5 ms).
    state.counters["per_step"] = benchmark::Counter(
        static_cast<double>(kSteps),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["sleeping_at_end"] = sleeping;
    // Equal in both versions when they simulated the same thing.
    state.counters["mean_height"] = heights / (kSide * kSide * kSide);
}

void BM_PileEngine(benchmark::State& state) {
    Pile<EngineScene>(state);
}
void BM_PileBullet(benchmark::State& state) {
    Pile<BulletScene>(state, false);
}
void BM_PileBulletSameWorldSettings(benchmark::State& state) {
    Pile<BulletScene>(state, true);
}
// Three iterations are set by hand because each one simulates the full 500 steps.
BENCHMARK(BM_PileEngine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PileBullet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PileBulletSameWorldSettings)->Unit(benchmark::kMillisecond)->Iterations(3);

// The fixed cost of a world at rest: the settled pile with every body put to sleep.
template <class Scene, class... Args>
void Idle(benchmark::State& state, Args... args) {
    // Built and settled once, outside the timed loop. SleepAll then deals with boxes that are
    // still awake after the 500 steps.
    Scene scene(args...);
    scene.Run(kSteps);
    scene.SleepAll();
    for (auto _ : state)
        scene.Run(1);
    // Read after the loop, so a value below 1000 shows that some boxes were awake at the end and
    // the world was not fully idle.
    state.counters["sleeping"] = scene.Sleeping();
}
void BM_IdleEngine(benchmark::State& state) {
    Idle<EngineScene>(state);
}
// Passes true so that Bullet does not refresh the bounding boxes of sleeping bodies, which would
// otherwise add to the idle cost.
void BM_IdleBullet(benchmark::State& state) {
    Idle<BulletScene>(state, true);
}
BENCHMARK(BM_IdleEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleBullet)->Unit(benchmark::kMicrosecond);

// Rays straight down onto the settled pile, at points spread over it.
std::vector<btVector3> RayStarts() {
    std::vector<btVector3> out;
    // A fixed seed again, so both raycast benchmarks shoot from the same points. They start at y =
    // 20, well above the top layer, laid out at 10.5.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> across(-5.0f, 5.0f);
    for (int i = 0; i < 256; ++i)
        out.emplace_back(across(rng), 20.0f, across(rng));
    return out;
}

void BM_RaycastEngine(benchmark::State& state) {
    EngineScene scene;
    scene.Run(kSteps);
    auto starts = RayStarts();
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        // The mask wraps the index after 256 starts, as 256 & 255 is 0. It works only while the
        // list holds exactly 256 entries, a power of two.
        const btVector3& s = starts[i++ & 255];
        ck::RaycastHit hit;
        hits += ck::Physics::Raycast(ck::Ray({s.x(), s.y(), s.z()}, {0, -1, 0}), hit) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_rate"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_RaycastBullet(benchmark::State& state) {
    BulletScene scene(false);
    scene.Run(kSteps);
    auto starts = RayStarts();
    std::size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const btVector3& s = starts[i++ & 255];
        // Ends at y = -20, beneath the ground, whose underside is at -1. The starts lie within 5
        // of the centre and the ground reaches 50, so a ray that slips between the boxes can still
        // hit the ground.
        btVector3 to = s - btVector3(0, 40, 0);
        // Keeps the nearest hit found so far, so each ray needs a new one.
        btCollisionWorld::ClosestRayResultCallback cb(s, to);
        scene.world.rayTest(s, to, cb);
        hits += cb.hasHit() ? 1 : 0;
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    state.counters["hit_rate"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaycastBullet)->Unit(benchmark::kMicrosecond);

// A sphere of radius 1 at points inside the lower part of the pile, into 64 slots.
std::vector<ck::Vector3> OverlapCentres() {
    std::vector<ck::Vector3> out;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> across(-4.0f, 4.0f);
    // Centres lower than 1 put the sphere of radius 1 into the ground, which then counts as one of
    // the objects found.
    std::uniform_real_distribution<float> up(0.5f, 3.0f);
    for (int i = 0; i < 256; ++i)
        out.emplace_back(across(rng), up(rng), across(rng));
    return out;
}

void BM_OverlapEngine(benchmark::State& state) {
    EngineScene scene;
    scene.Run(kSteps);
    auto centres = OverlapCentres();
    // One buffer serves all queries; the returned count, not the buffer's contents, feeds the
    // counter.
    std::array<ck::Collider*, 64> buffer{};
    std::size_t i = 0;
    long found = 0;
    for (auto _ : state) {
        found += ck::Physics::OverlapSphereNonAlloc(centres[i++ & 255], 1.0f, buffer);
        benchmark::DoNotOptimize(buffer);
    }
    state.counters["colliders_found"] =
        static_cast<double>(found) / static_cast<double>(state.iterations());
}

// Collects the distinct objects touching the probe. Bullet reports contact points, and one box can
// yield several, so an object already in the list is passed over.
struct CountContacts : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    std::vector<const btCollisionObject*> seen;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // A positive distance means the surfaces are still apart: Bullet also reports near misses,
        // which are not overlaps.
        if (cp.getDistance() > 0)
            return 0;
        // The probe can arrive as either of the two objects, so the other one is picked by
        // comparing with self.
        const btCollisionObject* o =
            a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
        for (auto* s : seen) {
            if (s == o)
                return 0;
        }
        seen.push_back(o);
        return 0;
    }
};

void BM_OverlapBullet(benchmark::State& state) {
    BulletScene scene(false);
    scene.Run(kSteps);
    auto centres = OverlapCentres();
    btSphereShape sphere(1.0f);
    // Never added to the world: contactTest needs just its shape and transform, so it cannot
    // disturb the pile.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    std::size_t i = 0;
    long found = 0;
    for (auto _ : state) {
        const ck::Vector3& c = centres[i++ & 255];
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
        // Made anew for each query so that the list starts empty; filling it is part of the
        // measured time.
        CountContacts cb;
        cb.self = &probe;
        scene.world.contactTest(&probe, cb);
        found += static_cast<long>(cb.seen.size());
        benchmark::DoNotOptimize(cb.seen);
    }
    state.counters["colliders_found"] =
        static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapBullet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
