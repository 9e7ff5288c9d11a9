#pragma once
// A half-line from an origin along a unit direction.
#include "engine/math/types.hpp"

namespace ck {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    // The direction is normalised; a zero direction stays zero.
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(d) {
        float len = glm::length(d);
        if (len > 0.0f)
            direction = d / len;
    }
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace ck
