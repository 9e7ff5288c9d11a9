#pragma once
// Two virtual cameras, the build phase's and the run's; switching swaps their priorities
// (the live one 11, the other 9) and announces which took over.
#include "engine/camera_rig/virtual_camera.hpp"
#include "engine/core/object.hpp"
#include "framework/bases/base_system.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::road_shooter {

class SwitchCameraSystem : public framework::BaseSystem {
  public:
    static constexpr int kLivePriority = 11;
    static constexpr int kIdlePriority = 9;

    Ref<VirtualCamera> mainVirtualCamera;
    Ref<VirtualCamera> carVirtualCamera;
    framework::WiredEvent<> onMainCameraSelected;
    framework::WiredEvent<> onCarCameraSelected;
    // Starts true whatever the cameras' priorities: the first switch goes to the car.
    bool mainSelected = true;

    void Init() override { _instance = this; }
    static SwitchCameraSystem* Instance() { return _instance.TryGet(); }

    static void SwitchCamera() {
        if (SwitchCameraSystem* system = _instance.TryGet())
            system->SwitchCameraPriority();
    }
    // With a camera missing nothing changes and nothing is raised.
    void SwitchCameraPriority();

    template <class C, class M>
    static void AddMainCameraSelectedListener(C* object, M method) {
        if (_instance)
            _instance->onMainCameraSelected.AddListener(object, method);
    }
    template <class C, class M>
    static void RemoveMainCameraSelectedListener(C* object, M method) {
        if (_instance)
            _instance->onMainCameraSelected.RemoveListener(object, method);
    }
    template <class C, class M>
    static void AddCarCameraSelectedListener(C* object, M method) {
        if (_instance)
            _instance->onCarCameraSelected.AddListener(object, method);
    }
    template <class C, class M>
    static void RemoveCarCameraSelectedListener(C* object, M method) {
        if (_instance)
            _instance->onCarCameraSelected.RemoveListener(object, method);
    }

  private:
    static inline Ref<SwitchCameraSystem> _instance;
};

}  // namespace ck::road_shooter
