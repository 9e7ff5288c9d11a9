// Physics toys: a tower of 400 blocks broken at once into 2 000 fractured pieces collapsing
// for 150 steps, through the engine and written directly on Bullet with the same pieces in
// this same binary, as bricks (boxes) and as shards (convex hulls); and the planar-gravity tick
// over 1 000 bodies and 4 planets.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "demos/destruction/fractured_block.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/box_fracture.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/renderer.hpp"
#include "games/physics_toys/planar_gravity/planar_gravity.hpp"

namespace {

// Measures the same collapse twice, through the engine and on bare Bullet, so that the difference
// shows what the engine adds; a separate benchmark times the planar-gravity system's tick.
// EngineTower and BulletTower offer the same constructor, Run and HeightSum, which lets the
// Collapse template drive either one. Both take their layout from BlockAt and the constants here,
// so a change to these reaches both sides, while friction, damping, margins and sleeping
// thresholds are written out by hand in BulletTower and have to be kept in step with the engine.
// Building and tearing down are left out of the timing.
constexpr int kWide = 5, kDeep = 4, kFloors = 20;  // 400 blocks
constexpr int kPieces = 5;                         // 2 000 pieces
constexpr int kSteps = 150;
constexpr float kStep = 0.02f;
const ck::Vector3 kBlock{1.0f, 0.6f, 1.0f};

// Centres the tower on x and z and rests it on y = 0, the top of the ground. With 5 blocks across,
// x = 0 gives -2 and x = 4 gives 2; floor 0 has its centre at 0.3 and floor 19 at 11.7, so
// neighbours touch without overlapping.
ck::Vector3 BlockAt(int x, int y, int z) {
    return {(x - (kWide - 1) * 0.5f) * kBlock.x, kBlock.y * 0.5f + y * kBlock.y,
            (z - (kDeep - 1) * 0.5f) * kBlock.z};
}

// --- Through the engine: blocks with their broken versions made in code, all broken ---

struct EngineTower {
    // Declared before the engine and so destroyed after it, which keeps the capture in place
    // during the engine's shutdown.
    ck::LogCapture quiet;
    ck::Engine engine;
    // Plain pointers to bodies that live in the scene, usable only while `engine` exists.
    std::vector<ck::Rigidbody*> pieces;

    explicit EngineTower(ck::FractureStyle style) {
        ck::Scene& scene = engine.ActiveScene();
        ck::Entity* ground = scene.CreateEntity("Ground");
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<ck::BoxCollider>()->size = {100, 1, 100};
        std::vector<ck::demos::FracturedBlock*> blocks;
        for (int y = 0; y < kFloors; ++y) {
            for (int x = 0; x < kWide; ++x) {
                for (int z = 0; z < kDeep; ++z) {
                    // The batch stays open until the piece count, variants and style are set, so
                    // the block is fully configured when it closes.
                    scene.BeginBatch();
                    ck::Entity* e = scene.CreateEntity("Block");
                    e->GetTransform().SetPosition(BlockAt(x, y, z));
                    e->GetTransform().SetLocalScale(kBlock);
                    e->AddComponent<ck::MeshFilter>();
                    e->AddComponent<ck::MeshRenderer>();
                    e->AddComponent<ck::BoxCollider>();
                    e->AddComponent<ck::Rigidbody>();
                    auto* f = e->AddComponent<ck::demos::FracturedBlock>();
                    f->pieces = kPieces;
                    f->variants = 1;
                    f->style = style;
                    scene.EndBatch();
                    blocks.push_back(f);
                }
            }
        }
        // The whole tower breaks in one frame, as a chain of taps would leave it.
        for (ck::demos::FracturedBlock* f : blocks) {
            ck::Entity& block = f->GetEntity();
            // The whole block loses its body and collider before its pieces go active; otherwise
            // they would start inside a solid box and be thrown apart.
            ck::DestroyImmediate(block.GetComponent<ck::Rigidbody>());
            ck::DestroyImmediate(block.GetComponent<ck::BoxCollider>());
            f->Fractured()->SetActive(true);
            for (ck::Transform* t : f->Fractured()->GetTransform().Children())
                pieces.push_back(t->GetEntity().GetComponent<ck::Rigidbody>());
        }
    }
    void Run(int steps) { engine.RunFrames(steps, kStep); }
    double HeightSum() const {
        double sum = 0;
        for (auto* b : pieces)
            sum += b->GetTransform().Position().y;
        return sum;
    }
};

// --- Directly on Bullet: the same convex pieces at the same places ---

struct BulletTower {
    // Member order matters: the world is built from the addresses of the four members above it,
    // and destruction runs in reverse, so bodies go before their motion states and shapes, and the
    // world goes before its solver and broadphase.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit BulletTower(ck::FractureStyle style) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet multiplies the friction of the two bodies, so each carries the square root of
        // 0.6.
        const float friction = 0.7745967f;  // 0.6 between two objects, as the engine sets
        // Bullet scales velocity by (1 - damping)^dt each step. These values turn that into a
        // division by 1 + c * dt: with c = 0.05 and dt = 0.02 the damping is about 0.0488, and one
        // step divides the spin by 1.001. The linear one uses c = 0.1, giving about 0.095.
        const float angularDamping = 1.0f - std::pow(1.0f + 0.05f * kStep, -1.0f / kStep);
        const float linearDamping = 1.0f - std::pow(1.0f + 0.1f * kStep, -1.0f / kStep);
        // Bullet takes half extents, so this is the engine tower's 100 x 1 x 100 ground; mass 0
        // makes it static.
        Add(std::make_unique<btBoxShape>(btVector3(50, 0.5f, 50)), 0.0f, btVector3(0, -0.5f, 0),
            friction, 0, 0);
        // One set of pieces, as the engine's blocks of one size share theirs.
        const auto pieces = ck::FractureBox(kBlock, kPieces, 1u * 131u, style);
        // Piece masses are shares of the block's volume, so the pieces of one block weigh 1
        // together; a piece with a quarter of the volume weighs 0.25.
        float total = 0.0f;
        for (const auto& p : pieces)
            total += p.volume;
        for (int y = 0; y < kFloors; ++y) {
            for (int x = 0; x < kWide; ++x) {
                for (int z = 0; z < kDeep; ++z) {
                    for (const auto& p : pieces) {
                        const ck::Vector3 at = BlockAt(x, y, z) + p.center;
                        Add(Shape(p, style), p.volume / total, btVector3(at.x, at.y, at.z),
                            friction, linearDamping, angularDamping);
                    }
                }
            }
        }
    }
    // The shape the engine gives a piece: its convex hull, or for a brick its box; both less
    // the engine's crack.
    static std::unique_ptr<btCollisionShape> Shape(const ck::FracturePiece& p,
                                                   ck::FractureStyle style) {
        const float keep = 1.0f - 0.04f;
        if (style == ck::FractureStyle::Bricks) {
            // The bounds start inside out, so the first vertex sets both. Only the half extents
            // survive, as the box is centred on the body's origin.
            ck::Vector3 lo(1e30f), hi(-1e30f);
            for (const auto& face : p.faces) {
                for (const ck::Vector3& v : face) {
                    lo = glm::min(lo, v);
                    hi = glm::max(hi, v);
                }
            }
            const ck::Vector3 half = (hi - lo) * 0.5f * keep;
            auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
            // Caps the margin at a fifth of the thinnest half extent, so a half extent of 0.1 gets
            // 0.02 and anything from 0.2 up gets 0.04.
            box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            return box;
        }
        auto hull = std::make_unique<btConvexHullShape>();
        for (const auto& face : p.faces) {
            for (const ck::Vector3& v : face) {
                const ck::Vector3 q = v * keep;
                // `false` puts off the bounds update, which is done once after the loop instead of
                // for every point. Corners shared by several faces are added more than once;
                // optimizeConvexHull then reduces the points to those of the hull.
                hull->addPoint(btVector3(q.x, q.y, q.z), false);
            }
        }
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        return hull;
    }
    void Add(std::unique_ptr<btCollisionShape> shape, float mass, const btVector3& at,
             float friction, float linearDamping, float angularDamping) {
        // A static body keeps zero inertia; only bodies with mass have it worked out from their
        // shape.
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            shape->calculateLocalInertia(mass, inertia);
        auto state =
            std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at));
        btRigidBody::btRigidBodyConstructionInfo info(mass, state.get(), shape.get(), inertia);
        info.m_friction = friction;
        info.m_linearDamping = linearDamping;
        info.m_angularDamping = angularDamping;
        // Lower than Bullet's defaults, so slow pieces stay awake longer. Thresholds change how
        // many bodies are still simulated late in the run, and with that the time.
        info.m_linearSleepingThreshold = 0.4f;
        info.m_angularSleepingThreshold = 0.4f;
        auto body = std::make_unique<btRigidBody>(info);
        // The world, the body and the motion state link to each other by raw pointer. Moving the
        // unique_ptrs into the vectors leaves the objects where they are, so those pointers stay
        // good.
        world.addRigidBody(body.get());
        shapes.push_back(std::move(shape));
        states.push_back(std::move(state));
        bodies.push_back(std::move(body));
    }
    // The bodies are freed before the world, as they are declared after it, so they have to leave
    // it first.
    ~BulletTower() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
    void Run(int steps) {
        // The time passed equals the fixed step and one substep is allowed, so each call advances
        // exactly one step of 0.02, matching an engine frame of kStep.
        for (int i = 0; i < steps; ++i)
            world.stepSimulation(kStep, 1, kStep);
    }
    double HeightSum() const {
        double sum = 0;
        for (auto& b : bodies) {
            // Skips the static ground, so the sum covers the pieces alone, as the engine tower's
            // does.
            if (b->getInvMass() > 0)
                sum += b->getWorldTransform().getOrigin().y();
        }
        return sum;
    }
};

// Tower needs a constructor taking the style, Run(steps) and HeightSum(). Each iteration gets a
// new tower, since a collapsed one cannot be used again.
template <class Tower>
void Collapse(benchmark::State& state, ck::FractureStyle style) {
    double heights = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tower = std::make_unique<Tower>(style);
        state.ResumeTiming();
        tower->Run(kSteps);
        state.PauseTiming();
        heights = tower->HeightSum();
        // Destroyed while the clock is stopped, so freeing 2 000 bodies does not count.
        tower.reset();
        state.ResumeTiming();
    }
    // Multiplies by the iterations, divides by the time and inverts, giving seconds per step: 3
    // iterations are 450 steps, so 4.5 s would show as 10 ms.
    state.counters["per_step"] = benchmark::Counter(
        static_cast<double>(kSteps),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The last tower's average piece height, a check that the engine and Bullet versions fell
    // alike and their times can be compared.
    state.counters["mean_height"] = heights / (kWide * kDeep * kFloors * kPieces);
}

void BM_TowerCollapseEngineBricks(benchmark::State& state) {
    Collapse<EngineTower>(state, ck::FractureStyle::Bricks);
}
void BM_TowerCollapseBulletBricks(benchmark::State& state) {
    Collapse<BulletTower>(state, ck::FractureStyle::Bricks);
}
void BM_TowerCollapseEngineShards(benchmark::State& state) {
    Collapse<EngineTower>(state, ck::FractureStyle::Shards);
}
void BM_TowerCollapseBulletShards(benchmark::State& state) {
    Collapse<BulletTower>(state, ck::FractureStyle::Shards);
}
// The count is fixed because the library would otherwise choose it from the timed part alone,
// while each iteration also builds a tower off the clock.
BENCHMARK(BM_TowerCollapseEngineBricks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TowerCollapseBulletBricks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TowerCollapseEngineShards)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TowerCollapseBulletShards)->Unit(benchmark::kMillisecond)->Iterations(2);

// --- Planar gravity: 1 000 bodies around 4 planets, one tick of pulls and turns ---

// Bodies that stand upright already need no turn; `turning` tips every body off upright before
// each tick (untimed), as bodies walking or tumbling around a planet are, so the tick turns all
// of them too.
void PlanarGravityTick(benchmark::State& state, bool turning) {
    ck::LogCapture quiet;
    ck::Engine engine;
    ck::Scene& scene = engine.ActiveScene();
    const ck::Vector3 planets[] = {{-20, 0, 0}, {20, 0, 0}, {0, 20, 0}, {0, -20, 0}};
    for (const ck::Vector3& at : planets) {
        ck::Entity* p = scene.CreateEntity("Planet");
        p->GetTransform().SetPosition(at);
        auto* a = p->AddComponent<ck::physics_toys::AttractorAttribute>();
        // Neighbouring planets are about 28.3 apart and bodies start at most 12 from their own, so
        // another planet is at least 16.3 away and each body starts within 15 of just one.
        a->gravityRadius = 15.0f;
    }
    for (int i = 0; i < 1000; ++i) {
        // Deals the bodies out in turn, 250 to a planet, at radii 3 to 12. Body 13 goes to planet
        // 1 at radius 6 and angle 4.81, close to (20.6, -6, 0).
        const ck::Vector3 around = planets[i % 4];
        const float angle = static_cast<float>(i) * 0.37f;
        const float r = 3.0f + static_cast<float>(i % 10);
        scene.BeginBatch();
        ck::Entity* e = scene.CreateEntity("Body");
        e->GetTransform().SetPosition(around +
                                      ck::Vector3(std::cos(angle) * r, std::sin(angle) * r, 0));
        e->AddComponent<ck::SphereCollider>()->radius = 0.2f;
        e->AddComponent<ck::Rigidbody>();
        e->AddComponent<ck::physics_toys::AttractiveAttribute>();
        scene.EndBatch();
    }
    auto* system =
        scene.CreateEntity("Gravity")->AddComponent<ck::physics_toys::PlanarGravitySystem>();
    engine.RunFrames(1, kStep);  // bodies in the world, turned upright once
    std::vector<ck::Transform*> bodies;
    for (const auto& a : system->Attractives())
        bodies.push_back(&a.Get()->GetTransform());
    // About 11.5 degrees around z, the axis perpendicular to the plane the bodies are placed in.
    // Multiplied on the left, it turns them about the world's axis.
    const ck::Quaternion tip = glm::angleAxis(0.2f, ck::Vector3(0, 0, 1));
    for (auto _ : state) {
        if (turning) {
            state.PauseTiming();
            for (ck::Transform* t : bodies)
                t->SetRotation(tip * t->Rotation());
            state.ResumeTiming();
        }
        // Called directly, with no engine frame in the loop, so physics does not step and the
        // bodies keep their places from one tick to the next.
        system->FixedUpdate();
    }
    // Read back from the system rather than from the constants, so a body or planet that failed to
    // register shows up as less than 1 000 or 4.
    state.counters["bodies"] = static_cast<double>(system->Attractives().size());
    state.counters["attractors"] = static_cast<double>(system->Attractors().size());
}
void BM_PlanarGravityTick(benchmark::State& state) {
    PlanarGravityTick(state, false);
}
void BM_PlanarGravityTickTurningEveryBody(benchmark::State& state) {
    PlanarGravityTick(state, true);
}
BENCHMARK(BM_PlanarGravityTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlanarGravityTickTurningEveryBody)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
