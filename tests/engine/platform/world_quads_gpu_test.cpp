// Sprites, particles, trails, lines and UI images as the renderer draws them.
#include <gtest/gtest.h>

#include "engine/render/line_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/trail_renderer.hpp"
#include "tests/engine/platform/gpu_fixture.hpp"

namespace ck::test {
namespace {

using gpu::Rgba8;

class WorldQuadsTest : public GpuTest {
  protected:
    // A black, solid background looking along +z from z = -10.
    Camera* Backdrop() {
        Camera* camera =
            MakeCamera({0.0f, 0.0f, -10.0f}, Vector3(0.0f), CameraClearFlags::SolidColor);
        camera->backgroundColor = Color::black;
        return camera;
    }
    // Reads the pixel under a world point. The projected position is cut down to whole pixels, so
    // probes should sit well inside a shape and not on its edge.
    Rgba8 At(const gpu::Image& image, Camera* camera, const Vector3& world) {
        const Vector3 p = camera->WorldToScreenPoint(world);
        return image.AtScreen(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

TEST_F(WorldQuadsTest, SpritesLinesTrailsAndParticlesShowTheirColours) {
    Camera* camera = Backdrop();

    auto spriteAsset = std::make_unique<Sprite>();
    spriteAsset->rect = Rect(0, 0, 100, 100);  // one unit at 100 pixels per unit
    // The render world takes ownership and ties the sprite to the scene; the test keeps a plain
    // pointer for the renderer.
    Sprite* sprite = RenderWorld::Get().Adopt(std::move(spriteAsset), &scene());
    Entity* s = Make("Sprite");
    s->GetTransform().SetPosition({-3.0f, 2.0f, 0.0f});
    auto* sr = s->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
    sr->color = Color{1.0f, 1.0f, 0.0f, 1.0f};

    auto* line = Make("Line")->AddComponent<LineRenderer>();
    line->SetPositions({{-4.0f, -2.0f, 0.0f}, {4.0f, -2.0f, 0.0f}});
    line->startWidth = line->endWidth = 0.4f;
    line->startColor = line->endColor = Color{0.0f, 1.0f, 0.0f, 1.0f};

    Entity* mover = Make("Mover");
    mover->GetTransform().SetPosition({2.0f, 1.0f, 0.0f});
    auto* trail = mover->AddComponent<TrailRenderer>();
    trail->startWidth = trail->endWidth = 0.5f;
    // The green of 0.6 is read back below as 0.6 * 255 = 153.
    trail->startColor = trail->endColor = Color{0.0f, 0.6f, 1.0f, 1.0f};
    // The mover goes 0.2 units a frame, more than this distance, so each step is long enough to
    // add a point to the trail.
    trail->minVertexDistance = 0.05f;

    Entity* sparks = Make("Sparks");
    sparks->GetTransform().SetPosition({-2.0f, -0.5f, 0.0f});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    // No speed, no emission over time and no shape: the particles from Emit(3) stay exactly at the
    // entity's position, where the test probes. Their ten seconds of life outlast the ten frames.
    ps->main.startSpeed = 0.0f;
    ps->main.startSize = 1.5f;
    ps->main.startLifetime = 10.0f;
    ps->main.startColor = Color{1.0f, 0.0f, 1.0f, 1.0f};
    ps->emission.rateOverTime = 0.0f;
    ps->shape.enabled = false;
    sparks->AddComponent<ParticleSystemRenderer>();
    ps->Emit(3);

    // The trail follows the mover from x = 2 to x = 4 over ten frames.
    for (int i = 0; i < 10; ++i) {
        mover->GetTransform().SetPosition({2.0f + 0.2f * static_cast<float>(i + 1), 1.0f, 0.0f});
        engine.RunFrames(1);
    }
    const gpu::Image shot = Renderer().ReadPixels();
    KeepShot(shot, "world_quads");

    EXPECT_TRUE(Near(At(shot, camera, {-3.0f, 2.0f, 0.0f}), 255, 255, 0, 4));
    EXPECT_TRUE(Near(At(shot, camera, {0.0f, -2.0f, 0.0f}), 0, 255, 0, 4));
    // x = 3 is halfway along the path from 2 to 4, so it shows what the trail left behind and not
    // the mover's end position.
    EXPECT_TRUE(Near(At(shot, camera, {3.0f, 1.0f, 0.0f}), 0, 153, 255, 4));
    // The particle texture is a soft dot: its middle is full colour.
    EXPECT_TRUE(Near(At(shot, camera, {-2.0f, -0.5f, 0.0f}), 255, 0, 255, 12));
    // Between them, the background.
    EXPECT_TRUE(Near(At(shot, camera, {0.0f, 2.5f, 0.0f}), 0, 0, 0, 2));
}

TEST_F(WorldQuadsTest, AParticleCapDrawsAnEvenPickOfASystem) {
    Camera* camera = Backdrop();
    Entity* sparks = Make("Sparks");
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->main.startSpeed = 0.0f;
    ps->main.startSize = 0.6f;
    ps->main.startLifetime = 10.0f;
    ps->main.startColor = Color{1.0f, 0.0f, 1.0f, 1.0f};
    ps->emission.rateOverTime = 0.0f;
    ps->shape.enabled = false;
    // In world space each particle stays where it was emitted while the entity moves on. In local
    // space the whole row would travel with the entity and pile up at its last position.
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // (its renderer comes with it)
    // 100 particles along x, in the order they were emitted.
    for (int i = 0; i < 100; ++i) {
        // Particle i sits at -4.95 + 0.1 * i, so the row runs from -4.95 for particle 0 to 4.95
        // for particle 99.
        sparks->GetTransform().SetPosition({-4.95f + 0.1f * static_cast<float>(i), 0.0f, 0.0f});
        ps->Emit(1);
    }
    const gpu::Image all = Shot();
    ASSERT_EQ(ps->ParticleCount(), 100);
    // Each particle is one quad of four vertices, so this statistic shows how many particles were
    // really drawn.
    EXPECT_EQ(Renderer().Stats().quadVertices, 100 * 4);

    gpu::RenderQuality capped;
    capped.maxParticlesPerSystem = 10;
    Renderer().SetQuality(capped);
    const gpu::Image some = Shot();
    // The cap changes what is drawn and not what is simulated: all 100 particles are still alive.
    ASSERT_EQ(ps->ParticleCount(), 100);
    EXPECT_EQ(Renderer().Stats().quadVertices, 10 * 4);
    // Picked over the whole row, not its first tenth: both ends still show.
    auto magenta = [](const Rgba8& c) { return c.r > 100 && c.b > 100 && c.g < 40; };
    // An even pick of 10 from 100 takes particles 0, 10, 20 and so on up to 90. The first is at
    // -4.95 and the last at -4.95 + 9.0 = 4.05.
    for (const float x : {-4.95f, 4.05f})
        EXPECT_TRUE(magenta(At(some, camera, {x, 0.0f, 0.0f}))) << x;
    EXPECT_TRUE(magenta(At(all, camera, {4.85f, 0.0f, 0.0f})));
    // Particle 90 is 0.6 wide and reaches to 4.05 + 0.3 = 4.35, so the spot at 4.85, lit without
    // the cap, is now background.
    EXPECT_TRUE(Near(At(some, camera, {4.85f, 0.0f, 0.0f}), 0, 0, 0, 2));

    // Back to the default quality, which also shows that the cap leaves nothing behind: the next
    // shot draws all 100 again.
    Renderer().SetQuality(gpu::RenderQuality{});
    Shot();
    EXPECT_EQ(Renderer().Stats().quadVertices, 100 * 4);
}

TEST_F(WorldQuadsTest, TransparentSpritesBlendBackToFrontBySortingOrder) {
    Camera* camera = Backdrop();
    auto asset = std::make_unique<Sprite>();
    asset->rect = Rect(0, 0, 200, 200);
    Sprite* sprite = RenderWorld::Get().Adopt(std::move(asset), &scene());
    // Both sprites stand at the same place with the same size, so the sorting order alone decides
    // which is drawn later.
    auto make = [&](const Color& c, int order) {
        auto* sr = Make("Sprite")->AddComponent<SpriteRenderer>();
        sr->sprite = sprite;
        sr->color = c;
        sr->sortingOrder = order;
        return sr;
    };
    // Made red first, but sorted above the blue one.
    make(Color{1.0f, 0.0f, 0.0f, 0.5f}, 1);
    make(Color{0.0f, 0.0f, 1.0f, 1.0f}, 0);
    // Half-transparent red over solid blue gives about 0.5 * 255 in both channels. Drawn the other
    // way round, the solid blue would cover the red and leave no red at all.
    const Rgba8 p = At(Shot(), camera, Vector3(0.0f));
    EXPECT_NEAR(p.r, 128, 3);
    EXPECT_NEAR(p.b, 127, 3);
}

TEST_F(WorldQuadsTest, FilledImagesCoverTheirShareOfTheRectangle) {
    Backdrop();
    Canvas* canvas = MakeOverlayCanvas();
    Image* bar = MakeImage(canvas, {20.0f, 20.0f}, {200.0f, 20.0f}, Color::white);
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    // A quarter of 200 pixels is 50, so the bar is filled from x = 20 to x = 70.
    bar->fillAmount = 0.25f;
    Image* pie = MakeImage(canvas, {100.0f, 100.0f}, {100.0f, 100.0f}, Color::red);
    pie->type = ImageType::Filled;
    pie->fillMethod = FillMethod::Radial360;
    pie->fillOrigin = 2;  // top
    pie->fillClockwise = true;
    pie->fillAmount = 0.25f;
    const gpu::Image shot = Shot();
    KeepShot(shot, "filled");

    auto white = [](const Rgba8& p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    EXPECT_NEAR(CountPixels(shot, 20, 20, 220, 40, white), 50 * 20, 40);
    // Starts five pixels past the fill's end at x = 70, so a soft edge does not count as a
    // failure.
    EXPECT_EQ(CountPixels(shot, 75, 20, 220, 40, white), 0);
    // Clockwise from the top a quarter turn fills the top-right quadrant only.
    auto red = [](const Rgba8& p) { return p.r > 200 && p.g < 50; };
    // The image spans 100 to 200 both ways with its centre at (150, 150), so one quadrant is 50 *
    // 50 = 2500 pixels. The slack allows for blended pixels along the edges.
    EXPECT_NEAR(CountPixels(shot, 150, 150, 200, 200, red), 2500, 100);
    // The three empty quadrants are counted from two pixels off the middle lines, where the filled
    // quadrant's edge may bleed over.
    EXPECT_EQ(CountPixels(shot, 100, 100, 148, 148, red), 0);
    EXPECT_EQ(CountPixels(shot, 100, 152, 148, 200, red), 0);
    EXPECT_EQ(CountPixels(shot, 152, 100, 200, 148, red), 0);
}

TEST_F(WorldQuadsTest, RichTextColourTagsAndAlignmentPlaceGlyphs) {
    Backdrop();
    Canvas* canvas = MakeOverlayCanvas();
    Text* left = MakeLabel(canvas, "<color=#FF0000>RED</color> white", {0.0f, 180.0f},
                           {320.0f, 40.0f}, 24, Color::white);
    left->alignment = TextAnchor::MiddleLeft;
    Text* centred = MakeLabel(canvas, "II", {0.0f, 60.0f}, {320.0f, 60.0f}, 30, Color::white);
    centred->alignment = TextAnchor::MiddleCenter;
    const gpu::Image shot = Shot();
    KeepShot(shot, "rich_text");

    auto red = [](const Rgba8& p) { return p.r > 150 && p.g < 60 && p.b < 60; };
    auto white = [](const Rgba8& p) { return p.r > 150 && p.g > 150 && p.b > 150; };
    // The tagged word is red and on the left; the rest is the label's white, after it.
    EXPECT_GT(CountPixels(shot, 0, 180, 70, 220, red), 40);
    // The closing tag must end the red: none may appear from x = 70 on, where the untagged word
    // stands.
    EXPECT_EQ(CountPixels(shot, 70, 180, 320, 220, red), 0);
    EXPECT_GT(CountPixels(shot, 70, 180, 200, 220, white), 40);
    // Centred glyphs sit around the middle column.
    long sumX = 0;
    int n = 0;
    for (int y = 60; y < 120; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (white(shot.AtScreen(x, y))) {
                sumX += x;
                ++n;
            }
        }
    }
    // Stops the test here if hardly anything was drawn, which also keeps the division below from
    // dividing by zero.
    ASSERT_GT(n, 20);
    EXPECT_NEAR(static_cast<double>(sumX) / n, kWidth / 2.0, 6.0);
}

}  // namespace
}  // namespace ck::test
