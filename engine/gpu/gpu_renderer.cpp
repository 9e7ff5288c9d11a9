/*
 * Draws a frame in two stages. BuildPlan turns the world's lights, cameras and canvases into a
 * FramePlan of index ranges, and Execute uploads its data and plays it back: shadow map, then each
 * camera's opaque meshes, sky and transparent steps, then the post pass or blit, then the overlay.
 * The GL objects live in Gpu, which EnsureGpu makes on first need and which lasts across frames,
 * so a GL context must be current. The attach calls choose the surface and its size, and
 * RenderFrame draws nothing while detached.
 */
#include "engine/gpu/gpu_renderer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/entity.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/gpu/font_library.hpp"
#include "engine/gpu/gl.hpp"
#include "engine/gpu/gl_program.hpp"
#include "engine/gpu/mesh_cache.hpp"
#include "engine/gpu/quad_batch.hpp"
#include "engine/gpu/render_target.hpp"
#include "engine/gpu/shaders.hpp"
#include "engine/gpu/shadow_map.hpp"
#include "engine/gpu/texture_cache.hpp"
#include "engine/gpu/ui_builder.hpp"
#include "engine/gpu/world_builder.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/volume.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_world.hpp"

namespace ck::gpu {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// True when the post pass would change nothing. The comparisons are exact, so even a tiny value in
// one of these fields keeps the pass on.
bool Neutral(const PostProcessState& s) {
    return s.colorFilter == Color::white && s.postExposure == 0.0f && s.saturation == 0.0f &&
           s.contrast == 0.0f && s.vignetteIntensity == 0.0f && s.bloomIntensity == 0.0f;
}

Vector3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// Uniform locations of one mesh program. A uniform that a feature set leaves out has location -1,
// and GL ignores writes to -1, so the same upload code can serve different variants.
struct MeshUniforms {
    GLint viewProj, lightDirection, lightColor, ambient, pointPosition, pointColor, cameraPosition,
        fog, shadowViewProj, shadowNormalBias, shadow, shadowBox;
};
// Filled by position in SkyProgram::Build, so the order here and there must agree.
struct SkyUniforms {
    GLint inverseViewProj, tint, exposure, rotation, zenith, horizon, ground, sunDirection,
        sunColor;
};

}  // namespace

// One mesh program for one set of features, built the first time a frame needs it.
struct MeshProgram {
    GlProgram program;
    MeshUniforms u{};

    // Both stages are generated from the same feature set, so they agree on which features exist.
    // The locations are read after the link, since linking is what assigns them.
    bool Build(const shaders::MeshFeatures& f, std::string& error) {
        const std::string vs = shaders::MeshSource(shaders::kMeshVertex, f);
        const std::string fs = shaders::MeshSource(shaders::kMeshFragment, f);
        if (!program.Build("mesh", vs.c_str(), fs.c_str(), error))
            return false;
        const GlProgram& p = program;
        // Filled by position: the names must follow the field order of MeshUniforms. The fields
        // are all GLint, so two swapped names would still compile.
        u = MeshUniforms{p.Uniform("u_viewProj"),
                         p.Uniform("u_lightDirection"),
                         p.Uniform("u_lightColor"),
                         p.Uniform("u_ambient"),
                         p.Uniform("u_pointLightPosition"),
                         p.Uniform("u_pointLightColor"),
                         p.Uniform("u_cameraPosition"),
                         p.Uniform("u_fog"),
                         p.Uniform("u_shadowViewProj"),
                         p.Uniform("u_shadowNormalBias"),
                         p.Uniform("u_shadow"),
                         p.Uniform("u_shadowBox")};
        // Sampler units are stored in the program, so setting them once is enough. Execute must
        // keep to them: the surface texture on unit 0, the shadow map on unit 1.
        p.Use();
        glUniform1i(p.Uniform("u_texture"), 0);
        glUniform1i(p.Uniform("u_shadowMap"), 1);
        glUseProgram(0);
        return true;
    }
};

namespace {

struct SkyProgram {
    GlProgram program;
    SkyUniforms u{};

    // Builds the sky either with a panorama texture or without one. Execute chooses between the
    // two by whether the pass has a texture id.
    bool Build(bool textured, std::string& error) {
        const std::string fs = shaders::SkySource(textured);
        if (!program.Build("sky", shaders::kSkyVertex, fs.c_str(), error))
            return false;
        const GlProgram& p = program;
        u = SkyUniforms{
            p.Uniform("u_inverseViewProj"), p.Uniform("u_tint"),         p.Uniform("u_exposure"),
            p.Uniform("u_rotation"),        p.Uniform("u_zenith"),       p.Uniform("u_horizon"),
            p.Uniform("u_ground"),          p.Uniform("u_sunDirection"), p.Uniform("u_sunColor")};
        p.Use();
        glUniform1i(p.Uniform("u_texture"), 0);
        glUseProgram(0);
        return true;
    }
};
struct PostUniforms {
    GLint scene, multiply, saturation, contrast, vignette, bloom;
};

struct PropertyIds {
    int tint = Shader::PropertyToID("_Tint");
    int exposure = Shader::PropertyToID("_Exposure");
    int rotation = Shader::PropertyToID("_Rotation");
    int tex = Shader::PropertyToID("_Tex");
    int skyColor = Shader::PropertyToID("_SkyColor");
    int horizonColor = Shader::PropertyToID("_HorizonColor");
    int groundColor = Shader::PropertyToID("_GroundColor");
};
// A function-local static, so the names are looked up once, at the first skybox, and not during
// static initialisation.
const PropertyIds& Ids() {
    static const PropertyIds ids;
    return ids;
}

}  // namespace

// Everything tied to the GL context. Members are initialised in the order declared, and ui and
// world are constructed from the ones above them, so the caches, fonts and quads must stay first.
struct GpuRenderer::Gpu {
    GlProgram quadProgram, quadFlatProgram, postProgram, shadowProgram;
    // One slot per feature key, empty until MeshProgramFor needs it. Once built, a program stays
    // for the life of this object.
    std::unique_ptr<MeshProgram> meshPrograms[shaders::MeshFeatures::kKeys];
    SkyProgram skyPlain, skyTextured;
    GLint shadowViewProj = -1;
    ShadowMap shadowMap;
    GLint quadViewProj = -1, quadFlatViewProj = -1;
    PostUniforms post{};

    MeshCache meshes;
    TextureCache textures;
    FontLibrary fonts;
    QuadBatch quads;
    UiBuilder ui{textures, fonts, quads};
    WorldBuilder world{meshes, textures, quads, ui};

    RenderTarget offscreen;
    RenderTarget scene;  // the scene before the post-process pass
    // Holds the instances of the whole frame. instanceBytes is the largest size asked for so far,
    // and it never shrinks.
    GLuint instanceBuffer = 0;
    std::size_t instanceBytes = 0;
    // The sky and post passes draw three vertices that read no attributes. This vertex array, with
    // nothing enabled in it, is bound for them so that no mesh's attribute setup is in play.
    GLuint emptyVao = 0;

    ShadowCache shadowCache;
    std::vector<Bounds> receivers;  // kept between frames
    FramePlan plan;
    std::vector<Camera*> cameras;
    std::vector<CanvasBatch> canvases;
    // Shared by RenderFrame's error check and MeshProgramFor: the first of them to report sets it,
    // and neither logs again after that.
    bool reportedGlError = false;

    // The GL programs are deleted by their own destructors after this body has run, so the context
    // must stay current until the whole object is gone.
    ~Gpu() {
        if (instanceBuffer)
            glDeleteBuffers(1, &instanceBuffer);
        if (emptyVao)
            glDeleteVertexArrays(1, &emptyVao);
    }
};

GpuRenderer::GpuRenderer() = default;

// Gpu is defined only in this source file, and the unique_ptr that holds it needs the full type to
// delete it, so the destructor has to be defined here.
GpuRenderer::~GpuRenderer() = default;

// Makes the GL objects once. A failure is remembered in failed_, so the programs are not compiled
// and the error not logged again on each frame. The work happens in a local that moves into gpu_
// at the very end, so the other methods see either a complete Gpu or none.
bool GpuRenderer::EnsureGpu() {
    if (gpu_)
        return true;
    if (failed_)
        return false;
    auto gpu = std::make_unique<Gpu>();
    std::string error;
    // The mesh program with every feature on is built now, so a fault in it shows at once.
    shaders::MeshFeatures all;
    all.shadows = 2;
    all.pointLights = shaders::kMaxPointLights;
    all.fog = true;
    auto& allProgram = gpu->meshPrograms[all.Key()];
    allProgram = std::make_unique<MeshProgram>();
    // The chain stops at the first program that fails, so `error` holds that one's log. Returning
    // destroys the local Gpu, which deletes the programs already built.
    if (!allProgram->Build(all, error) ||
        !gpu->quadProgram.Build("quad", shaders::kQuadVertex, shaders::kQuadFragment, error) ||
        !gpu->quadFlatProgram.Build("quad flat", shaders::kQuadVertex, shaders::kQuadFlatFragment,
                                    error) ||
        !gpu->skyPlain.Build(false, error) || !gpu->skyTextured.Build(true, error) ||
        !gpu->postProgram.Build("post", shaders::kFullScreenVertex, shaders::kPostFragment,
                                error) ||
        !gpu->shadowProgram.Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment,
                                  error)) {
        failed_ = true;
        error_ = error;
        Log::Error("The renderer cannot build its GPU programs: " + error);
        return false;
    }
    gpu->shadowViewProj = gpu->shadowProgram.Uniform("u_viewProj");
    gpu->quadViewProj = gpu->quadProgram.Uniform("u_viewProj");
    gpu->quadFlatViewProj = gpu->quadFlatProgram.Uniform("u_viewProj");
    const GlProgram& pp = gpu->postProgram;
    gpu->post =
        PostUniforms{pp.Uniform("u_scene"),    pp.Uniform("u_multiply"), pp.Uniform("u_saturation"),
                     pp.Uniform("u_contrast"), pp.Uniform("u_vignette"), pp.Uniform("u_bloom")};
    // glUniform1i writes to the program in use, so each program is bound before its sampler is
    // set.
    gpu->quadProgram.Use();
    glUniform1i(gpu->quadProgram.Uniform("u_texture"), 0);
    gpu->postProgram.Use();
    glUniform1i(gpu->post.scene, 0);
    glUseProgram(0);
    gpu->textures.CreateBuiltIns();
    // SetQuality may have been called before there was a Gpu to tell, so the stored settings are
    // handed over here.
    gpu->world.SetParticleCap(quality_.maxParticlesPerSystem);
    gpu->world.SetDetailScale(quality_.detailScale);
    glGenBuffers(1, &gpu->instanceBuffer);
    glGenVertexArrays(1, &gpu->emptyVao);
    gpu_ = std::move(gpu);
    return true;
}

// The window's own surface is framebuffer 0, so there is no target to make and an offscreen one is
// let go. Sizes are raised to at least 1, because Execute divides by them: a 0 x 0 window counts
// as 1 x 1.
void GpuRenderer::AttachToWindow(int width, int height) {
    mode_ = Mode::kWindow;
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    if (gpu_)
        gpu_->offscreen.Release();
}

// Unlike the window case this needs the GL objects at once. Mode and size change only after the
// target has been made, so a failure leaves all three fields as they were.
bool GpuRenderer::AttachOffscreen(int width, int height) {
    if (!EnsureGpu())
        return false;
    if (!gpu_->offscreen.Resize(std::max(1, width), std::max(1, height))) {
        error_ = fmt::format("cannot make an offscreen target of {} x {}", width, height);
        return false;
    }
    mode_ = Mode::kOffscreen;
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    return true;
}

// Keeps gpu_, so attaching again does not rebuild the programs and caches.
void GpuRenderer::Detach() {
    mode_ = Mode::kDetached;
    if (gpu_)
        gpu_->offscreen.Release();
}

// Goes through the attach call of the current mode, which clamps the size again. While detached it
// does nothing.
void GpuRenderer::Resize(int width, int height) {
    if (mode_ == Mode::kOffscreen)
        AttachOffscreen(width, height);
    else if (mode_ == Mode::kWindow)
        AttachToWindow(width, height);
}

// Shadow limits and the internal scale are read from quality_ during each frame, so storing them
// is enough. The world builder is given its values separately and has to be told.
void GpuRenderer::SetQuality(const RenderQuality& quality) {
    quality_ = quality;
    if (gpu_) {
        gpu_->world.SetParticleCap(quality.maxParticlesPerSystem);
        gpu_->world.SetDetailScale(quality.detailScale);
    }
}

void GpuRenderer::OnRender() {
    if (Attached())
        RenderFrame();
}

// Drops what is cached under the object's id. The kind of object is not checked, so each cache is
// asked. Before the Gpu exists there is nothing to drop.
void GpuRenderer::OnObjectDestroyed(Object& object) {
    if (!gpu_)
        return;
    const std::uint64_t id = object.InstanceId();
    gpu_->meshes.Forget(id);
    gpu_->textures.Forget(id);
    gpu_->ui.Forget(id);
}

// Returns true once the frame has been planned and its commands sent, which does not mean the GPU
// has finished drawing it; Finish waits for that.
bool GpuRenderer::RenderFrame() {
    if (!Attached() || !EnsureGpu())
        return false;
    const auto start = Clock::now();
    // Growth is found by comparing sizes before and after. The plan's arrays and the camera list
    // are reused between frames, so a scene that has settled should add nothing here. An array
    // that reallocates several times in one frame still counts once.
    const int growthsBefore = gpu_->quads.Growths();
    const std::size_t capacities[4] = {gpu_->plan.instances.capacity(),
                                       gpu_->plan.batches.capacity(), gpu_->plan.steps.capacity(),
                                       gpu_->cameras.capacity()};
    // Reset before planning, since both stages add to these numbers as they go.
    stats_ = RenderStats{};
    BuildPlan();
    const auto built = Clock::now();
    Execute();
    const auto submitted = Clock::now();
    stats_.buildMs = Ms(start, built);
    stats_.submitMs = Ms(built, submitted);
    stats_.growths += gpu_->quads.Growths() - growthsBefore;
    const std::size_t after[4] = {gpu_->plan.instances.capacity(), gpu_->plan.batches.capacity(),
                                  gpu_->plan.steps.capacity(), gpu_->cameras.capacity()};
    for (int i = 0; i < 4; ++i)
        stats_.growths += after[i] != capacities[i] ? 1 : 0;
    stats_.quadVertices = static_cast<int>(gpu_->quads.VertexCount());
#ifndef __EMSCRIPTEN__
    // In the browser glGetError waits for the GPU process to draw everything sent so far,
    // which would stall every frame on it.
    if (const GLenum e = glGetError(); e != GL_NO_ERROR && !gpu_->reportedGlError) {
        // An error that comes back each frame is logged only the first time.
        gpu_->reportedGlError = true;
        Log::Warning(fmt::format("The renderer hit GL error 0x{:04X}", static_cast<unsigned>(e)));
    }
#endif
    return true;
}

// Turns a camera into a pass with its rectangle in surface pixels. With a Screen 1920 wide on a
// surface of 960, sx is 0.5, and a camera from 480 to 1440 gets x = 240 and width 480.
void GpuRenderer::FillCameraPass(const Camera& camera, CameraPass& pass) {
    const float sx = static_cast<float>(width_) / static_cast<float>(std::max(1, Screen::Width()));
    const float sy =
        static_cast<float>(height_) / static_cast<float>(std::max(1, Screen::Height()));
    const Rect r = camera.PixelRect();
    // The edges are rounded, not the width, so two cameras that share an edge land on the same
    // pixel with no gap or overlap. A rectangle wholly outside the surface clamps to zero size,
    // and BuildPlan then skips it.
    const int x0 = std::clamp(static_cast<int>(std::lround(r.x * sx)), 0, width_);
    const int y0 = std::clamp(static_cast<int>(std::lround(r.y * sy)), 0, height_);
    const int x1 = std::clamp(static_cast<int>(std::lround(r.XMax() * sx)), 0, width_);
    const int y1 = std::clamp(static_cast<int>(std::lround(r.YMax() * sy)), 0, height_);
    pass.x = x0;
    pass.y = y0;
    pass.width = x1 - x0;
    pass.height = y1 - y0;
    pass.clear = camera.clearFlags;
    pass.background = camera.backgroundColor;
    // Stays false unless the camera clears to the skybox and a skybox material is set; without a
    // material the background colour is what shows.
    pass.drawSky = false;
    const Matrix4x4 view = camera.WorldToCameraMatrix();
    const Matrix4x4 proj = camera.ProjectionMatrix();
    pass.viewProj = proj * view;
    pass.position = camera.GetTransform().Position();
    if (camera.clearFlags == CameraClearFlags::Skybox) {
        if (const Material* sky = RenderSettings::Skybox()) {
            pass.drawSky = true;
            const PropertyIds& ids = Ids();
            pass.sky.tint = sky->HasProperty(ids.tint) ? sky->GetColor(ids.tint)
                                                       : Color{0.5f, 0.5f, 0.5f, 0.5f};
            pass.sky.exposure = sky->HasProperty(ids.exposure) ? sky->GetFloat(ids.exposure) : 1.0f;
            pass.sky.rotationRadians = glm::radians(sky->GetFloat(ids.rotation));
            const SkyParams defaults;
            pass.sky.zenith =
                sky->HasProperty(ids.skyColor) ? sky->GetColor(ids.skyColor) : defaults.zenith;
            pass.sky.horizon = sky->HasProperty(ids.horizonColor) ? sky->GetColor(ids.horizonColor)
                                                                  : defaults.horizon;
            pass.sky.ground = sky->HasProperty(ids.groundColor) ? sky->GetColor(ids.groundColor)
                                                                : defaults.ground;
            const Texture* panorama = sky->GetTexture(ids.tex);
            // An id of 0 makes Execute draw the sky from the zenith, horizon and ground colours
            // instead of a panorama.
            pass.sky.texture = panorama ? gpu_->textures.Get(panorama).id : 0;
            // The view is cut down to its rotation before it is inverted, so moving the camera
            // does not shift the sky; only turning it does.
            pass.skyInverse = glm::inverse(proj * Matrix4x4(glm::mat3(view)));
        }
    }
}

// Fills the plan without drawing. Clearing comes first because the arrays are reused. The cameras
// are planned before the shadows, which are skipped when no camera draws, and the overlay goes
// last, so its quads form one range at the end.
void GpuRenderer::BuildPlan() {
    Gpu& g = *gpu_;
    FramePlan& plan = g.plan;
    plan.Clear();
    g.quads.Begin();
    RenderWorld& world = RenderWorld::Get();

    // Lighting: the first directional light leads; up to four point and spot lights add.
    Lighting& light = plan.lighting;
    light = Lighting{};
    const Light* mainLight = nullptr;
    for (const Light* l : world.lights.Items()) {
        if (l->type == LightType::Directional) {
            if (mainLight)
                continue;
            mainLight = l;
            // Negated so that the stored vector points towards the light, against the way it
            // shines.
            light.direction = -l->GetTransform().Forward();
            light.color = Rgb(l->color) * std::max(0.0f, l->intensity);
        } else if (light.pointCount < shaders::kMaxPointLights) {
            // The range travels in w and is at least 0.001, so it is never zero or negative.
            // Lights beyond the limit are left out in list order, not by distance or brightness.
            light.pointPosition[light.pointCount] =
                Vector4(l->GetTransform().Position(), std::max(1e-3f, l->range));
            light.pointColor[light.pointCount] = Rgb(l->color) * std::max(0.0f, l->intensity);
            ++light.pointCount;
        }
    }
    light.ambient = Rgb(world.settings.ambientLight) * world.settings.ambientIntensity;
    // The density travels in w. A density of 0 makes Execute choose a mesh program without fog,
    // even when the setting is on.
    if (world.settings.fog)
        light.fog =
            Vector4(Rgb(world.settings.fogColor), std::max(0.0f, world.settings.fogDensity));

    if (!world.volumes.Items().empty()) {
        plan.postState = Volume::Evaluate();
        // Volumes that add up to no change leave the pass off, so at full scale the cameras can
        // draw straight to the surface.
        plan.post = !Neutral(plan.postState);
    }

    // Without a UI module the list is emptied, so that canvases from an earlier frame, which the
    // batches point to, are not used again.
    if (UiWorld* ui = Engine::Current().FindModule<UiWorld>())
        g.canvases = ui->DrawOrder();
    else
        g.canvases.clear();

    // Sorted in a copy, which leaves the world's list alone. Lower depths draw first and so lie
    // underneath; the sort is stable, so cameras of equal depth keep their order from frame to
    // frame.
    g.cameras.assign(world.cameras.Items().begin(), world.cameras.Items().end());
    std::stable_sort(g.cameras.begin(), g.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (const Camera* camera : g.cameras) {
        if (!camera->IsActiveAndEnabled() || camera->IsDestroyPending())
            continue;
        CameraPass pass;
        FillCameraPass(*camera, pass);
        if (pass.width <= 0 || pass.height <= 0)
            continue;
        // The pass is copied into the plan only after this call, so that the opaque and step
        // ranges set for it go along.
        g.world.BuildCamera(*camera, pass, plan, g.canvases, stats_);
        plan.cameras.push_back(pass);
    }
    stats_.cameras = static_cast<int>(plan.cameras.size());
    // Only the leading directional light gets a shadow map. The light, the scene's settings and
    // the quality level can each turn it off alone.
    if (mainLight && mainLight->shadows != LightShadows::None && world.settings.shadowsEnabled &&
        quality_.shadows && !plan.cameras.empty())
        PlanShadows(*mainLight);

    // Closes the current quad command before the count is taken, so overlay quads do not join a
    // camera's last command and overlayFirst is a clean split.
    g.quads.Break();
    plan.overlayFirst = static_cast<std::uint32_t>(g.quads.CommandCount());
    for (const CanvasBatch& batch : g.canvases) {
        if (batch.rootCanvas->EffectiveRenderMode() == RenderMode::ScreenSpaceOverlay)
            g.ui.EmitBatch(batch, 1.0f, true, stats_);
    }
    // The drawing and the text are added after the canvases, so they lie on top: the overlay has
    // no depth test, and order alone decides.
    g.ui.EmitOverlayDrawing(overlayDrawing_);
    g.ui.EmitOverlayText(overlayText_, Screen::Size());
    plan.overlayLast = static_cast<std::uint32_t>(g.quads.CommandCount());
    // The overlay is laid out in Screen units with the origin at the bottom left, whatever the
    // surface's size; the viewport stretches it. The wide depth range keeps elements with a large
    // z offset from being clipped.
    plan.overlayProj = glm::ortho(0.0f, static_cast<float>(Screen::Width()), 0.0f,
                                  static_cast<float>(Screen::Height()), -100000.0f, 100000.0f);
    stats_.meshBatches = static_cast<int>(plan.batches.size());
}

// Fits one shadow map, shared by all cameras, to the part of a single camera's view that can show
// shadows. The pass is marked active only on the last line, so the early returns give a frame
// without shadows.
void GpuRenderer::PlanShadows(const Light& light) {
    Gpu& g = *gpu_;
    FramePlan& plan = g.plan;
    RenderWorld& world = RenderWorld::Get();
    // Fitted to the main camera, or the first that draws.
    const Camera* camera = Camera::Main();
    if (!camera || !camera->IsActiveAndEnabled()) {
        camera = nullptr;
        for (const Camera* c : g.cameras) {
            if (c->IsActiveAndEnabled() && !c->IsDestroyPending()) {
                camera = c;
                break;
            }
        }
    }
    if (!camera)
        return;
    Bounds casters;
    if (!g.world.GatherCasters(casters))
        return;
    // The part of the view that gets shadows: near 0.3, far 1000 and a shadow distance of 50 give
    // 0.3 to 50. The floor of 0.01 also covers an orthographic camera whose near plane is at zero
    // or behind it.
    const float nearD = std::max(camera->nearClipPlane, 0.01f);
    const float farD = std::min(camera->farClipPlane, world.settings.shadowDistance);
    // A camera whose near plane lies beyond the shadow distance has no slice to fit.
    if (farD <= nearD)
        return;
    Vector3 corners[8];
    ViewSliceCorners(camera->CameraToWorldMatrix(), camera->orthographic,
                     std::tan(glm::radians(camera->fieldOfView) * 0.5f), camera->orthographicSize,
                     camera->Aspect(), nearD, farD, corners);
    // The smaller of the scene's and the quality's size wins, then the limits apply: 2048 with a
    // cap of 512 gives 512, and a setting of 64 is raised to 128.
    const int resolution = std::clamp(
        std::min(world.settings.shadowResolution, quality_.maxShadowResolution), 128, 4096);
    Bounds slice;
    // The box starts at a corner, not at the origin, which would otherwise be taken in and make
    // the slice too large.
    slice.center = corners[0];
    for (const Vector3& c : corners)
        slice.Encapsulate(c);
    // The fit takes the receivers found inside the slice as well as its corners, so the map's
    // texels can go where shadows may fall.
    g.world.GatherReceivers(slice, g.receivers);
    const ShadowFit fit =
        FitShadowView(light.GetTransform().Forward(), corners, casters, g.receivers, resolution);
    if (!fit.valid)
        return;
    ShadowPass& s = plan.shadow;
    s.resolution = resolution;
    stats_.shadowResolution = resolution;
    s.viewProj = fit.viewProj;
    s.strength = std::clamp(light.shadowStrength, 0.0f, 1.0f);
    s.soft = light.shadows == LightShadows::Soft && quality_.softShadows;
    stats_.softShadows = s.soft;
    // Grows with the size of a texel in the world, because a coarser map makes surfaces shadow
    // themselves further out. A texel of 0.02 adds 0.03 to the light's own bias.
    s.normalBias = std::max(0.0f, light.shadowNormalBias) + fit.texelWorld * 1.5f;
    // The used part with a margin: one texel of it is read, two more cover the filter's
    // reach from there (a soft tap is 0.9 texel off, each a 2x2 bilinear comparison).
    const float n = static_cast<float>(resolution);
    // At 1024 texels a used range of 0.25 to 0.75 becomes 256 - 3 = 253 to 768 + 3 = 771. The
    // clamp keeps the margin inside the map.
    s.texels = glm::clamp(glm::ivec4(static_cast<int>(std::floor(fit.used.x * n)) - 3,
                                     static_cast<int>(std::floor(fit.used.y * n)) - 3,
                                     static_cast<int>(std::ceil(fit.used.z * n)) + 3,
                                     static_cast<int>(std::ceil(fit.used.w * n)) + 3),
                          0, resolution);
    // The share of the map's area in use: 518 x 518 texels out of 1024 x 1024 is about 0.26.
    stats_.shadowMapUsed = static_cast<float>(s.texels.z - s.texels.x) *
                           static_cast<float>(s.texels.w - s.texels.y) / (n * n);
    g.world.BuildShadowBatches(fit.viewProj, fit.texelWorld, plan, stats_);
    // `s` refers into the plan, so the range read here is the one the call above has set. With no
    // batches in it the pass stays off.
    s.active = s.batchLast > s.batchFirst;
}

// Returns the program for a feature set, compiling it on first use, so the first frame with a new
// combination pays for the build. The slot is filled only on success; null tells the caller to
// skip the batch.
const MeshProgram* GpuRenderer::MeshProgramFor(const shaders::MeshFeatures& features) {
    std::unique_ptr<MeshProgram>& slot = gpu_->meshPrograms[features.Key()];
    if (!slot) {
        auto program = std::make_unique<MeshProgram>();
        std::string error;
        if (!program->Build(features, error)) {
            if (!gpu_->reportedGlError) {
                gpu_->reportedGlError = true;
                Log::Error("The renderer cannot build a mesh program: " + error);
            }
            return nullptr;
        }
        slot = std::move(program);
    }
    return slot.get();
}

// Works from index ranges into the plan's batches and steps and the quad commands, so neither the
// plan nor the quads may change between BuildPlan and here.
void GpuRenderer::Execute() {
    Gpu& g = *gpu_;
    const FramePlan& plan = g.plan;

    // One upload of every instance and every quad of the frame.
    const std::size_t bytes = plan.instances.size() * sizeof(MeshInstance);
    if (bytes > 0) {
        glBindBuffer(GL_ARRAY_BUFFER, g.instanceBuffer);
        // Asking for storage with no data lets the driver hand out a fresh block instead of
        // waiting for the GPU to finish with the last frame's. The size stays at the largest seen,
        // and only this frame's bytes are then written.
        g.instanceBytes = std::max(g.instanceBytes, bytes);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instanceBytes), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), plan.instances.data());
    }
    g.fonts.Upload();
    g.quads.Upload();

    // With profiling on, each pass is finished before the next starts and timed on its own.
    Clock::time_point lapStart{};
    // Adds the time since the previous lap to one counter, so passes repeated for several cameras
    // are summed. A null pointer only restarts the clock. glFinish stalls the GPU, so profiled
    // frames take longer than normal ones.
    auto lap = [&](double* into) {
        if (!profilePasses_)
            return;
        glFinish();
        const Clock::time_point now = Clock::now();
        if (into)
            *into += Ms(lapStart, now);
        lapStart = now;
    };
    // Waits out the uploads above, so their time is not charged to the first pass.
    lap(nullptr);

    const ShadowPass& shadow = plan.shadow;
    // If the map cannot be made the frame goes on without shadows, and the program features below
    // follow this flag, not the plan's.
    const bool shadows = shadow.active && g.shadowMap.Resize(shadow.resolution);
    // When the cache finds that the map still matches this plan, drawing it is skipped and last
    // time's depths are used again.
    stats_.shadowMapKept = shadows && g.shadowCache.Matches(plan, g.shadowMap, g.meshes);
    if (shadows && !stats_.shadowMapKept) {
        g.shadowCache.Keep(plan, g.shadowMap, g.meshes);
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadowMap.Framebuffer());
        glViewport(0, 0, shadow.resolution, shadow.resolution);
        // The whole map is cleared (a software rasteriser clears a whole target by marking
        // it, but fills a scissored part texel by texel); only the used part is drawn, and
        // the mesh program reads nothing outside it.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearDepthf(1.0f);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(shadow.texels.x, shadow.texels.y, shadow.texels.z - shadow.texels.x,
                  shadow.texels.w - shadow.texels.y);
        glDisable(GL_BLEND);
        // Both sides of a caster are drawn, so mirrored meshes need no change of winding here.
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths away from the light, more on steep slopes, so that surfaces do
        // not shadow themselves.
        glPolygonOffset(1.5f, 2.0f);
        g.shadowProgram.Use();
        glUniformMatrix4fv(g.shadowViewProj, 1, GL_FALSE, glm::value_ptr(shadow.viewProj));
        for (std::uint32_t i = shadow.batchFirst; i < shadow.batchLast; ++i) {
            const MeshBatch& b = plan.batches[i];
            glBindVertexArray(b.mesh->vao);
            MeshCache::BindInstances(
                *b.mesh, g.instanceBuffer,
                static_cast<std::size_t>(b.firstInstance) * sizeof(MeshInstance));
            glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.count));
            ++stats_.drawCalls;
        }
        glBindVertexArray(0);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_SCISSOR_TEST);
        lap(&stats_.shadowMs);
    } else if (!shadows) {
        // With no map this frame the record is dropped, so the next frame with shadows draws the
        // map anew.
        g.shadowCache.Forget();
    }
    // The map stays on unit 1 for the rest of the frame. Unit 0 must be active again afterwards,
    // because the later texture binds go to whichever unit is active.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? g.shadowMap.Texture() : 0);
    glActiveTexture(GL_TEXTURE0);

    const GLuint target = mode_ == Mode::kOffscreen ? g.offscreen.Framebuffer() : 0;
    // At a reduced internal scale the cameras draw into a smaller target, stretched over the
    // surface by the post pass or a filtered blit.
    const float scale = std::clamp(quality_.internalScale, 0.25f, 1.0f);
    // 1280 x 720 at a scale of 0.75 becomes 960 x 540. With no cameras there is nothing to save,
    // so the full size stays.
    int sceneWidth = width_, sceneHeight = height_;
    if (scale < 1.0f && !plan.cameras.empty()) {
        sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width_) * scale)));
        sceneHeight =
            std::max(1, static_cast<int>(std::lround(static_cast<float>(height_) * scale)));
    }
    const bool reduced = sceneWidth != width_ || sceneHeight != height_;
    GLuint sceneTarget = target;
    // One extra target serves both needs: the post pass has to read the scene as a texture, and a
    // reduced scene needs its own size.
    if ((plan.post || reduced) && g.scene.Resize(sceneWidth, sceneHeight))
        sceneTarget = g.scene.Framebuffer();
    // If the target could not be made, the cameras draw straight to the surface: the post pass is
    // dropped and the full size restored below.
    const bool post = plan.post && sceneTarget != target;
    if (sceneTarget == target)
        sceneWidth = width_, sceneHeight = height_;
    // Takes surface pixels to scene pixels: 0.75 in the example above, and 1 when drawing straight
    // to the surface.
    const float sx = static_cast<float>(sceneWidth) / static_cast<float>(width_);
    const float sy = static_cast<float>(sceneHeight) / static_cast<float>(height_);
    stats_.sceneWidth = sceneWidth;
    stats_.sceneHeight = sceneHeight;

    glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget);
    glViewport(0, 0, sceneWidth, sceneHeight);
    // glClear obeys the scissor and the write masks, so they are opened first. Clearing the whole
    // target gives the parts that no camera covers a defined colour, opaque black.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_BACK);
    // Alpha is added up apart from colour, so an opaque target stays opaque: 0.5 drawn over 1
    // gives 0.5 + 1 * 0.5 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);

    const Lighting& light = plan.lighting;
    shaders::MeshFeatures features;
    // These features hold for the whole frame; only `textured` changes from batch to batch.
    features.shadows = shadows ? (shadow.soft ? 2 : 1) : 0;
    features.pointLights = std::clamp(light.pointCount, 0, shaders::kMaxPointLights);
    features.fog = light.fog.a > 0.0f;
    // The program in use and whether it has this camera's uniforms yet.
    const MeshProgram* current = nullptr;
    const CameraPass* currentPass = nullptr;
    // Binds the program for a batch and sends the uniforms only when the program or the camera has
    // changed. Uniform values belong to a program, so each switch sends them again. Code that
    // binds another program must set `current` to null, or the early return would leave the wrong
    // one bound.
    auto useMeshProgram = [&](const CameraPass& pass, bool textured) {
        features.textured = textured;
        const MeshProgram* program = MeshProgramFor(features);
        if (!program)
            return false;
        if (program == current && currentPass == &pass)
            return true;
        current = program;
        currentPass = &pass;
        const MeshUniforms& u = program->u;
        program->program.Use();
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(pass.viewProj));
        glUniform3fv(u.lightDirection, 1, glm::value_ptr(light.direction));
        glUniform3fv(u.lightColor, 1, glm::value_ptr(light.color));
        glUniform3fv(u.ambient, 1, glm::value_ptr(light.ambient));
        // With no point lights the variant has no such arrays, so there is nothing to send.
        if (features.pointLights > 0) {
            glUniform4fv(u.pointPosition, features.pointLights,
                         glm::value_ptr(light.pointPosition[0]));
            glUniform3fv(u.pointColor, features.pointLights, glm::value_ptr(light.pointColor[0]));
        }
        glUniform3fv(u.cameraPosition, 1, glm::value_ptr(pass.position));
        glUniform4fv(u.fog, 1, glm::value_ptr(light.fog));
        glUniformMatrix4fv(u.shadowViewProj, 1, GL_FALSE, glm::value_ptr(shadow.viewProj));
        glUniform1f(u.shadowNormalBias, shadow.normalBias);
        // Read two texels inside what was drawn: the filter reaches that far around a point.
        const Vector4 box = (Vector4(shadow.texels) + Vector4(2.0f, 2.0f, -2.0f, -2.0f)) /
                            static_cast<float>(std::max(1, shadow.resolution));
        // With texels 253 to 771 of 1024 drawn, the box runs from 255 / 1024 to 769 / 1024.
        glUniform4fv(u.shadowBox, 1, glm::value_ptr(box));
        // Packed as an on switch, the strength, soft or hard, and the size of one texel in map
        // coordinates.
        glUniform4f(u.shadow, 1.0f, shadow.strength, shadow.soft ? 1.0f : 0.0f,
                    1.0f / static_cast<float>(std::max(1, shadow.resolution)));
        return true;
    };
    const GLuint white = g.textures.White().id;
    auto drawBatches = [&](const CameraPass& pass, std::uint32_t first, std::uint32_t last) {
        for (std::uint32_t i = first; i < last; ++i) {
            const MeshBatch& b = plan.batches[i];
            if (!b.mesh || b.count == 0)
                continue;
            // The built-in white texture stands for no texture, so those batches use the variant
            // that skips the lookup.
            if (!useMeshProgram(pass, b.texture != white))
                continue;
            // Front faces are normally clockwise. A mirrored instance turns its triangles over,
            // and without the switch culling would remove the sides facing the camera.
            glFrontFace(b.mirrored ? GL_CCW : GL_CW);
            glBindVertexArray(b.mesh->vao);
            // OpenGL ES 3.0 cannot start a draw at a given instance, so the attributes are pointed
            // at the batch's first one by byte offset: first instance times the size of one.
            MeshCache::BindInstances(
                *b.mesh, g.instanceBuffer,
                static_cast<std::size_t>(b.firstInstance) * sizeof(MeshInstance));
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.count));
            ++stats_.drawCalls;
        }
        glBindVertexArray(0);
    };

    // Makes the callback through which the quad batch picks its textured or flat program. The
    // matrix is captured by value, because the callback outlives the reference passed in here.
    auto useQuadProgram = [&](const Matrix4x4& viewProj) {
        return [&g, viewProj](bool flat) {
            (flat ? g.quadFlatProgram : g.quadProgram).Use();
            glUniformMatrix4fv(flat ? g.quadFlatViewProj : g.quadViewProj, 1, GL_FALSE,
                               glm::value_ptr(viewProj));
        };
    };

    for (const CameraPass& pass : plan.cameras) {
        // The pass's rectangle in the scene target (the surface's, scaled).
        const GLint x0 = static_cast<GLint>(std::lround(static_cast<float>(pass.x) * sx));
        const GLint y0 = static_cast<GLint>(std::lround(static_cast<float>(pass.y) * sy));
        const GLint x1 =
            static_cast<GLint>(std::lround(static_cast<float>(pass.x + pass.width) * sx));
        const GLint y1 =
            static_cast<GLint>(std::lround(static_cast<float>(pass.y + pass.height) * sy));
        // Each edge is rounded by itself, as in FillCameraPass, so neighbours still meet. A narrow
        // pass can round to nothing, so one pixel is kept: at 0.75, surface pixels 2 to 3 become
        // 1.5 and 2.25, which both round to 2.
        const GLsizei pw = std::max(1, x1 - x0), ph = std::max(1, y1 - y0);
        glViewport(x0, y0, pw, ph);
        // The viewport does not limit glClear but the scissor does, so one camera's clear leaves
        // the others' areas alone.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, pw, ph);
        // The previous camera ended with depth writes off, and a depth clear does nothing while
        // they are.
        glDepthMask(GL_TRUE);
        switch (pass.clear) {
            case CameraClearFlags::Skybox:
            case CameraClearFlags::SolidColor:
                glClearColor(pass.background.r, pass.background.g, pass.background.b, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            // Keeps the colours of earlier cameras, so this one is drawn over them.
            case CameraClearFlags::Depth:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Nothing:
                break;
        }

        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        if (pass.opaqueLast > pass.opaqueFirst)
            drawBatches(pass, pass.opaqueFirst, pass.opaqueLast);
        lap(&stats_.opaqueMs);

        // After the opaque meshes and behind them: only the pixels they left are shaded.
        if (pass.drawSky) {
            // The sky writes no depth, so the transparent steps are tested against the opaque
            // meshes alone.
            glDepthMask(GL_FALSE);
            glDisable(GL_CULL_FACE);
            const SkyParams& s = pass.sky;
            const SkyProgram& sky = s.texture ? g.skyTextured : g.skyPlain;
            const SkyUniforms& u = sky.u;
            sky.program.Use();
            // The sky program is bound now, so the next mesh batch has to bind its own again.
            current = nullptr;
            glUniformMatrix4fv(u.inverseViewProj, 1, GL_FALSE, glm::value_ptr(pass.skyInverse));
            glUniform3f(u.tint, s.tint.r, s.tint.g, s.tint.b);
            glUniform1f(u.exposure, s.exposure);
            glUniform2f(u.rotation, std::cos(s.rotationRadians), std::sin(s.rotationRadians));
            glUniform3f(u.zenith, s.zenith.r, s.zenith.g, s.zenith.b);
            glUniform3f(u.horizon, s.horizon.r, s.horizon.g, s.horizon.b);
            glUniform3f(u.ground, s.ground.r, s.ground.g, s.ground.b);
            glBindTexture(GL_TEXTURE_2D, s.texture ? s.texture : white);
            glUniform3fv(u.sunDirection, 1, glm::value_ptr(light.direction));
            const Vector3 sun = light.color * 0.5f;
            glUniform3fv(u.sunColor, 1, glm::value_ptr(sun));
            glBindVertexArray(g.emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindVertexArray(0);
            ++stats_.drawCalls;
        }
        lap(&stats_.skyMs);

        glEnable(GL_BLEND);
        // Transparent surfaces are hidden by opaque ones but write no depth, so they do not cut
        // each other out. Their look depends on the order of the steps, which is why meshes and
        // quads take turns here instead of being drawn kind by kind.
        glDepthMask(GL_FALSE);
        for (std::uint32_t i = pass.stepFirst; i < pass.stepLast; ++i) {
            const DrawStep& step = plan.steps[i];
            if (step.kind == DrawStep::kMeshes) {
                glEnable(GL_CULL_FACE);
                drawBatches(pass, step.first, step.last);
            } else {
                current = nullptr;
                // Quads may be seen from behind or flipped by a negative scale, so both sides are
                // drawn.
                glDisable(GL_CULL_FACE);
                stats_.drawCalls +=
                    g.quads.Draw(step.first, step.last, useQuadProgram(pass.viewProj));
            }
        }
        current = nullptr;
        lap(&stats_.transparentMs);
    }
    // The scissor still holds the last camera's rectangle and would cut off the post pass, the
    // blit and the overlay, all of which cover the whole surface.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);

    // Reads the scene as a texture and writes the surface at full size, so it also does the
    // stretching when the scale is reduced.
    if (post) {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, width_, height_);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        g.postProgram.Use();
        const PostProcessState& s = plan.postState;
        // Exposure counts in stops: 1 doubles the colour, -1 halves it and 0 leaves it as it is.
        const float k = std::exp2(s.postExposure);
        glUniform3f(g.post.multiply, s.colorFilter.r * k, s.colorFilter.g * k, s.colorFilter.b * k);
        glUniform1f(g.post.saturation, s.saturation);
        glUniform1f(g.post.contrast, s.contrast);
        glUniform1f(g.post.vignette, s.vignetteIntensity);
        glUniform1f(g.post.bloom, s.bloomIntensity);
        glBindTexture(GL_TEXTURE_2D, g.scene.ColorTexture());
        glBindVertexArray(g.emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++stats_.drawCalls;
        lap(&stats_.postMs);
    } else if (sceneTarget != target) {
        // A reduced scene without effects only needs copying, with linear filtering to smooth the
        // stretch. Both bindings then go back to the surface, where the overlay is drawn.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        lap(&stats_.postMs);
    }

    // Drawn last at the surface's own size, so neither the internal scale nor the post effects
    // touch it. The surface is bound here whichever way the scene was drawn.
    if (plan.overlayLast > plan.overlayFirst) {
        glViewport(0, 0, width_, height_);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        stats_.drawCalls +=
            g.quads.Draw(plan.overlayFirst, plan.overlayLast, useQuadProgram(plan.overlayProj));
        lap(&stats_.overlayMs);
    }
    glDisable(GL_BLEND);
    glUseProgram(0);
}

// Gives an empty image while detached or before the GL objects exist. In window mode it reads the
// back buffer, whose contents are not kept after a swap by default, so it should be called before
// the swap.
Image GpuRenderer::ReadPixels() {
    if (!Attached() || !gpu_)
        return {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER,
                      mode_ == Mode::kOffscreen ? gpu_->offscreen.Framebuffer() : 0);
    Image image = ReadFramebuffer(width_, height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return image;
}

// Blocks until the GPU has done all the work sent so far and returns the wait in milliseconds;
// submitMs covers only the time taken to send it.
double GpuRenderer::Finish() {
    if (!gpu_)
        return 0.0;
    const auto start = Clock::now();
    glFinish();
    return Ms(start, Clock::now());
}

}  // namespace ck::gpu
