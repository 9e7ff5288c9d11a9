/*
 * Turns the registered renderers and the canvases into a frame plan: instanced mesh batches, quad
 * commands and the ordered steps that draw them. BuildCamera first stores the camera's planes,
 * axes, time and pixel scale in members, which the culling and emit helpers read, so those helpers
 * depend on it having run. It then sorts opaque meshes into batches near to far, and blended items
 * into steps back to front. Shadows take a separate path, where GatherCasters fills the list that
 * BuildShadowBatches later reads. Both paths clear and reuse the same scratch vectors, so neither
 * may run inside the other; their results live on in the plan.
 */
#include "engine/gpu/world_builder.hpp"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/entity.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/gpu/mesh_cache.hpp"
#include "engine/gpu/quad_batch.hpp"
#include "engine/gpu/texture_cache.hpp"
#include "engine/gpu/ui_builder.hpp"
#include "engine/mesh/mesh.hpp"
#include "engine/render/blob_shadow.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/shader.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/trail_renderer.hpp"
#include "engine/ui/canvas.hpp"

namespace ck::gpu {
namespace {

// Materials at or past this queue blend and sort back to front.
constexpr int kFirstTransparentQueue = 2500;

// Property ids looked up by name once and then reused, so filling an instance costs no string
// lookup.
struct PropertyIds {
    int emission = Shader::PropertyToID("_EmissionColor");
};
// The function-local static is built on the first call, not at program start, so the lookup does
// not depend on the order in which other files' globals are initialised.
const PropertyIds& Ids() {
    static const PropertyIds ids;
    return ids;
}

// Tests the entity's layer bit in the camera's mask: layer 5 is drawn when bit 5 (0x20) is set.
// Masking with 31 keeps the shift within the width of a 32-bit mask, so layer 33 would be treated
// as layer 1.
bool InMask(const Camera& camera, const Entity& entity) {
    return ((camera.cullingMask >> (entity.Layer() & 31)) & 1u) != 0;
}

// Writes four floats in r, g, b, a order; `out` must have room for all four.
void SetColor(float* out, const Color& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Instance colour and emission for a material; `lit` false for every shader but Lit. The
// emission's alpha tells the program how to light: 1 lit and shadowed, 0.75 lit but not
// receiving shadows, 0 unlit.
void FillMaterial(MeshInstance& instance, const Material* material, const Color& tint,
                  bool receiveShadows) {
    Color color = tint;
    Color emission{0.0f, 0.0f, 0.0f, 0.0f};
    bool lit = true;
    // Without a material the instance keeps the plain tint, has no emission and counts as lit.
    if (material) {
        color = material->MainColor() * tint;
        lit = material->shader == "Lit";
        if (material->HasProperty(Ids().emission)) {
            // The property's own alpha is dropped, because that slot carries the lighting mode
            // written below.
            const Color e = material->GetColor(Ids().emission);
            emission = Color{e.r, e.g, e.b, 0.0f};
        }
    }
    SetColor(instance.color, color);
    const float mode = lit ? (receiveShadows ? 1.0f : 0.75f) : 0.0f;
    SetColor(instance.emission, Color{emission.r, emission.g, emission.b, mode});
}

// Turns the right/up pair by `degrees` within its own plane, returning the new right and writing
// the new up: at 90 degrees right becomes up, and up becomes minus right. `outUp` is written
// before the return value is computed, so it must not refer to the same vector as `right` or `up`.
Vector3 Rotate2D(const Vector3& right, const Vector3& up, float degrees, Vector3& outUp) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    outUp = -right * s + up * c;
    return right * c + up * s;
}

}  // namespace

WorldBuilder::WorldBuilder(MeshCache& meshes, TextureCache& textures, QuadBatch& quads,
                           UiBuilder& ui)
    : meshes_(meshes), textures_(textures), quads_(quads), ui_(ui) {}

// Sphere test against the six camera planes. It fails once the centre lies more than `radius`
// behind one plane, so a sphere that straddles a plane stays, and one just outside a corner of the
// view may stay too. The planes must be normalised, as BuildCamera leaves them, or the distances
// would not be in the radius's units.
bool WorldBuilder::Visible(const Vector3& c, float radius) const {
    for (const Vector4& p : planes_) {
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -radius)
            return false;
    }
    return true;
}

// The fallback covers both a null material and a material without a main texture, so callers
// choose what untextured means for them: plain white for meshes, trails and lines, a dot for
// particles and blobs.
GLuint WorldBuilder::MainTexture(const Material* material, GLuint fallback) {
    const Texture* t = material ? material->MainTexture() : nullptr;
    return t ? textures_.Get(t).id : fallback;
}

void WorldBuilder::BuildCamera(const Camera& camera, CameraPass& pass, FramePlan& plan,
                               const std::vector<CanvasBatch>& canvases, RenderStats& stats) {
    // Each frustum plane is a sum or difference of matrix rows, from the clip rule -w <= x <= w
    // and the same for y and z. GLM stores columns, so row i is gathered as m[0][i] to m[3][i].
    const Matrix4x4& m = pass.viewProj;
    auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    planes_[0] = row(3) + row(0);
    planes_[1] = row(3) - row(0);
    planes_[2] = row(3) + row(1);
    planes_[3] = row(3) - row(1);
    planes_[4] = row(3) + row(2);
    planes_[5] = row(3) - row(2);
    for (Vector4& p : planes_) {
        // Dividing by the normal's length turns the plane equation into a distance in world units.
        // A degenerate matrix can give a zero normal, which is left as it is to avoid a division
        // by zero.
        const float len = glm::length(Vector3(p));
        if (len > 0.0f)
            p /= len;
    }
    const Transform& ct = camera.GetTransform();
    cameraPosition_ = ct.Position();
    cameraForward_ = ct.Forward();
    cameraRight_ = ct.Right();
    cameraUp_ = ct.Up();
    now_ = Time::TimeSinceStart();
    const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    // Screen pixels covered by one world unit: everywhere for an orthographic camera, at distance
    // 1 for a perspective one. With 1080 pixels of height, an orthographic size of 5 gives 1080 /
    // 10 = 108; a 60 degree field of view gives 1080 / (2 * 0.577), about 935, to be divided by
    // the depth. The floors keep a zero size or angle from dividing by zero.
    pixelsPerUnitAtOne_ =
        camera.orthographic
            ? static_cast<float>(pass.height) / std::max(1e-4f, 2.0f * camera.orthographicSize)
            : static_cast<float>(pass.height) / std::max(1e-4f, 2.0f * tanHalf);

    opaque_.clear();
    opaqueInstances_.clear();
    transparent_.clear();
    transparentInstances_.clear();

    std::uint32_t sequence = 0;
    for (Renderer* r : RenderWorld::Get().renderers.Items()) {
        const Entity& entity = r->GetEntity();
        if (!InMask(camera, entity) || r->IsDestroyPending())
            continue;
        // The exact dynamic type is compared, so a class derived from one of these renderers does
        // not match and falls through to the final `continue`. A new renderer type needs a branch
        // here and a case in EmitTransparent.
        const std::type_info& kind = typeid(*r);
        if (kind == typeid(MeshRenderer)) {
            CollectMesh(*r, camera, plan, stats);
            continue;
        }
        TransparentItem item{};
        item.object = r;
        item.sequence = sequence++;
        item.order = r->sortingOrder;
        const Material* material = r->EffectiveMaterial(0);
        item.queue = material ? material->RenderQueue() : Shader::kQueueTransparent;
        // Depth along the view direction, not straight-line distance, so items on a plane parallel
        // to the screen tie wherever they stand on it. It is negative behind the camera. These
        // items are not tested against the frustum here; Visible is applied to meshes.
        item.distance =
            glm::dot(entity.GetTransform().Position() - cameraPosition_, cameraForward_);
        if (kind == typeid(SpriteRenderer))
            item.kind = TransparentItem::kSprite;
        else if (kind == typeid(ParticleSystemRenderer))
            item.kind = TransparentItem::kParticles;
        else if (kind == typeid(TrailRenderer))
            item.kind = TransparentItem::kTrail;
        else if (kind == typeid(LineRenderer))
            item.kind = TransparentItem::kLine;
        else if (kind == typeid(BlobShadow)) {
            // The sort distance is taken from the disc's centre, replacing the one from the
            // entity's own position, since the disc is drawn there.
            item.kind = TransparentItem::kBlob;
            // Ground decals go under everything else that blends.
            item.queue = Shader::kQueueTransparent - 1;
            item.distance = glm::dot(
                static_cast<const BlobShadow*>(r)->DiscCenter() - cameraPosition_, cameraForward_);
        } else
            continue;
        transparent_.push_back(item);
    }
    // Overlay canvases belong to no camera and are left out. A camera-space canvas is drawn by the
    // camera it names, and a world-space one by each camera whose mask includes its layer.
    for (const CanvasBatch& batch : canvases) {
        const RenderMode mode = batch.rootCanvas->EffectiveRenderMode();
        if (mode == RenderMode::ScreenSpaceOverlay)
            continue;
        if (mode == RenderMode::ScreenSpaceCamera &&
            batch.rootCanvas->worldCamera.TryGet() != &camera)
            continue;
        if (mode == RenderMode::WorldSpace && !InMask(camera, batch.canvas->GetEntity()))
            continue;
        TransparentItem item{};
        item.kind = TransparentItem::kCanvas;
        // Points into `canvases`, so that vector must not change until the item has been emitted
        // at the end of this call.
        item.object = &batch;
        item.queue = Shader::kQueueTransparent;
        item.order = batch.sortingOrder;
        item.distance =
            glm::dot(batch.canvas->GetTransform().Position() - cameraPosition_, cameraForward_);
        item.sequence = sequence++;
        transparent_.push_back(item);
    }

    // Opaque: one instanced draw per mesh, texture and winding; within a draw and between
    // draws near to far, so the depth test spares the shading of what is hidden.
    std::sort(opaque_.begin(), opaque_.end(), [](const OpaqueItem& a, const OpaqueItem& b) {
        // The key puts instances of one draw next to each other, and depth orders them within it.
        // The instance index settles ties, because std::sort does not keep the order of equal
        // elements.
        if (a.key != b.key)
            return a.key < b.key;
        if (a.depth != b.depth)
            return a.depth < b.depth;
        return a.instance < b.instance;
    });
    pass.opaqueFirst = static_cast<std::uint32_t>(plan.batches.size());
    batchDepths_.clear();
    for (std::size_t i = 0; i < opaque_.size(); ++i) {
        const OpaqueItem& item = opaque_[i];
        // A change of key starts a new batch. Its first item is the nearest of the run, so that
        // item's depth stands for the whole batch when the batches are ordered below.
        if (i == 0 || item.key != opaque_[i - 1].key) {
            MeshBatch batch;
            batch.mesh = item.mesh;
            batch.texture = item.texture;
            batch.mirrored = item.mirrored;
            batch.firstInstance = static_cast<std::uint32_t>(plan.instances.size());
            plan.batches.push_back(batch);
            batchDepths_.push_back({item.depth, batch});
        }
        plan.instances.push_back(opaqueInstances_[item.instance]);
        // The count is kept in two places: the batch in the plan and the copy beside its depth.
        // The copies overwrite the plan's batches after sorting, so a count raised only in the
        // plan would be lost.
        ++plan.batches.back().count;
        ++batchDepths_.back().second.count;
    }
    // Reordering whole batches leaves the instance data alone, since each batch carries its own
    // `firstInstance`. The stable sort keeps key order among batches of equal depth.
    std::stable_sort(batchDepths_.begin(), batchDepths_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < batchDepths_.size(); ++i)
        plan.batches[pass.opaqueFirst + i] = batchDepths_[i].second;
    // Taken before the blended items are emitted, because those append batches to the same list
    // and must stay out of the opaque range.
    pass.opaqueLast = static_cast<std::uint32_t>(plan.batches.size());
    stats.meshInstances += static_cast<int>(opaque_.size());

    // Transparent: back to front within each queue and sorting order.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const TransparentItem& a, const TransparentItem& b) {
                  // Queue and sorting order outrank distance: within one queue, an item of order 1
                  // at 50 units is drawn after, and so over, an item of order 0 at 2 units.
                  if (a.queue != b.queue)
                      return a.queue < b.queue;
                  if (a.order != b.order)
                      return a.order < b.order;
                  if (a.distance != b.distance)
                      return a.distance > b.distance;
                  return a.sequence < b.sequence;
              });
    pass.stepFirst = static_cast<std::uint32_t>(plan.steps.size());
    // Marks where this camera's steps begin, so that EmitTransparent does not extend a step that
    // belongs to an earlier pass.
    firstStep_ = plan.steps.size();
    for (const TransparentItem& item : transparent_)
        EmitTransparent(item, plan, stats);
    pass.stepLast = static_cast<std::uint32_t>(plan.steps.size());
}

// Culls one mesh renderer, picks its level of detail, and files it as opaque or blended. Nothing
// goes into the plan yet, because the final order is known only after BuildCamera has sorted the
// lists.
void WorldBuilder::CollectMesh(const Renderer& r, const Camera& camera, FramePlan& plan,
                               RenderStats& stats) {
    (void)plan;
    const MeshFilter* filter = r.GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->mesh.TryGet() : nullptr;
    if (!mesh)
        return;
    const Matrix4x4& model = r.GetTransform().LocalToWorldMatrix();
    const Bounds& local = mesh->GetBounds();
    const Vector3 center = Vector3(model * Vector4(local.center, 1.0f));
    // The longest transformed axis scales the bounding radius, so the sphere still encloses the
    // mesh under uneven scale. Half extents of 0.5 on each axis have length 0.866; a scale of (1,
    // 3, 1) makes the radius about 2.6.
    const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                  glm::length(Vector3(model[2]))});
    const float radius = glm::length(local.extents) * scale;
    if (!Visible(center, radius)) {
        ++stats.culled;
        return;
    }
    // Round primitives far away are drawn with fewer facets.
    const float depth = std::max(glm::dot(center - cameraPosition_, cameraForward_), 1e-3f);
    // Approximate diameter on screen, which selects the detail. A radius of 1 at depth 10 with 935
    // pixels per unit covers 2 * 935 / 10 = 187 pixels. The floor on `depth` keeps a mesh centred
    // at or behind the camera, but still reaching into view, from dividing by zero or going
    // negative.
    const float pixels = 2.0f * radius * pixelsPerUnitAtOne_ / (camera.orthographic ? 1.0f : depth);
    GpuMesh* gpu = meshes_.Get(PrimitiveDetailFor(*mesh, pixels));
    if (!gpu)
        return;
    const Material* material = r.EffectiveMaterial(0);
    if (!material)
        material = RenderWorld::Get().DefaultMaterial();
    MeshInstance instance;
    // A negative result marks a mirrored transform. Mirroring reverses the winding of the
    // triangles, so such instances cannot share a draw with unmirrored ones.
    const bool mirrored = SetInstanceMatrix(instance, model) < 0.0f;
    FillMaterial(instance, material, Color::white, r.receiveShadows);
    const GLuint texture = MainTexture(material, textures_.White().id);
    const int queue = material->RenderQueue();
    // Blended meshes join the sprites and canvases in one sorted list. Their instance data waits
    // in a side vector and is copied to the plan in sorted order, which lets neighbours form one
    // draw.
    if (queue >= kFirstTransparentQueue) {
        TransparentItem item{};
        item.kind = TransparentItem::kMesh;
        item.queue = queue;
        item.order = r.sortingOrder;
        item.distance = glm::dot(center - cameraPosition_, cameraForward_);
        item.sequence = static_cast<std::uint32_t>(transparent_.size());
        item.object = &r;
        item.instance = static_cast<std::uint32_t>(transparentInstances_.size());
        item.mesh = gpu;
        item.texture = texture;
        item.mirrored = mirrored;
        transparentInstances_.push_back(instance);
        transparent_.push_back(item);
        return;
    }
    OpaqueItem item;
    // Winding, then texture, then mesh: state changes are cheapest in that order.
    item.key = (static_cast<std::uint64_t>(mirrored) << 63) |
               (static_cast<std::uint64_t>(texture & 0x7FFFFFFu) << 32) | gpu->slot;
    item.depth = depth;
    item.instance = static_cast<std::uint32_t>(opaqueInstances_.size());
    item.mesh = gpu;
    item.texture = texture;
    item.mirrored = mirrored;
    opaqueInstances_.push_back(instance);
    opaque_.push_back(item);
}

// Collects the opaque shadow-casting meshes and the box around them. Camera mask and frustum are
// not consulted, so an object outside the view can still throw a shadow into it. With no casters
// it returns false and leaves a zero-size box at the origin, which describes nothing. The list
// holds raw pointers to renderers and meshes, so it must be used while those are still alive.
bool WorldBuilder::GatherCasters(Bounds& bounds) {
    casters_.clear();
    bool any = false;
    Vector3 lo(0.0f), hi(0.0f);
    for (const Renderer* r : RenderWorld::Get().renderers.Items()) {
        if (!r->castShadows || r->IsDestroyPending() || typeid(*r) != typeid(MeshRenderer))
            continue;
        const MeshFilter* filter = r->GetComponent<MeshFilter>();
        const Mesh* mesh = filter ? filter->mesh.TryGet() : nullptr;
        if (!mesh)
            continue;
        const Material* material = r->EffectiveMaterial(0);
        if (material && material->RenderQueue() >= kFirstTransparentQueue)
            continue;
        const Matrix4x4& model = r->GetTransform().LocalToWorldMatrix();
        const Bounds world = TransformBounds(mesh->GetBounds(), model);
        casters_.push_back({r, mesh, world.center, glm::length(world.extents)});
        // The first caster sets both corners; otherwise the zero start values would stretch the
        // box to the origin.
        lo = any ? glm::min(lo, world.Min()) : world.Min();
        hi = any ? glm::max(hi, world.Max()) : world.Max();
        any = true;
    }
    bounds.center = (lo + hi) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
    return any;
}

// Collects the parts of shadow-receiving meshes that lie inside `within`. Unlike GatherCasters it
// does not look at the render queue, so blended meshes count as well.
void WorldBuilder::GatherReceivers(const Bounds& within, std::vector<Bounds>& boxes) const {
    boxes.clear();
    const Vector3 wlo = within.Min(), whi = within.Max();
    for (const Renderer* r : RenderWorld::Get().renderers.Items()) {
        if (!r->receiveShadows || r->IsDestroyPending() || typeid(*r) != typeid(MeshRenderer))
            continue;
        const MeshFilter* filter = r->GetComponent<MeshFilter>();
        const Mesh* mesh = filter ? filter->mesh.TryGet() : nullptr;
        if (!mesh)
            continue;
        const Bounds world =
            TransformBounds(mesh->GetBounds(), r->GetTransform().LocalToWorldMatrix());
        const Vector3 lo = glm::max(world.Min(), wlo), hi = glm::min(world.Max(), whi);
        // The comparisons are strict, so a flat floor, with zero thickness on one axis, is kept as
        // a box of zero height.
        if (hi.x < lo.x || hi.y < lo.y || hi.z < lo.z)
            continue;
        boxes.push_back({(lo + hi) * 0.5f, (hi - lo) * 0.5f});
    }
}

void WorldBuilder::BuildShadowBatches(const Matrix4x4& lightViewProj, float texelWorld,
                                      FramePlan& plan, RenderStats& stats) {
    opaque_.clear();
    opaqueInstances_.clear();
    for (const Caster& c : casters_) {
        const Vector4 clip = lightViewProj * Vector4(c.center, 1.0f);
        // The box is orthographic: clip w is 1 and a unit of clip space is a fixed length.
        const float rx = c.radius * glm::length(Vector3(lightViewProj[0][0], lightViewProj[1][0],
                                                        lightViewProj[2][0]));
        const float ry = c.radius * glm::length(Vector3(lightViewProj[0][1], lightViewProj[1][1],
                                                        lightViewProj[2][1]));
        // Only the sides are tested. A caster outside the depth range is kept.
        if (clip.x + rx < -1.0f || clip.x - rx > 1.0f || clip.y + ry < -1.0f || clip.y - ry > 1.0f)
            continue;
        // The caster's diameter in shadow-map texels, used as its pixel size for choosing detail:
        // a radius of 1 with texels of 0.05 units gives 40.
        const float pixels = 2.0f * c.radius / std::max(texelWorld, 1e-5f);
        GpuMesh* gpu = meshes_.Get(PrimitiveDetailFor(*c.mesh, pixels));
        if (!gpu)
            continue;
        MeshInstance instance;
        SetInstanceMatrix(instance, c.renderer->GetTransform().LocalToWorldMatrix());
        OpaqueItem item;
        // The mesh slot alone is the key, so casters that differ in texture or winding still share
        // one draw.
        item.key = gpu->slot;
        item.depth = clip.z;  // along the light, for drawing near to far
        item.instance = static_cast<std::uint32_t>(opaqueInstances_.size());
        item.mesh = gpu;
        item.texture = 0;
        item.mirrored = false;
        opaqueInstances_.push_back(instance);
        opaque_.push_back(item);
    }
    // Near to the light first, within a draw and between draws, so the depth test rejects
    // what lies behind before it is written.
    std::sort(opaque_.begin(), opaque_.end(), [](const OpaqueItem& a, const OpaqueItem& b) {
        if (a.key != b.key)
            return a.key < b.key;
        if (a.depth != b.depth)
            return a.depth < b.depth;
        return a.instance < b.instance;
    });
    plan.shadow.batchFirst = static_cast<std::uint32_t>(plan.batches.size());
    batchDepths_.clear();
    for (std::size_t i = 0; i < opaque_.size(); ++i) {
        const OpaqueItem& item = opaque_[i];
        if (i == 0 || item.key != opaque_[i - 1].key) {
            MeshBatch batch;
            batch.mesh = item.mesh;
            batch.firstInstance = static_cast<std::uint32_t>(plan.instances.size());
            plan.batches.push_back(batch);
            batchDepths_.push_back({item.depth, batch});
        }
        plan.instances.push_back(opaqueInstances_[item.instance]);
        ++plan.batches.back().count;
        ++batchDepths_.back().second.count;
    }
    std::stable_sort(batchDepths_.begin(), batchDepths_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < batchDepths_.size(); ++i)
        plan.batches[plan.shadow.batchFirst + i] = batchDepths_[i].second;
    plan.shadow.batchLast = static_cast<std::uint32_t>(plan.batches.size());
    stats.shadowCasters += static_cast<int>(opaque_.size());
}

// Appends one sorted item to the plan. Items must arrive in their final order, since a merge looks
// only at the step and batch written last.
void WorldBuilder::EmitTransparent(const TransparentItem& item, FramePlan& plan,
                                   RenderStats& stats) {
    if (item.kind == TransparentItem::kMesh) {
        // Neighbours with the same mesh and texture share one instanced draw.
        bool merged = false;
        // The last batch may grow only if it belongs to the last step of this camera and its
        // instances end exactly where the next will be written. An intervening quad step fails the
        // test, which preserves the blending order.
        if (plan.steps.size() > firstStep_ && plan.steps.back().kind == DrawStep::kMeshes &&
            plan.steps.back().last == plan.batches.size() && !plan.batches.empty()) {
            MeshBatch& last = plan.batches.back();
            if (last.mesh == item.mesh && last.texture == item.texture &&
                last.mirrored == item.mirrored &&
                last.firstInstance + last.count == plan.instances.size()) {
                ++last.count;
                merged = true;
            }
        }
        if (!merged) {
            MeshBatch batch;
            batch.mesh = item.mesh;
            batch.texture = item.texture;
            batch.mirrored = item.mirrored;
            batch.firstInstance = static_cast<std::uint32_t>(plan.instances.size());
            batch.count = 1;
            plan.batches.push_back(batch);
            DrawStep step;
            step.kind = DrawStep::kMeshes;
            step.first = static_cast<std::uint32_t>(plan.batches.size() - 1);
            step.last = static_cast<std::uint32_t>(plan.batches.size());
            plan.steps.push_back(step);
        }
        plan.instances.push_back(transparentInstances_[item.instance]);
        ++stats.meshInstances;
        return;
    }
    // Quads: continue the previous quad step, or start one.
    if (plan.steps.size() <= firstStep_ || plan.steps.back().kind != DrawStep::kQuads ||
        plan.steps.back().last != quads_.CommandCount()) {
        quads_.Break();
        DrawStep step;
        step.kind = DrawStep::kQuads;
        step.first = static_cast<std::uint32_t>(quads_.CommandCount());
        step.last = step.first;
        plan.steps.push_back(step);
    }
    switch (item.kind) {
        case TransparentItem::kSprite:
            EmitSprite(*static_cast<const SpriteRenderer*>(item.object));
            break;
        case TransparentItem::kParticles:
            EmitParticles(*static_cast<const ParticleSystemRenderer*>(item.object));
            break;
        case TransparentItem::kTrail:
            EmitTrail(*static_cast<const TrailRenderer*>(item.object));
            break;
        case TransparentItem::kLine:
            EmitLine(*static_cast<const LineRenderer*>(item.object));
            break;
        case TransparentItem::kBlob:
            EmitBlob(*static_cast<const BlobShadow*>(item.object));
            break;
        case TransparentItem::kCanvas: {
            const auto& batch = *static_cast<const CanvasBatch*>(item.object);
            const float distance = std::max(0.01f, item.distance);
            ui_.EmitBatch(batch, pixelsPerUnitAtOne_ / distance, false, stats);
            break;
        }
        default:
            break;
    }
    plan.steps.back().last = static_cast<std::uint32_t>(quads_.CommandCount());
}

void WorldBuilder::EmitSprite(const SpriteRenderer& sr) {
    const Sprite* sprite = sr.sprite.TryGet();
    if (!sprite)
        return;
    const Texture* texture = sprite->texture.TryGet();
    const GpuTexture& gpu = textures_.ForSprite(sprite);
    const Material* material = sr.EffectiveMaterial(0);
    const Color color = sr.color * (material ? material->MainColor() : Color::white);
    // Written as a negated comparison so that a NaN alpha is rejected too.
    if (!(color.a > 0.0f))
        return;
    Rect pixels = sprite->PixelRect();
    // The pixel rectangle is measured in the source texture, so its size is preferred for the
    // texture coordinates; the uploaded texture's size stands in when the source has none.
    const float texW = texture && texture->width > 0 ? static_cast<float>(texture->width)
                                                     : static_cast<float>(gpu.width);
    const float texH = texture && texture->height > 0 ? static_cast<float>(texture->height)
                                                      : static_cast<float>(gpu.height);
    if (pixels.width <= 0 || pixels.height <= 0)
        pixels = Rect(0, 0, texW, texH);
    const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f;
    // A simple sprite takes its size from its pixels, so 64 pixels at 100 per unit make 0.64
    // units, and uses its own pivot. Sliced and tiled sprites use the renderer's size and are
    // centred.
    Vector2 size = sr.drawMode == SpriteDrawMode::Simple ? pixels.Size() / ppu : sr.size;
    Vector2 pivot = sr.drawMode == SpriteDrawMode::Simple ? sprite->pivot : Vector2(0.5f);
    Vector2 uvMin(pixels.x / texW, pixels.y / texH);
    Vector2 uvMax((pixels.x + pixels.width) / texW, (pixels.y + pixels.height) / texH);
    if (sr.flipX)
        std::swap(uvMin.x, uvMax.x);
    if (sr.flipY)
        std::swap(uvMin.y, uvMax.y);
    const Matrix4x4& m = sr.GetTransform().LocalToWorldMatrix();
    const Vector2 origin = -pivot * size;
    const std::uint32_t packed = PackColor(color);
    quads_.SetTexture(gpu.id);

    // `a` and `b` are opposite corners in the sprite's local plane. The corners run bottom-left,
    // top-left, top-right, bottom-right, and the texture coordinates must follow the same order.
    auto emit = [&](Vector2 a, Vector2 b, Vector2 ua, Vector2 ub) {
        const Vector3 corners[4] = {
            Vector3(m * Vector4(a.x, a.y, 0, 1)), Vector3(m * Vector4(a.x, b.y, 0, 1)),
            Vector3(m * Vector4(b.x, b.y, 0, 1)), Vector3(m * Vector4(b.x, a.y, 0, 1))};
        const Vector2 uvs[4] = {{ua.x, ua.y}, {ua.x, ub.y}, {ub.x, ub.y}, {ub.x, ua.y}};
        quads_.AddQuad(corners, uvs, packed, kQuadTextured);
    };

    const Vector4 slice = sprite->SliceBorder();
    const Vector4 border = slice / ppu;  // left, bottom, right, top in units
    if (sr.drawMode == SpriteDrawMode::Sliced &&
        (border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0)) {
        // Cuts at the borders, so corners keep their size while the middle stretches: a width of 2
        // with borders of 0.1 has cuts at 0, 0.1, 1.9 and 2 from the origin.
        const float xs[4] = {origin.x, origin.x + border.x, origin.x + size.x - border.z,
                             origin.x + size.x};
        const float ys[4] = {origin.y, origin.y + border.y, origin.y + size.y - border.w,
                             origin.y + size.y};
        const Vector4 bu = slice;
        const float us[4] = {uvMin.x, (pixels.x + bu.x) / texW,
                             (pixels.x + pixels.width - bu.z) / texW, uvMax.x};
        const float vs[4] = {uvMin.y, (pixels.y + bu.y) / texH,
                             (pixels.y + pixels.height - bu.w) / texH, uvMax.y};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                // A missing border, or a sprite narrower than its two borders together, leaves a
                // cell with no or negative extent, which is dropped.
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j])
                    continue;
                emit({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                     {us[i + 1], vs[j + 1]});
            }
        }
        return;
    }
    if (sr.drawMode == SpriteDrawMode::Tiled) {
        const Vector2 tile = pixels.Size() / ppu;
        // Bounds the number of quads one sprite can add. Past about 4096 tiles, or with an empty
        // tile, the sprite is drawn as a single stretched quad below.
        if (tile.x > 0 && tile.y > 0 && (size.x / tile.x) * (size.y / tile.y) <= 4096.0f) {
            for (float y = 0; y < size.y - 1e-5f; y += tile.y) {
                for (float x = 0; x < size.x - 1e-5f; x += tile.x) {
                    // The last column and row are cut, not squeezed: a width of 2.5 with tiles of
                    // 1 gives 1, 1 and 0.5, and the half tile shows half the texture. The small
                    // tolerance in the loops avoids a sliver tile from rounding.
                    const float w = std::min(tile.x, size.x - x);
                    const float h = std::min(tile.y, size.y - y);
                    const Vector2 ub(uvMin.x + (uvMax.x - uvMin.x) * (w / tile.x),
                                     uvMin.y + (uvMax.y - uvMin.y) * (h / tile.y));
                    emit(origin + Vector2(x, y), origin + Vector2(x + w, y + h), uvMin, ub);
                }
            }
            return;
        }
    }
    emit(origin, origin + size, uvMin, uvMax);
}

void WorldBuilder::EmitParticles(const ParticleSystemRenderer& r) {
    const ParticleSystem* ps = r.GetComponent<ParticleSystem>();
    if (!ps || ps->ParticleCount() == 0)
        return;
    const Material* material = r.EffectiveMaterial(0);
    const Color tint = material ? material->MainColor() : Color::white;
    quads_.SetTexture(MainTexture(material, textures_.ParticleDot().id));
    static const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const bool stretch = r.renderMode == ParticleSystemRenderMode::Stretch;
    const auto& particles = ps->Particles();
    const std::size_t count = particles.size();
    // A cap of zero or less means no limit.
    const std::size_t cap = particleCap_ > 0 ? static_cast<std::size_t>(particleCap_) : count;
    const std::size_t drawn = std::min(count, cap);
    for (std::size_t k = 0; k < drawn; ++k) {
        // Spread over the whole list, so a capped burst keeps its shape.
        const Particle& p = particles[drawn == count ? k : k * count / drawn];
        const Color c = p.color * tint;
        if (!(c.a > 0.0f) || !(p.size > 0.0f))
            continue;
        const Vector3 center = ps->WorldPosition(p);
        const float half = p.size * 0.5f;
        Vector3 right, up;
        // A particle that hardly moves has no usable direction, so it is drawn as an ordinary
        // camera-facing quad.
        if (stretch && glm::length(p.velocity) > 1e-5f) {
            Vector3 v = p.velocity;
            if (ps->main.simulationSpace == ParticleSystemSimulationSpace::Local)
                v = ps->GetTransform().TransformDirection(v);
            up = glm::normalize(v);
            // Perpendicular to both the motion and the line of sight, which turns the quad's face
            // to the camera. It vanishes when the particle flies straight along that line, and
            // normalising it would then divide by zero, hence the fallback.
            Vector3 side = glm::cross(up, center - cameraPosition_);
            if (glm::length(side) < 1e-6f)
                side = cameraRight_;
            right = glm::normalize(side) * half;
            up *= p.size;  // stretched to twice its size along the motion
        } else {
            // The angle is negated, so a positive rotation turns the particle clockwise on screen.
            right = Rotate2D(cameraRight_, cameraUp_, -p.rotation, up) * half;
            up *= half;
        }
        const Vector3 corners[4] = {center - right - up, center - right + up, center + right + up,
                                    center + right - up};
        quads_.AddQuad(corners, uvs, PackColor(c), kQuadTextured);
    }
}

void WorldBuilder::EmitBlob(const BlobShadow& blob) {
    const float opacity = blob.DiscOpacity();
    const float half = blob.DiscSize() * 0.5f;
    if (!(opacity > 0.0f) || !(half > 0.0f))
        return;
    const Material* material = blob.EffectiveMaterial(0);
    Color c = material ? material->MainColor() : Color{0.0f, 0.0f, 0.0f, 1.0f};
    c.a *= opacity;
    const Vector3 p = blob.DiscCenter();
    static const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The disc lies flat in the world's XZ plane, whatever the camera's angle or the entity's
    // rotation.
    const Vector3 corners[4] = {p + Vector3(-half, 0, -half), p + Vector3(-half, 0, half),
                                p + Vector3(half, 0, half), p + Vector3(half, 0, -half)};
    quads_.SetTexture(MainTexture(material, textures_.ParticleDot().id));
    quads_.AddQuad(corners, uvs, PackColor(c), kQuadTextured);
}

void WorldBuilder::EmitTrail(const TrailRenderer& trail) {
    const auto& points = trail.Points();
    ribbonPoints_.clear();
    ribbonWidths_.clear();
    ribbonColors_.clear();
    // The floor avoids dividing by zero for a trail without a lifetime. With a lifetime of 2, a
    // point 0.5 old gets t = 0.25.
    const double life = trail.time > 0.0f ? trail.time : 1e-6;
    // Oldest first; t runs from 1 at the oldest to 0 at the newest.
    for (const TrailRenderer::Point& p : points) {
        const float t = static_cast<float>(std::clamp((now_ - p.time) / life, 0.0, 1.0));
        ribbonPoints_.push_back(p.position);
        ribbonWidths_.push_back(trail.WidthAt(t));
        ribbonColors_.push_back(PackColor(trail.ColorAt(t)));
    }
    // The ribbon reaches the entity itself, not just the last point it dropped.
    if (trail.emitting && !ribbonPoints_.empty()) {
        const Vector3 head = trail.GetTransform().Position();
        // A head resting on the last point would add a segment of no length, and so no direction
        // for the ribbon.
        if (glm::length(head - ribbonPoints_.back()) > 1e-4f) {
            ribbonPoints_.push_back(head);
            ribbonWidths_.push_back(trail.WidthAt(0.0f));
            ribbonColors_.push_back(PackColor(trail.ColorAt(0.0f)));
        }
    }
    if (ribbonPoints_.size() < 2)
        return;
    quads_.SetTexture(MainTexture(trail.EffectiveMaterial(0), textures_.White().id));
    EmitRibbon(false);
}

void WorldBuilder::EmitLine(const LineRenderer& line) {
    const int n = line.PositionCount();
    if (n < 2)
        return;
    ribbonPoints_.clear();
    ribbonWidths_.clear();
    ribbonColors_.clear();
    for (int i = 0; i < n; ++i) {
        // t follows the point's index, not the distance along the line: five points get 0, 0.25,
        // 0.5, 0.75 and 1 however they are spaced. The early return for fewer than two points
        // keeps n - 1 above zero.
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        ribbonPoints_.push_back(line.GetWorldPosition(i));
        ribbonWidths_.push_back(line.WidthAt(t));
        ribbonColors_.push_back(PackColor(line.ColorAt(t)));
    }
    quads_.SetTexture(MainTexture(line.EffectiveMaterial(0), textures_.White().id));
    EmitRibbon(line.loop && n > 2);
}

// Builds a camera-facing strip from the three ribbon vectors, which must be equally long and hold
// at least two points. Each point gives two vertices, and each point after the first adds two
// triangles. A loop appends to those vectors, so callers refill them before each use.
void WorldBuilder::EmitRibbon(bool loop) {
    const std::size_t n = ribbonPoints_.size();
    if (loop) {
        // The first point is repeated instead of reusing its vertices, because the closing
        // vertices need the full length as their texture coordinate, not zero.
        ribbonPoints_.push_back(ribbonPoints_.front());
        ribbonWidths_.push_back(ribbonWidths_.front());
        ribbonColors_.push_back(ribbonColors_.front());
    }
    const std::size_t count = ribbonPoints_.size();
    std::uint32_t previous = 0;
    float length = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const Vector3& p = ribbonPoints_[i];
        std::size_t a = i == 0 ? 0 : i - 1;
        std::size_t b = i + 1 < count ? i + 1 : i;
        // Both copies of the joint take the same neighbours, so their edges meet: with four
        // points, each uses the direction from point 3 to point 1.
        if (loop && (i == 0 || i + 1 == count)) {
            a = n - 1;
            b = 1;
        }
        Vector3 tangent = ribbonPoints_[b] - ribbonPoints_[a];
        Vector3 side = glm::cross(tangent, p - cameraPosition_);
        // The cross product vanishes when the ribbon runs straight at the camera or two neighbours
        // coincide. The view direction is tried next, then the camera's up, so the vector is long
        // enough to normalise.
        if (glm::length(side) < 1e-7f)
            side = glm::cross(tangent, cameraForward_);
        if (glm::length(side) < 1e-7f)
            side = cameraUp_;
        side = glm::normalize(side) * (ribbonWidths_[i] * 0.5f);
        // The texture runs along the ribbon by world distance, so its scale does not depend on the
        // number or spacing of points.
        if (i > 0)
            length += glm::length(p - ribbonPoints_[i - 1]);
        const std::uint32_t v0 =
            quads_.AddVertex(p - side, {length, 0.0f}, ribbonColors_[i], kQuadTextured);
        quads_.AddVertex(p + side, {length, 1.0f}, ribbonColors_[i], kQuadTextured);
        if (i > 0) {
            // Relies on each pair being added back to back: `previous` and `v0` are the pairs'
            // first vertices, and adding one gives the opposite edge.
            quads_.AddTriangle(previous, previous + 1, v0 + 1);
            quads_.AddTriangle(previous, v0 + 1, v0);
        }
        previous = v0;
    }
}

}  // namespace ck::gpu
