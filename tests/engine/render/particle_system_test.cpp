#include <gtest/gtest.h>

#include "engine/render/particle_system.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::test {
namespace {

class ParticleSystemTest : public EngineTest {
  protected:
    ParticleSystem* MakeSystem(const char* name = "Sparks", Transform* parent = nullptr,
                               bool playOnAwake = false) {
        // Authored values go in before the system wakes, as a scene file would set them.
        Entity* e = Make(name, parent);
        e->SetActive(false);
        auto* ps = e->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = playOnAwake;
        e->SetActive(true);
        return ps;
    }
};

TEST_F(ParticleSystemTest, AddingOneBringsItsRenderer) {
    ParticleSystem* ps = MakeSystem();
    EXPECT_NE(ps->GetComponent<ParticleSystemRenderer>(), nullptr);
}

TEST_F(ParticleSystemTest, CountGrowsWithTheEmissionRate) {
    ParticleSystem* ps = MakeSystem();
    ps->emission.rateOverTime = 10;
    ps->main.startLifetime = 5;
    Frames(30);
    EXPECT_EQ(ps->ParticleCount(), 0) << "not playing yet";
    ps->Play();
    EXPECT_TRUE(ps->IsPlaying());
    // One every 0.1 s (6 frames); counted between emissions, away from any boundary.
    Frames(63);
    EXPECT_EQ(ps->ParticleCount(), 10);
    Frames(60);
    EXPECT_EQ(ps->ParticleCount(), 20);
    // A lifetime of 5 s at 10 per second levels off at 50.
    Frames(300);
    EXPECT_EQ(ps->ParticleCount(), 50);
}

// Scene data may ask for far more than fits: the system fills to its cap, however large the
// request (a rate of 1e12 per second is more particles per frame than an int holds).
TEST_F(ParticleSystemTest, AbsurdRequestsFillTheSystemToItsCap) {
    ParticleSystem* ps = MakeSystem();
    ps->main.maxParticles = 40;
    ps->emission.rateOverTime = 1e12f;
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 40);
    ps->Clear();
    ps->Emit(1 << 30);
    EXPECT_EQ(ps->ParticleCount(), 40);
}

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimesEachCycle) {
    ParticleSystem* ps = MakeSystem();
    ps->emission.rateOverTime = 0;
    ps->main.duration = 1;
    ps->main.startLifetime = 10;
    ps->emission.bursts = {ParticleBurst{0.0f, 30, 1, 0.01f, 1.0f},
                           ParticleBurst{0.5f, 5, 2, 0.25f, 1.0f}};
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->ParticleCount(), 30);
    Frames(30);  // 0.5 s: the second burst's first firing
    EXPECT_EQ(ps->ParticleCount(), 35);
    Frames(15);  // 0.75 s: its second
    EXPECT_EQ(ps->ParticleCount(), 40);
    Frames(20);  // the next cycle starts with the first burst again
    EXPECT_EQ(ps->ParticleCount(), 70);
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildSystems) {
    ParticleSystem* parent = MakeSystem("Explosion");
    ParticleSystem* child = MakeSystem("Smoke", &parent->GetTransform());
    ParticleSystem* grandchild = MakeSystem("Embers", &child->GetTransform());
    parent->Play(false);
    EXPECT_TRUE(parent->IsPlaying());
    EXPECT_FALSE(child->IsPlaying());
    parent->Stop();
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    EXPECT_TRUE(grandchild->IsPlaying());
    Frames(12);
    EXPECT_GT(grandchild->ParticleCount(), 0);
    parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child->IsPlaying());
    EXPECT_EQ(grandchild->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsWhenEnabled) {
    ParticleSystem* ps = MakeSystem("Auto", nullptr, true);
    EXPECT_TRUE(ps->IsPlaying());
}

TEST_F(ParticleSystemTest, ParticlesMoveWithStartSpeedAndGravity) {
    ParticleSystem* ps = MakeSystem();
    ps->GetTransform().SetPosition({1, 2, 3});
    ps->shape.enabled = false;  // from the origin along +z
    ps->main.startSpeed = 4;
    ps->main.gravityModifier = 1;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->Emit(1);
    // Moving the system afterwards does not move world-space particles.
    ps->GetTransform().SetPosition({0, 0, 0});
    Frames(30, 1.0f / 60.0f);
    ASSERT_EQ(ps->ParticleCount(), 1);
    const Particle& p = ps->Particles()[0];
    EXPECT_NEAR(p.position.z, 3 + 4 * 0.5f, 1e-4f);
    // Semi-implicit steps fall a little further than 1/2 g t^2.
    EXPECT_NEAR(p.position.y, 2 - 0.5f * 9.81f * 0.25f, 0.05f);
    EXPECT_NEAR(p.remainingLifetime, 4.5f, 1e-4f);
}

TEST_F(ParticleSystemTest, AFinishedSystemStopsAndRunsItsStopAction) {
    ParticleSystem* ps = MakeSystem();
    ps->main.looping = false;
    ps->main.duration = 1;
    ps->main.startLifetime = 0.5f;
    ps->main.stopAction = ParticleSystemStopAction::Disable;
    ps->Play();
    Frames(62);  // duration over, the last particles still alive
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_FALSE(ps->IsEmitting());
    Frames(40);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsStopped());
    EXPECT_FALSE(ps->GetEntity().ActiveSelf());

    ParticleSystem* once = MakeSystem("Once");
    once->main.stopAction = ParticleSystemStopAction::Destroy;
    once->emission.rateOverTime = 0;
    once->main.startLifetime = 0.1f;
    Ref<Entity> entity(&once->GetEntity());
    once->Emit(3);
    Frames(10);
    EXPECT_FALSE(entity);
}

TEST_F(ParticleSystemTest, TheCallbackStopActionTellsOnlyLiveListeners) {
    ParticleSystem* ps = MakeSystem();
    ps->main.stopAction = ParticleSystemStopAction::Callback;
    ps->emission.rateOverTime = 0;
    ps->main.startLifetime = 0.1f;
    int told = 0;
    Connection kept = ps->onStopped.Connect([&] { ++told; });
    {
        Connection dropped = ps->onStopped.Connect([&] { told += 100; });
    }
    ps->Emit(2);
    Frames(10);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(ps->GetEntity().ActiveSelf());
}

TEST_F(ParticleSystemTest, PausedSystemsStandStill) {
    ParticleSystem* ps = MakeSystem();
    ps->Play();
    Frames(30);
    int count = ps->ParticleCount();
    float time = ps->Time();
    ps->Pause();
    Frames(30);
    EXPECT_EQ(ps->ParticleCount(), count);
    EXPECT_EQ(ps->Time(), time);
    ps->Play();
    Frames(30);
    EXPECT_GT(ps->ParticleCount(), count);
}

}  // namespace
}  // namespace ck::test
