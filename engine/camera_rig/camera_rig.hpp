#pragma once
// The virtual-camera rig, one per engine: the enabled virtual cameras and brains. Each
// frame after the late ticks and the animation pass it updates every virtual camera, then
// every brain.
#include <cstdint>

#include "engine/core/engine.hpp"
#include "engine/core/engine_module.hpp"
#include "engine/render/render_world.hpp"

namespace ck {

class VirtualCamera;
class CameraBrain;

class CameraRig final : public EngineModule {
  public:
    static CameraRig& Get() { return Engine::Current().GetModule<CameraRig>(); }

    // After animation modules (order 0) in the same phase.
    int Order() const override { return 100; }
    void OnAnimate() override;

    ComponentList<VirtualCamera> cameras;
    ComponentList<CameraBrain> brains;

    // The live virtual camera: highest priority, then most recent stamp; nullptr when
    // none is enabled.
    VirtualCamera* Live() const;
    std::uint64_t NextStamp() { return ++stamp_; }

  private:
    std::uint64_t stamp_ = 0;
};

}  // namespace ck
