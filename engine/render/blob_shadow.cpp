/*
 * Derives the disc's place, width and opacity from the entity's current height above groundHeight
 * on each call, storing nothing. WorldBounds reuses the same centre and width, so the box matches
 * the disc.
 */
#include "engine/render/blob_shadow.hpp"

#include <algorithm>

#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"

namespace ck {
namespace {
// Just above the ground, so the disc wins the depth test against it.
constexpr float kLift = 0.01f;
}  // namespace

Vector3 BlobShadow::DiscCenter() const {
    const Vector3 p = GetTransform().Position();
    return {p.x, groundHeight + kLift, p.z};
}

float BlobShadow::DiscSize() const {
    const float h = std::max(0.0f, GetTransform().Position().y - groundHeight);
    // With size 2 and fadeHeight 4, a height of 2 gives t = 0.5 and a disc 1.5 wide. A fadeHeight
    // of zero or less turns shrinking off.
    const float t = fadeHeight > 0.0f ? std::min(1.0f, h / fadeHeight) : 0.0f;
    return std::max(0.0f, size) * (1.0f - 0.5f * t);
}

float BlobShadow::DiscOpacity() const {
    const float h = GetTransform().Position().y - groundHeight;
    // The small tolerance keeps the shadow when an entity resting on the ground dips slightly
    // below it.
    if (h < -kLift)
        return 0.0f;  // below the ground: nothing to shade
    const float t = fadeHeight > 0.0f ? std::clamp(h / fadeHeight, 0.0f, 1.0f) : 0.0f;
    return std::clamp(opacity, 0.0f, 1.0f) * (1.0f - t);
}

Bounds BlobShadow::WorldBounds() const {
    Bounds b;
    b.center = DiscCenter();
    const float r = DiscSize() * 0.5f;
    b.extents = Vector3(r, 0.0f, r);
    return b;
}

CK_REGISTER_TYPE(BlobShadow, "Engine.BlobShadow") {
    type.Base<Renderer>()
        .Field("groundHeight", &BlobShadow::groundHeight)
        .Field("size", &BlobShadow::size)
        .Field("opacity", &BlobShadow::opacity)
        .Field("fadeHeight", &BlobShadow::fadeHeight);
}

}  // namespace ck
