#pragma once
// The GPU renderer: an engine module that draws the scene-side render and UI state with
// OpenGL ES 3.0 in the render phase, after the render world and the UI layout.
//
// It draws only once attached: to the current window's framebuffer, or to an offscreen
// RGBA8 target of a known size (shots, tests). Unattached (headless runs) it does nothing.
// A GL ES 3.0 context must be current while it is attached, renders and is destroyed.
//
// First the main directional light's shadow map, when it casts (see shadow_map.hpp). Then
// per camera, in increasing depth: clear by the camera's flags inside its viewport, opaque
// meshes as instanced batches, the sky behind them (RenderSettings' skybox material, turned
// by its "_Rotation"), then everything transparent back to front. Then the post-process
// volumes' blended effect over the scene (a full-screen pass, skipped while neutral), the
// overlay canvases, a tool's overlay drawing (the inspector panel) and the overlay text
// (frame-rate counter).
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/engine_module.hpp"
#include "engine/gpu/frame_plan.hpp"
#include "engine/gpu/frame_rate_governor.hpp"
#include "engine/gpu/image.hpp"
#include "engine/gpu/overlay_drawing.hpp"
#include "engine/math/types.hpp"

namespace ck {
class Camera;
class Light;
}  // namespace ck

namespace ck::gpu {

namespace shaders {
struct MeshFeatures;
}
struct MeshProgram;

class GpuRenderer final : public EngineModule {
  public:
    GpuRenderer();
    ~GpuRenderer() override;

    // The current engine's renderer (made on first use).
    static GpuRenderer& Get() { return Engine::Current().GetModule<GpuRenderer>(); }

    // After the render world (-100) and the UI layout (-90).
    int Order() const override { return 100; }
    void OnRender() override;
    void OnObjectDestroyed(Object& object) override;

    // Draws into the default framebuffer, `width` x `height` pixels.
    void AttachToWindow(int width, int height);
    // Draws into an offscreen target of that size. False when the target cannot be made.
    bool AttachOffscreen(int width, int height);
    void Detach();
    bool Attached() const { return mode_ != Mode::kDetached; }
    bool Offscreen() const { return mode_ == Mode::kOffscreen; }
    // Whether the current engine shows its frames in a window, where a person plays: false
    // headless and offscreen, where bots play by themselves.
    static bool InWindow() {
        const GpuRenderer* renderer = Engine::Current().FindModule<GpuRenderer>();
        return renderer && renderer->mode_ == Mode::kWindow;
    }
    // The window's drawable size changed.
    void Resize(int width, int height);
    glm::ivec2 SurfaceSize() const { return {width_, height_}; }

    // Draws the current state now (the frame loop calls it through OnRender; a paused game
    // calls it directly). False when unattached or the GPU programs failed to build.
    bool RenderFrame();
    // The last frame's pixels, rows top first (before the swap for a window).
    Image ReadPixels();
    // Waits for the GPU to finish the frame; returns the milliseconds waited.
    double Finish();

    // Text drawn over everything at the top-left; empty draws nothing.
    void SetOverlayText(std::string text) { overlayText_ = std::move(text); }
    const std::string& OverlayText() const { return overlayText_; }
    // Boxes and labels drawn over the game until replaced; an empty drawing draws nothing.
    void SetOverlayDrawing(OverlayDrawing drawing) { overlayDrawing_ = std::move(drawing); }
    const OverlayDrawing& GetOverlayDrawing() const { return overlayDrawing_; }

    // What may be left out on a slow machine, over the scene's own settings (full by default).
    void SetQuality(const RenderQuality& quality);
    const RenderQuality& Quality() const { return quality_; }

    const RenderStats& Stats() const { return stats_; }
    // Benchmarks: waits for the GPU after each pass so the pass times of Stats() are their
    // whole cost (slows the frame a little; off by default).
    void SetProfilePasses(bool on) { profilePasses_ = on; }
    // Why the GPU programs could not be built, if they could not.
    const std::string& Error() const { return error_; }

  private:
    struct Gpu;
    enum class Mode { kDetached, kWindow, kOffscreen };

    bool EnsureGpu();
    void BuildPlan();
    void Execute();
    void FillCameraPass(const ck::Camera& camera, CameraPass& pass);
    // Fits the main light's shadow map to the main camera and gathers its casters.
    void PlanShadows(const ck::Light& light);
    // The mesh program for these features (built on first use); null when it cannot build.
    const MeshProgram* MeshProgramFor(const shaders::MeshFeatures& features);

    std::unique_ptr<Gpu> gpu_;
    Mode mode_ = Mode::kDetached;
    int width_ = 0;
    int height_ = 0;
    bool failed_ = false;
    bool profilePasses_ = false;
    std::string error_;
    std::string overlayText_;
    OverlayDrawing overlayDrawing_;
    RenderStats stats_;
    RenderQuality quality_;
};

}  // namespace ck::gpu
