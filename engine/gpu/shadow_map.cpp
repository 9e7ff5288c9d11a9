/*
 * Fits an orthographic box along the light, owns the depth texture drawn through it, and remembers
 * what that texture holds so an unchanged frame can reuse it. ViewSliceCorners gives the corners
 * that FitShadowView takes, and the fit yields the matrix, texel size and used part. ShadowCache
 * compares a frame plan with the one last kept: Matches is asked before drawing, and Keep belongs
 * after drawing, with the same plan.
 */
#include "engine/gpu/shadow_map.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gpu/mesh_cache.hpp"

namespace ck::gpu {
namespace {

// A right/up/forward basis whose forward is the light's travel.
Matrix4x4 LightView(const Vector3& forward) {
    const Vector3 f = glm::normalize(forward);
    // Within about 8 degrees of vertical, the y axis is nearly parallel to the light and the cross
    // product would shrink towards zero, so z takes its place.
    const Vector3 helper = std::abs(f.y) > 0.99f ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0, 1, 0);
    const Vector3 right = glm::normalize(glm::cross(helper, f));
    const Vector3 up = glm::cross(f, right);
    Matrix4x4 view(1.0f);
    // glm indexes columns first, so this writes the basis vectors as rows and the product yields
    // dot products. There is no translation: light space keeps the world's origin, which holds the
    // texel grid still while the camera moves.
    for (int i = 0; i < 3; ++i) {
        view[i][0] = right[i];
        view[i][1] = up[i];
        view[i][2] = f[i];
    }
    return view;
}

}  // namespace

// The camera looks along +z here. Corners come near before far, then bottom before top, then left
// before right, so index 5 is far, bottom, right. In perspective, distance 10 with a half-angle
// tangent of 0.5 and aspect 2 gives a half height of 5 and a half width of 10.
void ViewSliceCorners(const Matrix4x4& cameraToWorld, bool orthographic, float tanHalfFov,
                      float halfHeight, float aspect, float nearDistance, float farDistance,
                      Vector3 (&corners)[8]) {
    int k = 0;
    for (const float d : {nearDistance, farDistance}) {
        const float h = orthographic ? halfHeight : d * tanHalfFov;
        const float w = h * aspect;
        for (const float sy : {-1.0f, 1.0f}) {
            for (const float sx : {-1.0f, 1.0f})
                corners[k++] = Vector3(cameraToWorld * Vector4(sx * w, sy * h, d, 1.0f));
        }
    }
}

ShadowFit FitShadowView(const Vector3& lightForward, const Vector3 (&corners)[8],
                        const Bounds& casters, std::span<const Bounds> receivers, int resolution) {
    ShadowFit fit;
    // A direction this short cannot be normalised, and without receivers there is nothing to
    // shade; the fit returned here is still marked invalid.
    if (resolution <= 0 || glm::length(lightForward) < 1e-6f || receivers.empty())
        return fit;
    const Matrix4x4 view = LightView(lightForward);
    // A world box's box in the light's space.
    auto lightBox = [&view](const Bounds& b, Vector3& lo, Vector3& hi) {
        const Vector3 e = b.extents;
        // The bits of i pick the signs, so 5 means +x, -y, +z. All eight corners are needed
        // because the box is turned in light space. lo and hi are only widened, so callers must
        // start them inverted and may gather several boxes into one pair.
        for (int i = 0; i < 8; ++i) {
            const Vector3 c =
                b.center + Vector3(i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z);
            const Vector3 p(view * Vector4(c, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    };
    Vector3 lo(1e30f), hi(-1e30f);
    for (const Vector3& c : corners) {
        const Vector3 p(view * Vector4(c, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    Vector3 clo(1e30f), chi(-1e30f);
    lightBox(casters, clo, chi);
    // Across the light: where the view and the casters overlap sets the texel size...
    const Vector2 xyLo = glm::max(Vector2(lo), Vector2(clo));
    const Vector2 xyHi = glm::min(Vector2(hi), Vector2(chi));
    if (xyHi.x <= xyLo.x || xyHi.y <= xyLo.y)
        return fit;
    // ...and of that only where something in view receives is drawn and read (the view's
    // box also holds the sky above the ground, which receives nothing).
    Vector3 rlo(1e30f), rhi(-1e30f);
    for (const Bounds& r : receivers)
        lightBox(r, rlo, rhi);
    const Vector2 usedLo = glm::max(xyLo, Vector2(rlo));
    const Vector2 usedHi = glm::min(xyHi, Vector2(rhi));
    if (usedHi.x <= usedLo.x || usedHi.y <= usedLo.y)
        return fit;
    // Along the light: from the first caster to the last thing that may receive.
    const float zNear = clo.z - 0.5f;
    // The near end follows the casters alone, since one standing between the light and the view
    // still throws its shadow in. The far end covers whichever reaches further, and half a unit of
    // slack keeps surfaces off the clip planes.
    const float zFar = std::max(hi.z, chi.z) + 0.5f;
    if (zFar <= zNear)
        return fit;
    // A square of whole texels from the used part's corner, moved in whole texels.
    const float side = std::max(xyHi.x - xyLo.x, xyHi.y - xyLo.y) * 1.02f + 1e-3f;
    const float texel = side / static_cast<float>(resolution);
    // With a used corner at 10.3 and texels of 0.5, the floor gives 10.0 and the four-texel margin
    // 8.0; at 10.4 it is still 8.0, so the edges hold still as long as the texel size does. At
    // resolution 1024 this shifts the square back by at most five texels, about 0.5% of its side,
    // which the 2% enlargement absorbs.
    const Vector2 origin = glm::floor(usedLo / texel) * texel - Vector2(4.0f * texel);
    const float half = side * 0.5f;
    const Vector2 centre = origin + Vector2(half);
    Matrix4x4 proj(1.0f);
    // Maps centre ± half to ±1, zNear to -1 and zFar to 1. Depth therefore grows along the light's
    // travel, as the map's GL_LEQUAL comparison expects.
    proj[0][0] = 1.0f / half;
    proj[1][1] = 1.0f / half;
    proj[2][2] = 2.0f / (zFar - zNear);
    proj[3][0] = -centre.x / half;
    proj[3][1] = -centre.y / half;
    proj[3][2] = -(zFar + zNear) / (zFar - zNear);
    fit.valid = true;
    fit.viewProj = proj * view;
    fit.texelWorld = texel;
    // Light-space positions become fractions of the square, the same 0 to 1 coordinates in which
    // kMeshFragment tests its shadow box.
    fit.used = Vector4(glm::clamp((usedLo - origin) / side, 0.0f, 1.0f),
                       glm::clamp((usedHi - origin) / side, 0.0f, 1.0f));
    return fit;
}

ShadowMap::~ShadowMap() {
    Release();
}

void ShadowMap::Release() {
    if (framebuffer_)
        glDeleteFramebuffers(1, &framebuffer_);
    if (depth_)
        glDeleteTextures(1, &depth_);
    framebuffer_ = depth_ = 0;
    size_ = 0;
}

bool ShadowMap::Resize(int size) {
    if (size == size_ && framebuffer_)
        return true;
    Release();
    // Release has already run, so a size of zero or less also serves to drop the map.
    if (size <= 0)
        return false;
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A sampler2DShadow lookup is undefined without compare mode. LEQUAL returns 1, meaning lit,
    // where the fragment is no farther from the light than the stored depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    // With no colour attachment, both buffers are set to none. This state belongs to the
    // framebuffer object, so it has to be set while that is bound.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Release();
        return false;
    }
    size_ = size;
    return true;
}

// Records what decides the map's depth: mesh identity, version and count per batch, and twelve
// floats per instance, so three instances add 36. Colours and normals are left out because the
// shadow pass does not read them. Clearing keeps the vectors' capacity for the next frame.
void ShadowCache::Gather(const FramePlan& plan, std::vector<Batch>& batches,
                         std::vector<float>& rows) const {
    batches.clear();
    rows.clear();
    for (std::uint32_t i = plan.shadow.batchFirst; i < plan.shadow.batchLast; ++i) {
        const MeshBatch& b = plan.batches[i];
        batches.push_back(
            {b.mesh, b.mesh ? b.mesh->vao : 0, b.mesh ? b.mesh->version : 0, b.count});
        for (std::uint32_t k = 0; k < b.count; ++k) {
            const MeshInstance& m = plan.instances[b.firstInstance + k];
            rows.insert(rows.end(), m.row0, m.row0 + 4);
            rows.insert(rows.end(), m.row1, m.row1 + 4);
            rows.insert(rows.end(), m.row2, m.row2 + 4);
        }
    }
}

bool ShadowCache::Matches(const FramePlan& plan, const ShadowMap& map,
                          const MeshCache& meshes) const {
    // The cheap checks come first, so the casters are gathered only when the rest agrees. The
    // upload count catches changed mesh data behind an unchanged pointer.
    if (!valid_ || map.Texture() != texture_ || map.Size() != size_ ||
        meshes.Uploads() != uploads_ || plan.shadow.texels != texels_ ||
        std::memcmp(&plan.shadow.viewProj, &viewProj_, sizeof viewProj_) != 0)
        return false;
    Gather(plan, nowBatches_, nowRows_);
    // Sizes are compared before the bytes, which keeps memcmp within both arrays. The comparison
    // is bitwise, so 0.0 against -0.0 counts as a change and merely costs a redraw. The scratch
    // vectors are shared, so this const method must not run on two threads at once.
    return nowBatches_ == batches_ && nowRows_.size() == rows_.size() &&
           std::memcmp(nowRows_.data(), rows_.data(), rows_.size() * sizeof(float)) == 0;
}

// Pass the plan the map was really drawn from; a later match on it means the drawing is skipped.
void ShadowCache::Keep(const FramePlan& plan, const ShadowMap& map, const MeshCache& meshes) {
    valid_ = true;
    texture_ = map.Texture();
    size_ = map.Size();
    uploads_ = meshes.Uploads();
    viewProj_ = plan.shadow.viewProj;
    texels_ = plan.shadow.texels;
    Gather(plan, batches_, rows_);
}

}  // namespace ck::gpu
