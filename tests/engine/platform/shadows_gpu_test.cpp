// Shadows as a player sees them: the ground under a lifted cube is darker than beside it when
// the sun casts, and not when the light, the caster, the receiver or the machine says no.
#include <gtest/gtest.h>

#include <functional>

#include "engine/gpu/frame_rate_governor.hpp"
#include "engine/render/blob_shadow.hpp"
#include "tests/engine/platform/gpu_fixture.hpp"

namespace ck::test {
namespace {

// Draws real frames of a white ground under a raised caster and judges shadows by comparing the
// mean brightness of two ground points, one expected dark and one lit. SetUp builds the camera and
// ground that the tests share; a test adds its sun and casters, renders with Shot, then hands
// world points to Brightness, which projects them through that same camera. The renderer's Stats
// describe the latest frame, so they are read before the next Shot. Two table-driven suites cover
// the on/off switches and the reuse of the shadow map; the plain tests cover quality levels,
// slanted light, distant views and blob shadows.
class ShadowsTest : public GpuTest {
  protected:
    void SetUp() override {
        GpuTest::SetUp();
        camera = MakeCamera({0.0f, 7.0f, -10.0f}, Vector3(0.0f), CameraClearFlags::SolidColor);
        // Black behind the ground makes a patch that misses it read near 0, so it cannot pass for
        // lit ground.
        camera->backgroundColor = Color::black;
        ground = MakeShape(PrimitiveType::Plane, Color::white, Vector3(0.0f));
        ground->GetTransform().SetLocalScale(Vector3(3.0f));
    }
    // Mean brightness (0..255) of a 7x7 patch around where `world` is on screen.
    float Brightness(const gpu::Image& image, const Vector3& world) {
        // The point is projected without asking what stands in front of it, so callers pick ground
        // the camera can see: from 7 up and 10 back, the sight line to the origin passes the
        // cube's front at height 0.35, well under an underside at 1.5. The 7x7 patch is not
        // clipped either, so the point must land at least 3 pixels inside the picture.
        const Vector3 p = camera->WorldToScreenPoint(world);
        const int cx = static_cast<int>(p.x), cy = static_cast<int>(p.y);
        float sum = 0.0f;
        for (int y = cy - 3; y <= cy + 3; ++y) {
            for (int x = cx - 3; x <= cx + 3; ++x) {
                const gpu::Rgba8 c = image.AtScreen(x, y);
                sum += (c.r + c.g + c.b) / 3.0f;
            }
        }
        return sum / 49.0f;
    }

    // Both pointers are borrowed from the scene and set afresh by SetUp for each test; nothing
    // here deletes them.
    Camera* camera = nullptr;
    Entity* ground = nullptr;
};

struct ShadowCase {
    // Becomes the test's suffix and part of the picture's file name, so it must be unique and use
    // only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    LightShadows shadows;
    bool casts;
    bool receives;
    bool machineAllows;
    // True in the table exactly when the light has a shadow mode and the three flags are all true;
    // each failing row switches off a single condition.
    bool expectShadow;
};

// ShadowsTest is a plain fixture, so the parameter interface is mixed in here to give TEST_P its
// GetParam.
class ShadowCasesTest : public ShadowsTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowCasesTest, GroundUnderALiftedCubeDarkensOnlyWhenEverythingAgrees) {
    const ShadowCase& c = GetParam();
    Light* sun = MakeSun({90.0f, 0.0f, 0.0f});  // straight down
    sun->shadows = c.shadows;
    sun->shadowStrength = 0.8f;
    Entity* cube = MakeShape(PrimitiveType::Cube, Color::white, {0.0f, 2.0f, 0.0f});
    cube->GetComponent<MeshRenderer>()->castShadows = c.casts;
    ground->GetComponent<MeshRenderer>()->receiveShadows = c.receives;
    RenderSettings::SetShadowsEnabled(c.machineAllows);

    const gpu::Image shot = Shot();
    KeepShot(shot, std::string("shadow_") + c.name);
    const float under = Brightness(shot, {0.0f, 0.0f, 0.0f});
    const float beside = Brightness(shot, {3.0f, 0.0f, 0.0f});
    // Guards the no-shadow rows: in an all-black picture both patches would be 0 and the nearness
    // check below would pass.
    EXPECT_GT(beside, 120.0f) << "the lit ground should be bright";
    if (c.expectShadow) {
        EXPECT_LT(under, beside * 0.6f) << "under " << under << ", beside " << beside;
        // Checked only in this branch: when just the ground refuses shadows, the cube is still set
        // to cast, so the picture alone decides there.
        EXPECT_GT(Renderer().Stats().shadowCasters, 0);
    } else {
        EXPECT_NEAR(under, beside, 6.0f);
    }
    // The switch is set through a static call, not on a fixture member, so it is put back by hand.
    // The checks above are EXPECTs, which do not return early, so a failed row still gets here.
    RenderSettings::SetShadowsEnabled(true);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ShadowCasesTest,
    ::testing::Values(ShadowCase{"soft", LightShadows::Soft, true, true, true, true},
                      ShadowCase{"hard", LightShadows::Hard, true, true, true, true},
                      ShadowCase{"light_none", LightShadows::None, true, true, true, false},
                      ShadowCase{"cube_casts_not", LightShadows::Soft, false, true, true, false},
                      ShadowCase{"ground_receives_not", LightShadows::Soft, true, false, true,
                                 false},
                      ShadowCase{"machine_off", LightShadows::Soft, true, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The shadow map is kept while nothing it shows changes; any change draws it again.
struct KeptMapChange {
    const char* name;
    // Changes the scene (the cube at 0 2 0, the sun straight down); empty changes nothing.
    std::function<void(Entity& cube, Light& sun)> change;
    // Whether the first frame after the change should reuse the map; the frame after that must
    // reuse it in every row.
    bool kept;
    // Where the ground is in shadow afterwards, and where it is lit.
    Vector3 dark;
    Vector3 lit;
};

class ShadowMapKeptTest : public ShadowsTest,
                          public ::testing::WithParamInterface<KeptMapChange> {};

TEST_P(ShadowMapKeptTest, AStillSceneKeepsTheMapAndAnyChangeRedrawsIt) {
    const KeptMapChange& c = GetParam();
    Light* sun = MakeSun({90.0f, 0.0f, 0.0f});
    sun->shadows = LightShadows::Hard;
    Entity* cube = MakeShape(PrimitiveType::Cube, Color::white, {0.0f, 2.0f, 0.0f});
    // Under the vertical sun a cube 1.2 wide shades the ground out to 0.6 on each side of the
    // origin. The rows choose their dark and lit points against that edge.
    cube->GetTransform().SetLocalScale(Vector3(1.2f));
    Shot();
    EXPECT_FALSE(Renderer().Stats().shadowMapKept) << "the first frame draws the map";
    Shot();
    ASSERT_TRUE(Renderer().Stats().shadowMapKept) << "nothing changed";
    // An empty std::function throws when called, so the row that changes nothing is skipped here.
    if (c.change)
        c.change(*cube, *sun);
    const gpu::Image shot = Shot();
    KeepShot(shot, std::string("shadow_kept_") + c.name);
    EXPECT_EQ(Renderer().Stats().shadowMapKept, c.kept);
    const float dark = Brightness(shot, c.dark);
    const float lit = Brightness(shot, c.lit);
    EXPECT_LT(dark, lit * 0.6f) << "in shadow " << dark << ", lit " << lit;
    // And the frame after a change keeps the new map, still right.
    const gpu::Image again = Shot();
    EXPECT_TRUE(Renderer().Stats().shadowMapKept);
    EXPECT_NEAR(Brightness(again, c.dark), dark, 1.0f);
}

// In the changing rows the dark point lies outside the first shadow, so a stale map fails the
// brightness check as well as the flag. Stretching to 3.6, for example, moves the edge from 0.6 to
// 1.8, and x = 1.5 turns dark only in a redrawn map.
INSTANTIATE_TEST_SUITE_P(
    Changes, ShadowMapKeptTest,
    ::testing::Values(
        KeptMapChange{"nothing", nullptr, true, {0.0f, 0.0f, 0.0f}, {2.5f, 0.0f, 0.0f}},
        KeptMapChange{"caster_moved",
                      [](Entity& cube, Light&) {
                          // The shadow now spans x 1.2 to 2.4. The lit point at -0.5, -0.5 was
                          // inside the old one, so it also proves that the old shadow is gone.
                          cube.GetTransform().SetPosition({1.8f, 2.0f, 0.5f});
                      },
                      false,
                      {1.8f, 0.0f, 0.5f},
                      {-0.5f, 0.0f, -0.5f}},
        KeptMapChange{"caster_stretched",
                      [](Entity& cube, Light&) {
                          // Stretched along x: its shadow reaches further out.
                          cube.GetTransform().SetLocalScale({3.6f, 1.2f, 1.2f});
                      },
                      false,
                      {1.5f, 0.0f, 0.0f},
                      {0.0f, 0.0f, -2.0f}},
        KeptMapChange{"mesh_swapped",
                      [](Entity& cube, Light&) {
                          // A wide cylinder: its shadow reaches past the cube's.
                          cube.GetComponent<MeshFilter>()->mesh =
                              GetPrimitiveMesh(PrimitiveType::Cylinder);
                          cube.GetTransform().SetLocalScale({2.4f, 1.0f, 2.4f});
                      },
                      false,
                      {0.9f, 0.0f, 0.0f},
                      {2.5f, 0.0f, 0.0f}},
        KeptMapChange{"sun_turned",
                      [](Entity&, Light& sun) {
                          // Slanted at 45 degrees, the shadow's centre moves from x = 0 to x = 2,
                          // as far along as the cube is high.
                          sun.GetTransform().SetEulerAngles({45.0f, 90.0f, 0.0f});
                      },
                      false,
                      {2.0f, 0.0f, 0.0f},
                      {-2.0f, 0.0f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShadowsTest, GivingWayShrinksTheShadowMapThenHardensThenTurnsShadowsOff) {
    Light* sun = MakeSun({90.0f, 0.0f, 0.0f});
    sun->shadows = LightShadows::Soft;
    MakeShape(PrimitiveType::Cube, Color::white, {0.0f, 2.0f, 0.0f});
    RenderSettings::SetShadowResolution(2048);
    struct Step {
        int level;
        int resolution;
        bool soft;
        bool shadow;
    };
    // Levels are chosen by hand instead of waiting for slow frames. Level 1 cuts the requested
    // 2048 to 512, level 2 keeps that size but loses the soft edge, and level 3 reports size 0
    // because no shadow is drawn.
    for (const Step& step : {Step{0, 2048, true, true}, Step{1, 512, true, true},
                             Step{2, 512, false, true}, Step{3, 0, false, false}}) {
        Renderer().SetQuality(gpu::FrameRateGovernor::QualityAt(step.level));
        const gpu::Image shot = Shot();
        const float under = Brightness(shot, {0.0f, 0.0f, 0.0f});
        const float beside = Brightness(shot, {3.0f, 0.0f, 0.0f});
        EXPECT_EQ(Renderer().Stats().shadowResolution, step.resolution) << "level " << step.level;
        EXPECT_EQ(Renderer().Stats().softShadows, step.soft) << "level " << step.level;
        if (step.shadow)
            EXPECT_LT(under, beside * 0.6f) << "level " << step.level;
        else
            EXPECT_NEAR(under, beside, 6.0f) << "level " << step.level;
    }
    // A scene asking for less than the cap keeps its own size.
    RenderSettings::SetShadowResolution(256);
    // Level 1 caps at 512 and does not raise smaller requests: the smaller of 256 and 512 is 256.
    Renderer().SetQuality(gpu::FrameRateGovernor::QualityAt(1));
    Shot();
    EXPECT_EQ(Renderer().Stats().shadowResolution, 256);
}

TEST_F(ShadowsTest, ASlantedSunThrowsTheShadowAwayFromItself) {
    // Pitched 45 degrees and turned to look along +x: the shadow of a cube 2 up falls 2
    // further along x.
    Light* sun = MakeSun({45.0f, 90.0f, 0.0f});
    sun->shadows = LightShadows::Hard;
    MakeShape(PrimitiveType::Cube, Color::white, {0.0f, 2.0f, 0.0f});
    const gpu::Image shot = Shot();
    KeepShot(shot, "shadow_slanted");
    // The two points mirror each other about the camera's x = 0, so they differ only by the
    // shadow; one thrown the wrong way would swap them and fail.
    const float thrown = Brightness(shot, {2.0f, 0.0f, 0.0f});
    const float behind = Brightness(shot, {-2.0f, 0.0f, 0.0f});
    EXPECT_LT(thrown, behind * 0.6f) << "thrown " << thrown << ", behind " << behind;
}

TEST_F(ShadowsTest, ShadowsFollowTheCameraFarOutOnALargeGround) {
    // The map is fitted to the view, so a caster far from the origin still casts.
    ground->GetTransform().SetLocalScale(Vector3(40.0f));
    ground->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    // Keeps the fixture's offset of 7 up and 10 back, now from 60, 0, 60, so the ground under the
    // cube stays visible. The position is set before LookAt because the direction is worked out
    // from it.
    camera->GetTransform().SetPosition({60.0f, 7.0f, 50.0f});
    camera->GetTransform().LookAt({60.0f, 0.0f, 60.0f});
    Light* sun = MakeSun({90.0f, 0.0f, 0.0f});
    sun->shadows = LightShadows::Soft;
    MakeShape(PrimitiveType::Cube, Color::white, {60.0f, 1.5f, 60.0f});
    // Behind the camera and 160 units away on both x and z: a map stretched to hold both cubes
    // would spread its texels thinly over the visible one.
    MakeShape(PrimitiveType::Cube, Color::white, {-100.0f, 1.5f, -100.0f});  // far away
    const gpu::Image shot = Shot();
    EXPECT_LT(Brightness(shot, {60.0f, 0.0f, 60.0f}),
              Brightness(shot, {63.0f, 0.0f, 60.0f}) * 0.6f);
}

TEST_F(ShadowsTest, ABlobShadowDarkensTheGroundAndFadesWithHeight) {
    MakeSun({90.0f, 0.0f, 0.0f});  // casts no real shadow
    Entity* ball = MakeShape(PrimitiveType::Sphere, Color::white, {-2.0f, 0.5f, 0.0f});
    auto* blob = ball->AddComponent<BlobShadow>();
    blob->size = 1.6f;
    blob->opacity = 0.7f;
    blob->fadeHeight = 4.0f;
    // Out of the camera's line to the ground under it: look at the disc beside the ball.
    ball->GetTransform().SetPosition({-2.0f, 3.0f, 0.0f});
    Entity* low = MakeShape(PrimitiveType::Sphere, Color::white, {2.0f, 1.0f, 0.0f});
    low->GetTransform().SetLocalScale(Vector3(0.2f));
    auto* lowBlob = low->AddComponent<BlobShadow>();
    // Same size, opacity and fadeHeight as the other blob, so these cannot explain a difference
    // between the discs; the heights are 1 and 3, both under the fadeHeight of 4.
    lowBlob->size = 1.6f;
    lowBlob->opacity = 0.7f;
    lowBlob->fadeHeight = 4.0f;
    const gpu::Image shot = Shot();
    KeepShot(shot, "blob_shadow");
    // About 2.8 from the centre of either disc, beyond their size of 1.6, so this is unshaded
    // ground.
    const float plain = Brightness(shot, {0.0f, 0.0f, -2.0f});
    const float underLow = Brightness(shot, {2.0f, 0.0f, 0.0f});
    const float underHigh = Brightness(shot, {-2.0f, 0.0f, 0.0f});
    EXPECT_LT(underLow, plain * 0.7f);
    EXPECT_LT(underHigh, plain - 5.0f);
    EXPECT_GT(underHigh, underLow + 10.0f) << "the higher one's disc is fainter";
    // With no casters counted, the darkening measured above comes from the blobs and not from a
    // shadow map.
    EXPECT_EQ(Renderer().Stats().shadowCasters, 0);
}

}  // namespace
}  // namespace ck::test
