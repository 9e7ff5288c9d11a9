// The juice components a designer wires: floating text's life, camera shake, hit flash and
// the particle presets.
#include <gtest/gtest.h>

#include "engine/core/entity.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/juice/camera_shake.hpp"
#include "engine/juice/floating_text.hpp"
#include "engine/juice/hit_flash.hpp"
#include "engine/juice/particle_preset.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

class JuiceTest : public EngineTest {};

// Follows one popup through its life by counting frames, then plays a second with time stopped.
TEST_F(JuiceTest, FloatingTextPopsRisesFadesAndGoes) {
    // Fixes the screen so that its middle is (360, 640), the point the label's position is checked
    // against.
    Screen::SetResolution(720, 1280);
    Entity* hud = Make("HUD");
    auto* canvas = hud->AddComponent<Canvas>();
    Entity* coin = Make("Coin");
    // Straight ahead of the camera, which stays at its default place, so the coin projects to the
    // middle of the screen.
    coin->GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
    Entity* cam = Make("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    auto* popups = coin->AddComponent<FloatingText>();
    popups->canvas = canvas;
    popups->lifetime = 1.0f;
    popups->rise = 100.0f;
    // No sideways scatter, so x can be checked against the exact centre.
    popups->spread = 0.0f;
    Frames(1);

    popups->ShowNumber(25);
    ASSERT_EQ(popups->LiveCount(), 1);
    Text* label = popups->LiveLabels().front();
    EXPECT_EQ(label->text, "+25");
    EXPECT_GT(label->outlineWidth, 0.0f);
    auto* rt = label->GetComponent<RectTransform>();
    // Where the camera sees the coin: the middle of the screen, a little above.
    EXPECT_NEAR(rt->anchoredPosition.x, 360.0f, 1.0f);
    const float y0 = rt->anchoredPosition.y;
    EXPECT_NEAR(y0, 640.0f + popups->offset.y, 1.0f);

    Frames(30);  // half its life
    // More than half of the 100 units of rise in half the time: the label climbs fast at first and
    // slows down.
    EXPECT_GT(rt->anchoredPosition.y, y0 + 50.0f);
    EXPECT_GT(label->color.a, 0.9f);
    EXPECT_NEAR(label->GetTransform().LocalScale().x, 1.0f, 0.05f);
    // 51 frames in all, or 0.85 s of a 1 s life, by which time the fade must be well under way.
    Frames(21);
    EXPECT_LT(label->color.a, 0.6f);
    // 63 frames are 1.05 s, just past the lifetime.
    Frames(12);
    EXPECT_EQ(popups->LiveCount(), 0);
    // The label is no longer counted as live by now; one more frame lets its entity leave the
    // canvas.
    Frames(1);
    EXPECT_TRUE(hud->GetTransform().Children().empty()) << "the label is removed";

    // Time stopped: it still plays out on real time.
    Time::SetTimeScale(0.0f);
    popups->Show("Nice!");
    Frames(70);
    // The time scale is static state, so it is put back before the test ends.
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(popups->LiveCount(), 0);
}

TEST_F(JuiceTest, CameraShakeJittersThenLeavesTheCameraWhereItWas) {
    Entity* cam = Make("Camera");
    cam->GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    auto* shake = cam->AddComponent<CameraShake>();
    shake->duration = 0.5f;
    shake->strength = 0.4f;
    shake->Shake();
    float farthest = 0.0f;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        // Keeps the largest distance seen, since the jitter may pass close to the rest position in
        // any single frame.
        farthest = std::max(
            farthest, glm::length(cam->GetTransform().Position() - Vector3(1.0f, 2.0f, 3.0f)));
    }
    EXPECT_GT(farthest, 0.05f);
    // The limit is 0.6, above the strength of 0.4, because the length combines the offsets of
    // several axes.
    EXPECT_LE(farthest, 0.4f * 1.5f);
    // 60 frames in all, twice the shake's duration.
    Frames(40);
    // Such a tight tolerance fails if even a little of each frame's offset is left behind and adds
    // up.
    EXPECT_NEAR(glm::length(cam->GetTransform().Position() - Vector3(1.0f, 2.0f, 3.0f)), 0.0f,
                1e-5f);
    EXPECT_EQ(shake->Trauma(), 0.0f);

    // A rig that places the camera every frame keeps its say.
    shake->Shake();
    Frames(3);
    // Placed in the middle of a shake. The offset applied to the old position must not be taken
    // off the new one, or the camera would end beside (5, 5, 5).
    cam->GetTransform().SetPosition({5.0f, 5.0f, 5.0f});
    Frames(60);
    EXPECT_NEAR(glm::length(cam->GetTransform().Position() - Vector3(5.0f)), 0.0f, 1e-5f);
}

TEST_F(JuiceTest, HitFlashLightsTheOwnMaterialAndFadesBack) {
    Entity* a = CreatePrimitive(PrimitiveType::Cube);
    Entity* b = CreatePrimitive(PrimitiveType::Cube);
    auto* shared = a->GetComponent<MeshRenderer>()->SharedMaterial();
    // Both cubes use one material, so a flash written to it would light the second cube as well.
    b->GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
    auto* flash = a->AddComponent<HitFlash>();
    flash->duration = 0.2f;
    flash->Flash();
    const int emission = Shader::PropertyToID("_EmissionColor");
    // Read again after Flash, which swaps the renderer's material for a copy.
    Material* own = a->GetComponent<MeshRenderer>()->SharedMaterial();
    ASSERT_NE(own, shared) << "flashes its own copy";
    // Full brightness is there at once, before any frame has run.
    EXPECT_FLOAT_EQ(own->GetColor(emission).r, 1.0f);
    // The shared material may lack the property or hold it at zero; either way it was not lit.
    EXPECT_FALSE(shared->HasProperty(emission) && shared->GetColor(emission).r > 0.0f);
    // 6 frames are 0.1 s, half of the flash; the 10 that follow bring it to about 0.27 s, past its
    // 0.2 s.
    Frames(6);
    EXPECT_GT(own->GetColor(emission).r, 0.0f);
    EXPECT_LT(own->GetColor(emission).r, 1.0f);
    Frames(10);
    EXPECT_FALSE(flash->Flashing());
    EXPECT_FLOAT_EQ(own->GetColor(emission).r, 0.0f);
}

// The count is a lower bound taken three frames after Play, so a preset may be made richer without
// changing its row.
struct PresetCase {
    ParticlePresetKind kind;
    int atLeast;
};

// Adds only the parameter interface, because JuiceTest already derives from ::testing::Test and
// TestWithParam would bring in that base a second time.
class PresetTable : public JuiceTest, public ::testing::WithParamInterface<PresetCase> {};

TEST_P(PresetTable, APresetFiresAVisibleEffectThatEnds) {
    Entity* e = Make("Effect");
    auto* preset = e->AddComponent<ParticlePreset>();
    preset->preset = GetParam().kind;
    preset->Apply();
    // The test adds no particle system itself; setting up the preset must provide one.
    auto* ps = e->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_FALSE(ps->main.looping);
    preset->Play();
    Frames(3);
    EXPECT_GE(ps->ParticleCount(), GetParam().atLeast);
    // Five seconds, within which even the slowest preset must have lost its last particle.
    Frames(60 * 5);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetTable,
                         ::testing::Values(PresetCase{ParticlePresetKind::Burst, 30},
                                           PresetCase{ParticlePresetKind::ConfettiShower, 120},
                                           PresetCase{ParticlePresetKind::SmokePuff, 8},
                                           PresetCase{ParticlePresetKind::Sparkle, 8}));

TEST_F(JuiceTest, ParticlesGrowFadeAndPickFromThePalette) {
    Entity* e = Make("Puff");
    auto* ps = e->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startLifetime = 1.0f;
    ps->main.startSize = 1.0f;
    ps->main.startSpeed = 0.0f;
    // With no emission over time and no play on awake, the particles are just the 40 from Emit,
    // all of the same age.
    ps->emission.rateOverTime = 0.0f;
    ps->look.endSize = 3.0f;
    ps->look.fadeOut = 0.5f;
    ps->look.palette = {Color{1, 0, 0, 1}, Color{0, 0, 1, 1}};
    // With an even choice between two colours, the chance that 40 particles miss one of them is
    // about 2 in a million million.
    ps->Emit(40);
    bool red = false, blue = false;
    for (const Particle& p : ps->Particles()) {
        red = red || p.color == Color{1, 0, 0, 1};
        blue = blue || p.color == Color{0, 0, 1, 1};
    }
    EXPECT_TRUE(red && blue);
    // At three quarters of life the size is 1 + (3 - 1) * 0.75 = 2.5. The fade covers the second
    // half and is halfway through, so alpha is 0.5.
    ps->Advance(0.75f);
    const Particle& p = ps->Particles().front();
    EXPECT_NEAR(p.size, 2.5f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace ck::test
