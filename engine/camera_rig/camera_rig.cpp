/*
 * Picks the live virtual camera and runs the rig's frame in two passes. Virtual cameras take their
 * new poses first, so the brains that follow work from this frame's poses and not the last one's.
 */
#include "engine/camera_rig/camera_rig.hpp"

#include <vector>

#include "engine/camera_rig/camera_brain.hpp"
#include "engine/camera_rig/virtual_camera.hpp"
#include "engine/core/time.hpp"
#include "engine/core/walk_copy.hpp"

namespace ck {

VirtualCamera* CameraRig::Live() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras.Items()) {
        // With priorities 10, 10 and 5 and stamps 3, 7 and 9, the second camera wins: stamps count
        // only between equals.
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->ActivationStamp() > best->ActivationStamp())) {
            best = c;
        }
    }
    return best;
}

void CameraRig::OnAnimate() {
    // Copies: an update may enable or disable cameras.
    {
        WalkCopy<RefBase> vcams(cameras.Items());
        for (RefBase& r : vcams) {
            if (auto* c = static_cast<VirtualCamera*>(r.GetObject()))
                c->CheckPriority();
        }
        const float dt = Time::DeltaTime();
        for (RefBase& r : vcams) {
            // Checked again for each camera, because an earlier update in this loop may have
            // destroyed or disabled it.
            if (auto* c = static_cast<VirtualCamera*>(r.GetObject()); c && c->IsActiveAndEnabled())
                Engine::Guard(c, [&] { c->UpdateCamera(dt); });
        }
    }
    for (RefBase& r : WalkCopy<RefBase>(brains.Items())) {
        auto* b = static_cast<CameraBrain*>(r.GetObject());
        if (!b || !b->IsActiveAndEnabled())
            continue;
        // Chosen per brain, so one can keep blending while game time stands still.
        const float bdt = b->ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
        Engine::Guard(b, [&] { b->UpdateBrain(bdt); });
    }
}

}  // namespace ck
