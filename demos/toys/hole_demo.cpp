/*
 * Turns pointer presses into holes that grow and shrink. On a press the controller casts a ray
 * from the main camera: a miss clones the `hole` template at the tapped point, while a hit on an
 * entity tagged "Attractor" sets that hole's own flag. From then on the hole resizes itself every
 * frame and clears its flag when the pointer is released.
 */
#include "demos/toys/hole_demo.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"

namespace ck::demos {

void GameController::Update() {
    if (Input::PrimaryPointerDown()) {
        Camera* camera = Camera::Main();
        if (!camera)
            throw MissingReferenceError("GameController: the scene has no main camera");
        const Vector2 pointer = Input::PrimaryPointerPosition();
        // The camera's distance to the z = 0 plane along the z axis: a camera at z = -10 gives a
        // depth of 10.
        const float depth = -camera->GetTransform().Position().z;
        currentTapPosition = camera->ScreenToWorldPoint(Vector3(pointer, depth));
        RaycastHit hit;
        if (!Physics::Raycast(camera->ScreenPointToRay(pointer), hit, Physics::kInfinity,
                              kAllLayers)) {
            Instantiate(*hole, currentTapPosition, Quaternion(1, 0, 0, 0));
        } else if (hit.entity && hit.entity->Tag() == "Attractor") {
            Log::Info(hit.entity->GetName(), hit.entity.TryGet());
            Holes* holes = hit.entity->GetComponent<Holes>();
            if (!holes)
                throw MissingReferenceError("GameController: the tapped hole has no Holes");
            holes->isTapping = true;
        }
    }
    if (Input::PrimaryPointerUp())
        isTapping = false;
}

void Holes::Update() {
    Transform& t = GetTransform();
    const float step = isTapping ? speed : -speed;
    t.SetLocalScale(t.LocalScale() + Vector3(step));
    // Tested after the step, and on x alone. With speed 0.001, a released hole at scale 0.5 lasts
    // about 500 frames.
    if (t.LocalScale().x < speed)
        Destroy(&GetEntity());
    // Cleared after the step, so the frame of the release still grows the hole.
    if (Input::PrimaryPointerUp())
        isTapping = false;
}

CK_REGISTER_TYPE(GameController, "Demos.GameController") {
    type.Base<Component>()
        .Field("hole", &GameController::hole)
        .Field("currentTapPosition", &GameController::currentTapPosition)
        .Field("isTapping", &GameController::isTapping);
}

CK_REGISTER_TYPE(Holes, "Demos.Holes") {
    type.Base<Component>()
        .Field("speed", &Holes::speed)
        .Field("isTapping", &Holes::isTapping)
        .Operation("HoleTapDown", &Holes::HoleTapDown);
}

}  // namespace ck::demos
