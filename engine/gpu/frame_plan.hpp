#pragma once
// What one frame draws, worked out on the CPU before any GL call: per camera its viewport,
// clearing, sky, opaque instance batches and sorted transparent steps; then the overlay UI.
// Every array is kept between frames so a steady scene allocates nothing.
#include <cstdint>
#include <vector>

#include "engine/gpu/gl.hpp"
#include "engine/gpu/mesh_instance.hpp"
#include "engine/math/color.hpp"
#include "engine/math/types.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/volume.hpp"

namespace ck::gpu {

struct GpuMesh;

struct MeshBatch {
    GpuMesh* mesh = nullptr;
    GLuint texture = 0;
    std::uint32_t firstInstance = 0;
    std::uint32_t count = 0;
    bool mirrored = false;
};

struct DrawStep {
    enum Kind : std::uint8_t { kQuads, kMeshes };
    Kind kind = kQuads;
    bool depthTest = true;
    // Quad commands or mesh batches, [first, last).
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

struct SkyParams {
    Color tint{0.5f, 0.5f, 0.5f, 0.5f};
    float exposure = 1.0f;
    float rotationRadians = 0.0f;
    Color zenith{0.30f, 0.55f, 0.92f, 1.0f};
    Color horizon{0.80f, 0.89f, 0.98f, 1.0f};
    Color ground{0.42f, 0.40f, 0.38f, 1.0f};
    GLuint texture = 0;
};

struct CameraPass {
    GLint x = 0, y = 0, width = 0, height = 0;
    CameraClearFlags clear = CameraClearFlags::Skybox;
    Color background;
    bool drawSky = false;
    SkyParams sky;
    Matrix4x4 viewProj{1.0f};
    Matrix4x4 skyInverse{1.0f};
    Vector3 position{0.0f};
    std::uint32_t opaqueFirst = 0, opaqueLast = 0;  // batches
    std::uint32_t stepFirst = 0, stepLast = 0;      // transparent steps
};

struct Lighting {
    Vector3 direction{0.0f, 1.0f, 0.0f};  // towards the main light
    Vector3 color{0.0f};
    Vector3 ambient{0.0f};
    int pointCount = 0;
    Vector4 pointPosition[4];
    Vector3 pointColor[4];
    Vector4 fog{0.0f};  // rgb, density (0 = off)
};

// The main light's shadow map pass: casters as instanced batches drawn from the light.
struct ShadowPass {
    bool active = false;
    int resolution = 0;
    Matrix4x4 viewProj{1.0f};
    float strength = 0.0f;
    bool soft = false;
    float normalBias = 0.0f;
    // Texels x0 y0 x1 y1 (end exclusive) drawn; the mesh program reads two texels inside
    // them, and everything outside that is lit.
    glm::ivec4 texels{0};
    std::uint32_t batchFirst = 0, batchLast = 0;
};

struct FramePlan {
    std::vector<CameraPass> cameras;
    ShadowPass shadow;
    std::vector<MeshBatch> batches;
    std::vector<DrawStep> steps;
    std::vector<MeshInstance> instances;
    Lighting lighting;
    bool post = false;
    PostProcessState postState;
    std::uint32_t overlayFirst = 0, overlayLast = 0;  // quad commands
    Matrix4x4 overlayProj{1.0f};

    void Clear() {
        cameras.clear();
        batches.clear();
        steps.clear();
        instances.clear();
        shadow = ShadowPass{};
        post = false;
        overlayFirst = overlayLast = 0;
    }
};

// What the last frame cost and did.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int meshInstances = 0;
    int meshBatches = 0;
    int culled = 0;
    int quadVertices = 0;
    int uiGraphics = 0;
    // Text labels drawn with lines or words cut off (they neither fit nor overflow).
    int textsCut = 0;
    // Shadow casters drawn into the shadow map (0 when no light casts).
    int shadowCasters = 0;
    // The shadow map's size in pixels (0 when no light casts).
    int shadowResolution = 0;
    // The shadow map is read with four filtered taps a pixel (soft) rather than one.
    bool softShadows = false;
    // The shadow map was kept from the last frame: the light's box and every caster were
    // the same, so it was not drawn again.
    bool shadowMapKept = false;
    // The share of the shadow map's area drawn and read (where the view and casters overlap).
    float shadowMapUsed = 0.0f;
    // The size the cameras drew at (the surface's unless the internal scale is under 1).
    int sceneWidth = 0;
    int sceneHeight = 0;
    // Times a CPU-side array or GPU buffer had to grow this frame (zero when steady).
    int growths = 0;
    // Milliseconds: gathering the frame on the CPU, and issuing its GL calls.
    double buildMs = 0.0;
    double submitMs = 0.0;
    // With pass profiling on: each pass issued and finished on the GPU (the sky's with the
    // clears; sky, opaque and transparent summed over cameras; overlay: canvases and text).
    double shadowMs = 0.0;
    double skyMs = 0.0;
    double opaqueMs = 0.0;
    double transparentMs = 0.0;
    double postMs = 0.0;  // the post-process pass, or stretching a reduced scene
    double overlayMs = 0.0;
};

}  // namespace ck::gpu
