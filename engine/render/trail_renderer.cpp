/*
 * Records where an entity has been as a list of timed points, and answers for the colour, width
 * and bounds of the ribbon through them. Advance does the work of a frame in a fixed order: drop
 * expired points, add the present position if it is due, then consider autodestruction. Enabling
 * puts the trail in two RenderWorld lists, one shared by all renderers and one for trails.
 */
#include "engine/render/trail_renderer.hpp"

#include <algorithm>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/scalar.hpp"
#include "engine/render/render_world.hpp"

namespace ck {

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) {
        throw IndexOutOfRangeError("Trail point index " + std::to_string(index) +
                                   " is out of range of " + std::to_string(PositionCount()));
    }
    return points_[static_cast<std::size_t>(index)].position;
}

std::vector<Vector3> TrailRenderer::GetPositions() const {
    std::vector<Vector3> out;
    out.reserve(points_.size());
    for (const Point& p : points_)
        out.push_back(p.position);
    return out;
}

void TrailRenderer::AddPosition(const Vector3& position) {
    // Added whatever the distance from the last point and even while not emitting. It is stamped
    // with the current game time, so it ages like the others.
    points_.push_back(Point{position, Time::TimeSinceStart()});
    hadPoints_ = true;
}

Color TrailRenderer::ColorAt(float t) const {
    return Lerp(startColor, endColor, t);
}

float TrailRenderer::WidthAt(float t) const {
    return ck::Lerp(startWidth, endWidth, t) * widthMultiplier;
}

void TrailRenderer::Advance(double now) {
    // With a time of 5, a point added at 10 goes once now reaches 15.
    auto expired = [&](const Point& p) { return now - p.time >= static_cast<double>(time); };
    // Expiry comes before adding, so an emitting entity that stands still gets a fresh point in
    // the same call in which its last one expires. remove_if keeps the order, so the oldest point
    // stays first.
    points_.erase(std::remove_if(points_.begin(), points_.end(), expired), points_.end());
    if (emitting && time > 0) {
        Vector3 here = GetTransform().Position();
        // The distance is measured from the last stored point, not from the last frame, so slow
        // movement adds up: with a minimum of 0.1, steps of 0.06 and 0.05 in one direction add a
        // point on the second.
        if (points_.empty() || glm::length(here - points_.back().position) >= minVertexDistance) {
            points_.push_back(Point{here, now});
            hadPoints_ = true;
        }
    }
    // hadPoints_ keeps a trail that has not yet had a point from destroying its entity at once.
    if (autodestruct && hadPoints_ && points_.empty())
        Engine::Current().Destroy(&GetEntity());
}

ck::Material* TrailRenderer::EffectiveMaterial(int slot) const {
    if (ck::Material* m = Renderer::EffectiveMaterial(slot))
        return m;
    return slot == 0 ? RenderWorld::Get().DefaultLineMaterial() : nullptr;
}

Bounds TrailRenderer::WorldBounds() const {
    if (points_.empty())
        return Renderer::WorldBounds();
    Bounds b;
    // Starts the box at a real point; growing it from a default centre could take in a place the
    // trail never visited.
    b.center = points_.front().position;
    for (const Point& p : points_)
        b.Encapsulate(p.position);
    return b;
}

void TrailRenderer::OnEnable() {
    // The base call lists the trail among the renderers. Both registrations are needed, and
    // OnDisable has to undo both.
    Renderer::OnEnable();
    RenderWorld::Get().trails.Add(this);
}

void TrailRenderer::OnDisable() {
    Renderer::OnDisable();
    RenderWorld::Get().trails.Remove(this);
}

CK_REGISTER_TYPE(TrailRenderer, "Engine.TrailRenderer") {
    type.Base<Renderer>()
        .Field("time", &TrailRenderer::time)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("widthMultiplier", &TrailRenderer::widthMultiplier)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("autodestruct", &TrailRenderer::autodestruct);
}

}  // namespace ck
