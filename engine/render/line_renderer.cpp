/*
 * Edits a line's points with range checks and derives what drawing needs from them: world
 * positions, colour and width along the line, a material and bounds. Points stay in the space they
 * were given in and are converted only when read, so a local-space line follows its entity.
 */
#include "engine/render/line_renderer.hpp"

#include <string>

#include "engine/core/errors.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/scalar.hpp"
#include "engine/render/render_world.hpp"

namespace ck {
namespace {

// Valid indices are 0..count-1, so an empty line rejects every index.
void CheckIndex(int index, int count) {
    if (index < 0 || index >= count) {
        throw IndexOutOfRangeError("Line point index " + std::to_string(index) +
                                   " is out of range of " + std::to_string(count));
    }
}

}  // namespace

void LineRenderer::SetPositionCount(int count) {
    // Must come before the cast below, which would turn -1 into an enormous size.
    if (count < 0)
        throw ArgumentOutOfRangeError("A line cannot have a negative number of points");
    positions.resize(static_cast<std::size_t>(count), Vector3(0.0f));
}

Vector3 LineRenderer::GetPosition(int index) const {
    CheckIndex(index, PositionCount());
    return positions[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    CheckIndex(index, PositionCount());
    positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetWorldPosition(int index) const {
    Vector3 p = GetPosition(index);
    return useWorldSpace ? p : GetTransform().TransformPoint(p);
}

Color LineRenderer::ColorAt(float t) const {
    return Lerp(startColor, endColor, t);
}

float LineRenderer::WidthAt(float t) const {
    // Widths 1 and 3 with a multiplier of 2 give 2 * 2 = 4 at t = 0.5.
    return ck::Lerp(startWidth, endWidth, t) * widthMultiplier;
}

ck::Material* LineRenderer::EffectiveMaterial(int slot) const {
    if (ck::Material* m = Renderer::EffectiveMaterial(slot))
        return m;
    // Only slot 0 falls back to the default line material.
    return slot == 0 ? RenderWorld::Get().DefaultLineMaterial() : nullptr;
}

Bounds LineRenderer::WorldBounds() const {
    if (positions.empty())
        return Renderer::WorldBounds();
    Bounds b;
    // Starting from the first point keeps the world origin out of the box: x = 5 and x = 7 give
    // centre 6, extent 1.
    b.center = GetWorldPosition(0);
    for (int i = 1; i < PositionCount(); ++i)
        b.Encapsulate(GetWorldPosition(i));
    return b;
}

CK_REGISTER_TYPE(LineRenderer, "Engine.LineRenderer") {
    type.Base<Renderer>()
        .Field("positions", &LineRenderer::positions)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor);
}

}  // namespace ck
