// Pictures of scenes made in code: what lands where, checked by regions and colours so
// small changes to shading or text rasterising do not break them.
#include <gtest/gtest.h>

#include "engine/mesh/primitive_mesh.hpp"
#include "engine/render/volume.hpp"
#include "tests/engine/platform/gpu_fixture.hpp"

namespace ck::test {
namespace {

using gpu::Rgba8;

bool Dark(const Rgba8& p) {
    return p.r + p.g + p.b < 200;
}

class SceneShotTest : public GpuTest {};

TEST_F(SceneShotTest, KnownSceneShowsSkyLitCubeAndLabel) {
    Camera* camera = MakeCamera({0.0f, 1.5f, -5.0f});
    MakeSky();
    MakeSun({50.0f, -30.0f, 0.0f});
    MakeShape(PrimitiveType::Cube, Color{0.9f, 0.15f, 0.1f, 1.0f}, {0.0f, 0.0f, 0.0f});
    Canvas* canvas = MakeOverlayCanvas();
    MakeLabel(canvas, "SCORE 42", {16.0f, 180.0f}, {200.0f, 40.0f}, 28);

    const gpu::Image shot = Shot();
    KeepShot(shot, "known_scene");
    ASSERT_EQ(shot.Width(), kWidth);
    ASSERT_EQ(shot.Height(), kHeight);

    // The sky above: a light blue, brighter towards the horizon, never the clear colour.
    const Rgba8 zenith = shot.AtScreen(kWidth - 10, kHeight - 4);
    EXPECT_GT(zenith.b, zenith.r + 30)
        << "sky pixel " << int(zenith.r) << "," << int(zenith.g) << "," << int(zenith.b);
    EXPECT_GT(zenith.b, 150);

    // The cube where the camera projects its centre: the material's red, lit.
    const Vector3 centre = camera->WorldToScreenPoint(Vector3(0.0f));
    const Rgba8 cube = shot.AtScreen(static_cast<int>(centre.x), static_cast<int>(centre.y));
    EXPECT_GT(cube.r, 150) << int(cube.r) << "," << int(cube.g) << "," << int(cube.b);
    EXPECT_LT(cube.g, 90);
    EXPECT_LT(cube.b, 90);
    // The faces facing the light are brighter than the one facing away.
    const Vector3 top = camera->WorldToScreenPoint(Vector3(0.0f, 0.5f, -0.1f));
    const Vector3 front = camera->WorldToScreenPoint(Vector3(0.0f, 0.0f, -0.5f));
    const Rgba8 lit = shot.AtScreen(static_cast<int>(top.x), static_cast<int>(top.y) - 2);
    const Rgba8 side = shot.AtScreen(static_cast<int>(front.x), static_cast<int>(front.y));
    EXPECT_NE(lit.r, side.r) << "faces at different angles to the light shade alike";

    // The label's glyphs inside its rectangle, and none in an empty rectangle beside it.
    const int inLabel = CountPixels(shot, 16, 180, 216, 220, Dark);
    EXPECT_GT(inLabel, 150);
    EXPECT_EQ(CountPixels(shot, 220, 180, 320, 220, Dark), 0);
}

TEST_F(SceneShotTest, SkyRotationTurnsTheSkyAndNothingElse) {
    MakeCamera({0.0f, 0.0f, 0.0f}, {0.0f, 0.2f, 1.0f});
    Material* sky = MakeSky(0.0f);
    const gpu::Image facing = Shot();
    const gpu::Image again = Shot();
    sky->SetFloat("_Rotation", 180.0f);
    const gpu::Image turned = Shot();
    KeepShot(facing, "sky_0");
    KeepShot(turned, "sky_180");

    // The bright side of the sky faces +z at rotation 0; turned half round it is behind.
    auto brightness = [](const gpu::Image& image) {
        long sum = 0;
        for (int x = 0; x < kWidth; x += 4)
            sum += image.AtScreen(x, kHeight / 2).r;
        return sum;
    };
    EXPECT_EQ(facing.Pixels(), again.Pixels()) << "the same state draws the same picture";
    EXPECT_GT(brightness(facing), brightness(turned) + 200);
}

TEST_F(SceneShotTest, CamerasDrawIntoTheirViewportsInDepthOrder) {
    Camera* left = MakeCamera({0.0f, 0.0f, -5.0f}, Vector3(0.0f), CameraClearFlags::SolidColor);
    left->rect = Rect(0.0f, 0.0f, 0.5f, 1.0f);
    left->backgroundColor = Color{1.0f, 0.0f, 0.0f, 1.0f};
    Camera* right = MakeCamera({0.0f, 0.0f, -5.0f}, Vector3(0.0f), CameraClearFlags::SolidColor);
    right->rect = Rect(0.5f, 0.0f, 0.5f, 1.0f);
    right->backgroundColor = Color{0.0f, 0.0f, 1.0f, 1.0f};
    // A small overlay camera drawn last (higher depth) over the bottom-left corner.
    Camera* inset = MakeCamera({0.0f, 0.0f, -5.0f}, Vector3(0.0f), CameraClearFlags::SolidColor);
    inset->rect = Rect(0.0f, 0.0f, 0.25f, 0.25f);
    inset->depth = 5.0f;
    inset->backgroundColor = Color{0.0f, 1.0f, 0.0f, 1.0f};

    const gpu::Image shot = Shot();
    KeepShot(shot, "viewports");
    EXPECT_TRUE(Near(shot.AtScreen(100, 200), 255, 0, 0, 2));
    EXPECT_TRUE(Near(shot.AtScreen(250, 120), 0, 0, 255, 2));
    EXPECT_TRUE(Near(shot.AtScreen(20, 20), 0, 255, 0, 2));
}

TEST_F(SceneShotTest, PostProcessFlashFollowsTheVolumeWeightButSparesTheOverlay) {
    Camera* camera = MakeCamera({0.0f, 0.0f, -5.0f}, Vector3(0.0f), CameraClearFlags::SolidColor);
    camera->backgroundColor = Color{0.25f, 0.25f, 0.25f, 1.0f};
    Canvas* canvas = MakeOverlayCanvas();
    MakeImage(canvas, {0.0f, 0.0f}, {40.0f, 40.0f}, Color{0.0f, 0.0f, 0.5f, 1.0f});
    auto profile = std::make_unique<VolumeProfile>();
    profile->postExposure = 1.0f;  // one stop: twice as bright
    VolumeProfile* flash = RenderWorld::Get().Adopt(std::move(profile), &scene());
    auto* volume = Make("Flash")->AddComponent<Volume>();
    volume->profile = flash;

    // Exposure blends in stops: half weight is half a stop.
    const int expected[] = {64, 91, 128};
    const float weights[] = {0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        volume->weight = weights[i];
        const gpu::Image shot = Shot();
        const Rgba8 p = shot.AtScreen(200, 150);
        EXPECT_NEAR(p.r, expected[i], 3) << "weight " << weights[i];
        EXPECT_TRUE(Near(shot.AtScreen(20, 20), 0, 0, 128, 2)) << "weight " << weights[i];
    }
}

TEST_F(SceneShotTest, ThousandsOfCubesDrawAsOneInstancedBatchWithoutAllocating) {
    MakeCamera({0.0f, 20.0f, -40.0f});
    MakeSun();
    Material* shared = RenderWorld::Get().DefaultMaterial();
    for (int i = 0; i < 2000; ++i) {
        Entity* e = CreatePrimitive(PrimitiveType::Cube);
        e->GetTransform().SetPosition(
            Vector3(static_cast<float>(i % 50) - 25.0f, 0.0f, static_cast<float>(i / 50)));
        // Half of them with a colour of their own: per-instance colour keeps one batch.
        if (i % 2 == 0)
            e->GetComponent<MeshRenderer>()->Material()->SetColor("_BaseColor", Color::green);
        else
            e->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
    }
    Shot(2);
    const gpu::RenderStats& stats = Renderer().Stats();
    EXPECT_EQ(stats.meshBatches, 1);
    EXPECT_LE(stats.drawCalls, 2);  // the cubes, and the sky when there is one
    EXPECT_EQ(stats.meshInstances + stats.culled, 2000);
    EXPECT_GT(stats.meshInstances, 500);
    Shot(1);
    EXPECT_EQ(Renderer().Stats().growths, 0) << "a steady scene should reuse its buffers";
}

// A sphere about 120 pixels across is drawn with all its facets; a detail scale under 1 makes
// the renderer draw it as if it were that much smaller, with a coarser mesh, in the same place.
TEST_F(SceneShotTest, TheDetailScaleDrawsRoundShapesWithFewerFacets) {
    Camera* camera = MakeCamera({0.0f, 0.0f, -3.0f}, Vector3(0.0f), CameraClearFlags::SolidColor);
    camera->backgroundColor = Color::black;
    MakeSun();
    MakeShape(PrimitiveType::Sphere, Color::white, Vector3(0.0f));
    auto triangles = [](int level) {
        return static_cast<int>(
                   BuildPrimitiveMesh(PrimitiveType::Sphere, level)->Triangles().size()) /
               3;
    };
    struct Case {
        float scale;
        int level;
    };
    for (const Case c : {Case{1.0f, 0}, Case{0.5f, 1}, Case{0.2f, 2}, Case{0.1f, 3}}) {
        gpu::RenderQuality quality;
        quality.detailScale = c.scale;
        Renderer().SetQuality(quality);
        const gpu::Image shot = Shot();
        EXPECT_EQ(Renderer().Stats().meshTriangles, triangles(c.level)) << "scale " << c.scale;
        const Vector3 middle = camera->WorldToScreenPoint(Vector3(0.0f));
        const Rgba8 p = shot.AtScreen(static_cast<int>(middle.x), static_cast<int>(middle.y));
        EXPECT_GT(p.r + p.g + p.b, 200) << "the sphere is drawn at scale " << c.scale;
    }
    EXPECT_GT(triangles(0), 3 * triangles(1));
    Renderer().SetQuality(gpu::RenderQuality{});
}

// Scene files name their spheres through meshes of their own ({"primitive": "Sphere"}): far
// away those go coarser like the built-in ones, until their geometry is changed in code.
TEST_F(SceneShotTest, ASphereReadFromAFileGoesCoarserFarAwayUntilItIsChanged) {
    MakeCamera({0.0f, 0.0f, -3.0f}, Vector3(0.0f), CameraClearFlags::SolidColor);
    MakeSun();
    Entity* ball = MakeShape(PrimitiveType::Sphere, Color::white, Vector3(0.0f, 0.0f, 30.0f));
    auto mesh = std::make_unique<Mesh>();
    mesh->primitive = "Sphere";
    mesh->OnLoaded();
    Mesh* own = RenderWorld::Get().Adopt(std::move(mesh), &scene());
    ball->GetComponent<MeshFilter>()->mesh = own;
    const int full = static_cast<int>(own->Triangles().size()) / 3;

    Shot();
    EXPECT_LT(Renderer().Stats().meshTriangles, full);
    EXPECT_GT(Renderer().Stats().meshTriangles, 0);

    own->SetVertices(own->Vertices());
    Shot();
    EXPECT_EQ(Renderer().Stats().meshTriangles, full);
}

// Text sizes are baked into the glyph atlas as they are first asked for; one first used after
// the atlas went to the GPU must still arrive there, and the older size stays intact.
TEST_F(SceneShotTest, ATextSizeFirstUsedLaterStillDraws) {
    Camera* camera = MakeCamera({0.0f, 0.0f, -5.0f}, Vector3(0.0f), CameraClearFlags::SolidColor);
    camera->backgroundColor = Color::white;
    Canvas* canvas = MakeOverlayCanvas();
    MakeLabel(canvas, "SCORE 42", {16.0f, 180.0f}, {200.0f, 40.0f}, 28);
    const gpu::Image before = Shot();
    const int first = CountPixels(before, 16, 180, 216, 220, Dark);
    ASSERT_GT(first, 150);
    EXPECT_EQ(CountPixels(before, 16, 40, 316, 140, Dark), 0);

    MakeLabel(canvas, "LEVEL 7", {16.0f, 40.0f}, {300.0f, 100.0f}, 61);
    const gpu::Image after = Shot();
    EXPECT_GT(CountPixels(after, 16, 40, 316, 140, Dark), 2 * first)
        << "the new, larger size's glyphs are missing";
    EXPECT_EQ(CountPixels(after, 16, 180, 216, 220, Dark), first);
}

TEST_F(SceneShotTest, ObjectsOutsideTheViewAreCulledAndLayersMaskedOut) {
    Camera* camera = MakeCamera({0.0f, 0.0f, -5.0f});
    MakeShape(PrimitiveType::Cube, Color::red, {0.0f, 0.0f, 0.0f});
    MakeShape(PrimitiveType::Cube, Color::red, {0.0f, 0.0f, -20.0f});  // behind the camera
    Entity* hidden = MakeShape(PrimitiveType::Cube, Color::red, {1.0f, 0.0f, 0.0f});
    hidden->SetLayer(5);
    camera->cullingMask = ~(1u << 5);
    Shot();
    EXPECT_EQ(Renderer().Stats().meshInstances, 1);
    EXPECT_EQ(Renderer().Stats().culled, 1);
}

}  // namespace
}  // namespace ck::test
