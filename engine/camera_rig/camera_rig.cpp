/*
 * Runs the camera pass in a fixed order: priority changes are noticed first, then virtual cameras
 * move, then brains choose one and show it. Brains therefore see settled stamps and this frame's
 * poses. Each pass walks copied references and looks every object up again, so one destroyed
 * partway is skipped.
 */
#include "engine/camera_rig/camera_rig.hpp"

#include <vector>

#include "engine/camera_rig/camera_brain.hpp"
#include "engine/camera_rig/virtual_camera.hpp"
#include "engine/core/time.hpp"

namespace ck {

VirtualCamera* CameraRig::Live() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras.Items()) {
        // Equal priorities go to the larger stamp: of two cameras at 10 with stamps 3 and 7, the
        // second wins.
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->ActivationStamp() > best->ActivationStamp())) {
            best = c;
        }
    }
    return best;
}

void CameraRig::OnAnimate() {
    // Copies: an update may enable or disable cameras.
    std::vector<RefBase> vcams(cameras.Items().begin(), cameras.Items().end());
    for (RefBase& r : vcams) {
        if (auto* c = static_cast<VirtualCamera*>(r.GetObject()))
            c->CheckPriority();
    }
    const float dt = Time::DeltaTime();
    for (RefBase& r : vcams) {
        // Checked again here because an earlier camera's update may have disabled this one.
        if (auto* c = static_cast<VirtualCamera*>(r.GetObject()); c && c->IsActiveAndEnabled())
            Engine::Guard(c, [&] { c->UpdateCamera(dt); });
    }
    std::vector<RefBase> list(brains.Items().begin(), brains.Items().end());
    for (RefBase& r : list) {
        auto* b = static_cast<CameraBrain*>(r.GetObject());
        if (!b || !b->IsActiveAndEnabled())
            continue;
        const float bdt = b->ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
        Engine::Guard(b, [&] { b->UpdateBrain(bdt); });
    }
}

}  // namespace ck
