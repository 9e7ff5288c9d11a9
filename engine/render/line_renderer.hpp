#pragma once
// A polyline through a list of points, in world space or in the entity's local space.
#include <vector>

#include "engine/math/color.hpp"
#include "engine/render/renderer.hpp"

namespace ck {

class LineRenderer final : public Renderer {
  public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::white;
    Color endColor = Color::white;

    int PositionCount() const { return static_cast<int>(positions.size()); }
    // Grows with points at the origin or drops points from the end.
    // ArgumentOutOfRangeError for a negative count.
    void SetPositionCount(int count);
    // IndexOutOfRangeError outside 0..count-1.
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, const Vector3& position);
    void SetPositions(std::vector<Vector3> list) { positions = std::move(list); }
    // The point in world space, whichever space the line is kept in.
    Vector3 GetWorldPosition(int index) const;

    // At t = 0 the first point's values, at t = 1 the last point's.
    Color ColorAt(float t) const;
    float WidthAt(float t) const;

    ck::Material* EffectiveMaterial(int slot) const override;
    Bounds WorldBounds() const override;
};

}  // namespace ck
