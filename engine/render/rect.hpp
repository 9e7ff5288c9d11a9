#pragma once
// An axis-aligned 2D rectangle: a position (its minimum corner) and a size. Cameras use it for
// their normalized viewport, the UI for element rectangles.
#include "engine/math/types.hpp"

namespace ck {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Rect() = default;
    Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    Vector2 Position() const { return {x, y}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }

    // Edges included, so a point on the border of two touching rectangles is in both.
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    bool Overlaps(const Rect& o) const {
        return o.x < x + width && o.x + o.width > x && o.y < y + height && o.y + o.height > y;
    }
    // Where p lies inside the rectangle, 0..1 on each axis (not clamped).
    Vector2 NormalizedPoint(const Vector2& p) const {
        return {width != 0.0f ? (p.x - x) / width : 0.0f,
                height != 0.0f ? (p.y - y) / height : 0.0f};
    }

    bool operator==(const Rect&) const = default;
};

}  // namespace ck
