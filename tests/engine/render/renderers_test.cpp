/*
 * Runs the trail, line and sprite renderers, volume blending and the scene render settings in a
 * live engine and compares them with numbers worked out by hand. The trail tests depend on time:
 * Frames steps the engine, the entity's position is sampled as points, and old points expire. The
 * other tests step no frames and read their results directly from the getters.
 */
#include <gtest/gtest.h>

#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"

#include "engine/render/line_renderer.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/trail_renderer.hpp"
#include "engine/render/volume.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::test {
namespace {

using RenderersTest = EngineTest;

// A component that moves its entity along +x every frame.
class Mover : public Component {
  public:
    float speed = 6;
    void Update() override { GetTransform().Translate({speed * Time::DeltaTime(), 0, 0}); }
};
CK_REGISTER_TYPE(Mover, "Tests.Render.Mover") {
    type.Base<Component>().Field("speed", &Mover::speed);
}

TEST_F(RenderersTest, TrailKeepsPointsForItsTimeAndSpacing) {
    Entity* e = Make("Ball");
    auto* trail = e->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.25f;
    e->AddComponent<Mover>();  // 0.1 per frame at 60 frames per second
    Frames(1);
    EXPECT_EQ(trail->PositionCount(), 1);
    // Ten frames in all leave points at frames 1, 4, 7 and 10, which is x = 0.1, 0.4, 0.7 and 1.0.
    Frames(9);
    // Points every 0.3 (the first step of 0.1 past 0.25), oldest first.
    ASSERT_EQ(trail->PositionCount(), 4);
    // The first point is at 0.1 and not 0, so the trail samples after Mover has moved the entity
    // in that frame.
    EXPECT_VEC_NEAR(trail->GetPosition(0), Vector3(0.1f, 0, 0), 1e-4f);
    EXPECT_VEC_NEAR(trail->GetPosition(1), Vector3(0.4f, 0, 0), 1e-4f);
    // At frame 60 the point of frame 31 is 29 frames old (0.48 s) and stays; that of frame 28 is
    // 32 frames old (0.53 s) and is gone.
    Frames(50);
    // At 1 s only the points of the last half second stay: those of frames 31, 34 ... 58.
    ASSERT_EQ(trail->PositionCount(), 10);
    EXPECT_NEAR(trail->GetPosition(0).x, 3.1f, 1e-3f);
    EXPECT_NEAR(trail->GetPosition(9).x, 5.8f, 1e-3f);

    trail->emitting = false;
    // 40 frames are 0.67 s, longer than the trail's 0.5 s, so even the newest point has expired.
    Frames(40);
    EXPECT_EQ(trail->PositionCount(), 0);
    trail->emitting = true;
    // The first frame places a point; the next two move only 0.2 further, short of the 0.25
    // spacing.
    Frames(3);
    EXPECT_EQ(trail->PositionCount(), 1);
    trail->Clear();
    EXPECT_EQ(trail->PositionCount(), 0);
    EXPECT_THROW(trail->GetPosition(0), IndexOutOfRangeError);

    trail->startColor = Color::red;
    trail->endColor = Color{1, 0, 0, 0};
    EXPECT_EQ(trail->ColorAt(0), Color::red);
    EXPECT_FLOAT_EQ(trail->ColorAt(0.5f).a, 0.5f);
}

TEST_F(RenderersTest, AutodestructTrailRemovesItsEntity) {
    Entity* e = Make("Spark");
    auto* trail = e->AddComponent<TrailRenderer>();
    trail->time = 0.1f;
    trail->autodestruct = true;
    // The entity is destroyed during the test, so it is watched through a Ref, which tests false
    // once its target is gone; the raw pointer could not tell.
    Ref<Entity> ref(e);
    Frames(2);
    trail->emitting = false;
    // 10 frames are 0.17 s, enough for points that live 0.1 s to run out.
    Frames(10);
    EXPECT_FALSE(ref);
}

TEST_F(RenderersTest, LinePointsInLocalOrWorldSpace) {
    Entity* e = Make("Line");
    e->GetTransform().SetPosition({10, 0, 0});
    auto* line = e->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, {0, 2, 0});
    EXPECT_VEC_NEAR(line->GetWorldPosition(1), Vector3(0, 2, 0), 0);
    // The stored point does not change, only how it is read: (0, 2, 0) now goes through the
    // entity's transform and comes out at (10, 2, 0).
    line->useWorldSpace = false;
    EXPECT_VEC_NEAR(line->GetWorldPosition(1), Vector3(10, 2, 0), 1e-6f);
    // With two positions the valid indices are 0 and 1, so this is the first one past the end.
    EXPECT_THROW(line->SetPosition(2, {}), IndexOutOfRangeError);
    EXPECT_THROW(line->SetPositionCount(-1), ArgumentOutOfRangeError);
    EXPECT_EQ(line->EffectiveMaterial(0), RenderWorld::Get().DefaultLineMaterial());
}

TEST_F(RenderersTest, SpriteBoundsFollowThePivotAndScale) {
    Texture tex;
    tex.width = 200;
    tex.height = 100;
    Sprite sprite;
    sprite.texture = &tex;
    sprite.pivot = {0, 0};
    Entity* e = Make("Sprite");
    e->GetTransform().SetLocalScale({2, 2, 1});
    auto* sr = e->AddComponent<SpriteRenderer>();
    sr->sprite = &sprite;
    // 200 by 100 pixels make 2 by 1 units, before the entity's scale. The pivot (0, 0) puts the
    // sprite's corner on the entity, so the scaled bounds run from 0 to (4, 2).
    EXPECT_EQ(sr->DrawnSize(), Vector2(2, 1));
    Bounds b = sr->WorldBounds();
    EXPECT_VEC_NEAR(b.Min(), Vector3(0, 0, 0), 1e-6f);
    EXPECT_VEC_NEAR(b.Max(), Vector3(4, 2, 0), 1e-6f);
    EXPECT_EQ(sr->EffectiveMaterial(0), RenderWorld::Get().DefaultSpriteMaterial());
}

TEST_F(RenderersTest, VolumesBlendByWeightInPriorityOrder) {
    VolumeProfile flash;
    flash.postExposure = 2;
    flash.colorFilter = Color{1, 0, 0, 1};
    VolumeProfile dim;
    dim.postExposure = -1;
    auto* low = Make("Flash")->AddComponent<Volume>();
    low->profile = &flash;
    low->weight = 0.5f;
    // Blending starts from exposure 0 and a white filter: halfway to 2 is 1, and green halfway
    // from 1 to 0 is 0.5.
    EXPECT_FLOAT_EQ(Volume::Evaluate().postExposure, 1.0f);
    EXPECT_FLOAT_EQ(Volume::Evaluate().colorFilter.g, 0.5f);
    low->weight = 3;  // read clamped
    EXPECT_FLOAT_EQ(Volume::Evaluate().postExposure, 2.0f);
    auto* high = Make("Dim")->AddComponent<Volume>();
    high->profile = &dim;
    // The higher priority is blended last. The other way round, dim would give -0.25 first and
    // flash at full weight would then replace it with 2.
    high->priority = 1;
    high->weight = 0.25f;
    // 2 blended a quarter of the way to -1.
    EXPECT_FLOAT_EQ(Volume::Evaluate().postExposure, 1.25f);
    high->SetEnabled(false);
    // With one volume disabled and the other at weight 0, the exposure falls back to its starting
    // value.
    low->weight = 0;
    EXPECT_FLOAT_EQ(Volume::Evaluate().postExposure, 0.0f);
}

TEST_F(RenderersTest, SceneRenderSettingsSetTheSky) {
    Material sky("Skybox");
    auto* settings = Make("Settings")->AddComponent<SceneRenderSettings>();
    EXPECT_EQ(RenderSettings::Skybox(), nullptr);
    settings->skybox = &sky;
    settings->ambientLight = Color::green;
    settings->Apply();
    EXPECT_EQ(RenderSettings::Skybox(), &sky);
    EXPECT_EQ(RenderSettings::AmbientLight(), Color::green);
}

}  // namespace
}  // namespace ck::test
