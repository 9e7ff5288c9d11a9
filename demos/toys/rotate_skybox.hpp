#pragma once
// rotateSkybox: turns the sky material's "_Rotation" by `speed` × 0.1 every frame (per
// frame, not per second), on the shared material.
#include "engine/core/component.hpp"
#include "engine/render/material.hpp"

namespace ck::demos {

class rotateSkybox : public Component {
  public:
    Ref<ck::Material> mat;
    float speed = 10.0f;
    float rot = 0.0f;

    void Start() override;
    void Update() override;
};

}  // namespace ck::demos
