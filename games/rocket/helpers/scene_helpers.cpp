/*
 * Connects the drawing, the flying rocket and the camera through four small components that do not
 * call each other. One passes the pad's list to the bridge when its action runs. The exhaust and
 * the camera look up their target again on every LateUpdate, so they cope with a rocket that
 * changes or disappears. A burnt segment is set moving once in Start and then left to physics and
 * its lifetime.
 */
#include "games/rocket/helpers/scene_helpers.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/particle_system.hpp"

namespace ck::rocket::helpers {

void WrapDrawnSegments::Action() {
    bridge->Wrap(drawPadAttribute->DrawnSegments());
}

void ExhaustFollower::LateUpdate() {
    // The count is tested last and guards the front() call below, which needs a non-empty list.
    const bool burning =
        flight && flight->CanMove() && rocket && rocket->GetDataModel().Count() > 0;
    Entity* bottom = nullptr;
    if (burning) {
        const auto& first = rocket->GetDataModel().Segments().front();
        // If the clone is gone, bottom stays null and the children are hidden just as when nothing
        // burns.
        bottom = first.instance.TryGet();
    }
    // The children show and hide; this component keeps running on the holder.
    for (Transform* child : GetTransform().Children()) {
        // SetActive is called only on a change of state, not on every frame.
        if (child->GetEntity().ActiveSelf() != (bottom != nullptr))
            child->GetEntity().SetActive(bottom != nullptr);
    }
    if (bottom) {
        const Transform& t = bottom->GetTransform();
        // Moves down the segment's own axis, so the flame stays behind a tilted rocket. An upright
        // segment at height 3 with offset 0.5 puts it at 2.5.
        GetTransform().SetPositionAndRotation(t.Position() - t.Up() * offset, t.Rotation());
    }
}

void BurntSegment::Start() {
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        // One draw decides both the sideways push and the spin around z: with the defaults, side
        // -1 gives velocity x -2 and z spin -6.
        const float side = Random::Range(0, 2) == 0 ? -1.0f : 1.0f;
        body->SetVelocity(Vector3(side * push, -0.5f, Random::Range(-0.5f, 0.5f)));
        body->SetAngularVelocity(
            Vector3(Random::Range(-spin, spin), Random::Range(-spin, spin), side * spin));
    }
    // Runs without a body as well, so the segment disappears after its lifetime in any case.
    Destroy(&GetEntity(), lifetime);
}

void RocketCamera::Start() {
    _rest = GetTransform().Position();
}

void RocketCamera::LateUpdate() {
    // Without a current rocket the target is the rest height, so the camera glides back. With rest
    // 5 and lead 3, a rocket at 7 leaves the target at 5 and one at 12 raises it to 9.
    float wanted = _rest.y;
    if (factory) {
        const Ref<Entity>& current = factory->GetCurrentRocket();
        if (current)
            wanted = std::max(_rest.y, current->GetTransform().Position().y - lead);
    }
    Vector3 p = GetTransform().Position();
    // The exponential makes the smoothing independent of frame rate: two half-length frames close
    // the same share of the gap as one full frame. A delta of 0 gives k = 0 and no movement.
    const float k = 1.0f - std::exp(-smoothing * Time::DeltaTime());
    p.y += (wanted - p.y) * k;
    GetTransform().SetPosition(p);
}

CK_REGISTER_TYPE(WrapDrawnSegments, "Casualkit.Rocket.WrapDrawnSegments") {
    type.Base<framework::BaseAction<>>()
        .Field("drawPadAttribute", &WrapDrawnSegments::drawPadAttribute)
        .Field("bridge", &WrapDrawnSegments::bridge);
}

CK_REGISTER_TYPE(ExhaustFollower, "Casualkit.Rocket.ExhaustFollower") {
    type.Base<Component>()
        .Field("rocket", &ExhaustFollower::rocket)
        .Field("flight", &ExhaustFollower::flight)
        .Field("offset", &ExhaustFollower::offset);
}

CK_REGISTER_TYPE(BurntSegment, "Casualkit.Rocket.BurntSegment") {
    type.Base<Component>()
        .Field("push", &BurntSegment::push)
        .Field("spin", &BurntSegment::spin)
        .Field("lifetime", &BurntSegment::lifetime);
}

CK_REGISTER_TYPE(RocketCamera, "Casualkit.Rocket.RocketCamera") {
    type.Base<Component>()
        .Field("factory", &RocketCamera::factory)
        .Field("lead", &RocketCamera::lead)
        .Field("smoothing", &RocketCamera::smoothing);
}

}  // namespace ck::rocket::helpers
