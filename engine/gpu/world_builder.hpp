#pragma once
// Gathers what one camera sees: opaque meshes grouped into instanced batches (by mesh,
// texture and winding), then everything transparent (meshes with transparent materials,
// sprites, particles, trails, lines, world-space and camera canvases) sorted back to
// front and turned into draw steps.
#include <cstdint>
#include <vector>

#include "engine/gpu/frame_plan.hpp"
#include "engine/mesh/mesh.hpp"
#include "engine/ui/ui_world.hpp"

namespace ck {
class Camera;
class Material;
class Renderer;
class SpriteRenderer;
class ParticleSystemRenderer;
class TrailRenderer;
class LineRenderer;
class BlobShadow;
class Mesh;
}  // namespace ck

namespace ck::gpu {

class MeshCache;
class TextureCache;
class QuadBatch;
class UiBuilder;
struct GpuMesh;

class WorldBuilder {
  public:
    WorldBuilder(MeshCache& meshes, TextureCache& textures, QuadBatch& quads, UiBuilder& ui);

    // Adds the camera's batches and steps to the plan and fills in the pass's ranges.
    void BuildCamera(const Camera& camera, CameraPass& pass, FramePlan& plan,
                     const std::vector<CanvasBatch>& canvases, RenderStats& stats);

    // Gathers the renderers that cast into the main light's shadow map and the world box
    // around them; false when none casts.
    bool GatherCasters(Bounds& bounds);
    // The world boxes of the meshes that receive shadows, each cut to `within` (those
    // outside it left out).
    void GatherReceivers(const Bounds& within, std::vector<Bounds>& boxes) const;
    // Adds one instanced batch per caster mesh inside the light's box to the plan and sets
    // the shadow pass's range. `texelWorld` picks the facet count of round primitives.
    void BuildShadowBatches(const Matrix4x4& lightViewProj, float texelWorld, FramePlan& plan,
                            RenderStats& stats);

    // Particles drawn per system at most, evenly picked from those alive; 0 draws them all.
    void SetParticleCap(int cap) { particleCap_ = cap > 0 ? cap : 0; }

  private:
    struct Caster {
        const Renderer* renderer;
        const Mesh* mesh;
        Vector3 center;
        float radius;
    };
    struct OpaqueItem {
        std::uint64_t key;
        float depth;  // along the camera's view, for drawing near to far
        std::uint32_t instance;
        GpuMesh* mesh;
        GLuint texture;
        bool mirrored;
    };
    struct TransparentItem {
        enum Kind : std::uint8_t { kMesh, kSprite, kParticles, kTrail, kLine, kCanvas, kBlob };
        Kind kind;
        int queue;
        int order;
        float distance;
        std::uint32_t sequence;
        const void* object;
        // Meshes: their instance in `transparentInstances_`.
        std::uint32_t instance;
        GpuMesh* mesh;
        GLuint texture;
        bool mirrored;
    };

    void CollectMesh(const Renderer& renderer, const Camera& camera, FramePlan& plan,
                     RenderStats& stats);
    void EmitTransparent(const TransparentItem& item, FramePlan& plan, RenderStats& stats);
    void EmitSprite(const SpriteRenderer& sprite);
    void EmitParticles(const ParticleSystemRenderer& renderer);
    void EmitTrail(const TrailRenderer& trail);
    void EmitLine(const LineRenderer& line);
    void EmitBlob(const BlobShadow& blob);
    // A camera-facing ribbon through ribbonPoints_ (widths and colours alongside).
    void EmitRibbon(bool loop);
    bool Visible(const Vector3& center, float radius) const;
    GLuint MainTexture(const Material* material, GLuint fallback);

    MeshCache& meshes_;
    TextureCache& textures_;
    QuadBatch& quads_;
    UiBuilder& ui_;

    // Per camera.
    Vector4 planes_[6];
    Vector3 cameraPosition_{0.0f};
    Vector3 cameraForward_{0.0f, 0.0f, 1.0f};
    Vector3 cameraRight_{1.0f, 0.0f, 0.0f};
    Vector3 cameraUp_{0.0f, 1.0f, 0.0f};
    float pixelsPerUnitAtOne_ = 1.0f;
    double now_ = 0.0;
    std::size_t firstStep_ = 0;  // this camera's first step in the plan

    std::vector<Caster> casters_;
    std::vector<OpaqueItem> opaque_;
    std::vector<MeshInstance> opaqueInstances_;
    std::vector<std::pair<float, MeshBatch>> batchDepths_;
    int particleCap_ = 0;
    std::vector<TransparentItem> transparent_;
    std::vector<MeshInstance> transparentInstances_;
    std::vector<Vector3> ribbonPoints_;
    std::vector<float> ribbonWidths_;
    std::vector<std::uint32_t> ribbonColors_;
};

}  // namespace ck::gpu
