#pragma once
// A ribbon left behind a moving entity. Each frame, just before drawing, the trail adds the
// entity's world position once it has moved `minVertexDistance` from the last point, and
// drops points older than `time` seconds of game time. The colour and width run from the
// start values at the newest point to the end values at the oldest.
#include <vector>

#include "engine/math/color.hpp"
#include "engine/render/renderer.hpp"

namespace ck {

class TrailRenderer final : public Renderer {
  public:
    // Seconds a point lives.
    float time = 5.0f;
    float minVertexDistance = 0.1f;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Color startColor = Color::white;
    Color endColor = Color::white;
    // While false no points are added; the ones there still age out.
    bool emitting = true;
    // Destroys the entity once the trail has had points and all of them have aged out.
    bool autodestruct = false;

    struct Point {
        Vector3 position;
        double time;  // game time when it was added
    };

    // Oldest first.
    int PositionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const;  // IndexOutOfRangeError outside 0..count-1
    std::vector<Vector3> GetPositions() const;
    const std::vector<Point>& Points() const { return points_; }
    void AddPosition(const Vector3& position);
    void Clear() { points_.clear(); }

    // At t = 0 (the newest point) the start values, at t = 1 (the oldest) the end values.
    Color ColorAt(float t) const;
    float WidthAt(float t) const;

    // Called by the render world once a frame.
    void Advance(double now);

    ck::Material* EffectiveMaterial(int slot) const override;
    Bounds WorldBounds() const override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::vector<Point> points_;
    bool hadPoints_ = false;
};

}  // namespace ck
