/*
 * Each part here works on its own, driven by the physics step or the frame. The walker rests on
 * one counter: FixedUpdate raises it, a contact under the feet sets it back to 0, and both walking
 * and jumping ask Grounded() before they touch the velocity. The plane keeper corrects position
 * and velocity separately. The spawner keeps its clones in a queue in order of birth, so trimming
 * from the front removes the oldest.
 */
#include "games/physics_toys/scene/planet_pieces.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/input/input.hpp"
#include "engine/math/random.hpp"
#include "engine/math/rotation.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/event_system.hpp"

namespace ck::physics_toys {

void PlanetWalker::Awake() {
    _body = GetComponent<Rigidbody>();
}

void PlanetWalker::FixedUpdate() {
    // Counted before the check, so after the last ground contact the walker stays grounded for
    // three more steps (1, 2, 3) and loses it on the fourth; short gaps between contacts do not
    // stop it.
    ++_stepsSinceGround;
    Rigidbody* body = _body.TryGet();
    if (!body || !Grounded())
        return;
    const Vector3 right = GetTransform().Right();
    Vector3 v = body->Velocity();
    const float along = glm::dot(v, right);
    // Only the part along the right axis changes, so falling and jumping speed stay as they are.
    // From rest with speed 2.5, grip 8 and a step of 0.02 s, the factor is 0.16 and 0.4 is added.
    // The cap at 1 keeps a long step from overshooting.
    v += right * (speed - along) * std::min(1.0f, grip * Time::DeltaTime());
    body->SetVelocity(v);
}

void PlanetWalker::OnCollisionStay(const Collision& collision) {
    // Ground is what lies below the feet: a contact whose normal points up the body.
    for (const ContactPoint& p : collision.contacts) {
        // With unit vectors 0.5 is the cosine of 60 degrees: steeper contacts, such as walls, do
        // not count as ground.
        if (glm::dot(p.normal, GetTransform().Up()) > 0.5f) {
            _stepsSinceGround = 0;
            return;
        }
    }
}

void PlanetWalker::Jump() {
    Rigidbody* body = _body.TryGet();
    if (!body || !Grounded())
        return;
    body->SetVelocity(body->Velocity() + GetTransform().Up() * jumpSpeed);
    // Far past the limit of 3, so a second Jump does nothing until a contact sets the counter
    // back.
    _stepsSinceGround = 1000;
    onJump.Invoke();
}

void StayOnPlane::FixedUpdate() {
    Rigidbody* body = _body.TryGet();
    if (!body)
        return;
    Vector3 v = body->Velocity();
    Transform& t = GetTransform();
    const Vector3 p = t.Position();
    // Drift up to 0.05 is left alone, so the body is not moved by hand every step; the z velocity
    // below is cleared at any size.
    if (std::abs(p.z) > 0.05f)
        t.SetPosition({p.x, p.y, 0.0f});
    if (v.z != 0.0f) {
        v.z = 0.0f;
        body->SetVelocity(v);
    }
}

int TapSpawner::Alive() const {
    int n = 0;
    for (const Ref<Entity>& e : _spawned)
        n += e ? 1 : 0;
    return n;
}

void TapSpawner::Update() {
    if (!Input::PrimaryPointerDown())
        return;
    const Vector2 pointer = Input::PrimaryPointerPosition();
    if (EventSystem::Get().Raycast(pointer).isUi)
        return;
    Camera* camera = Camera::Main();
    if (!camera)
        return;
    // The depth handed over is the camera's distance to the plane z 0: a camera at z -10 gives 10.
    const Vector3 at =
        camera->ScreenToWorldPoint(Vector3(pointer, -camera->GetTransform().Position().z));
    Entity* clone = Instantiate(*prefab, Vector3(at.x, at.y, 0.0f),
                                AngleAxis(Random::Range(0.0f, 360.0f), Vector3(0, 0, 1)));
    _spawned.emplace_back(clone);
    // Clones destroyed elsewhere still hold a place in the queue and count here; they are dropped
    // without a Destroy.
    while (static_cast<int>(_spawned.size()) > maxAlive) {
        if (_spawned.front())
            Destroy(_spawned.front());
        _spawned.pop_front();
    }
    onSpawn.Invoke(Ref<Entity>(clone));
}

CK_REGISTER_TYPE(PlanetWalker, "Casualkit.PhysicsToys.PlanetWalker") {
    type.Base<Component>()
        .Field("speed", &PlanetWalker::speed)
        .Field("jumpSpeed", &PlanetWalker::jumpSpeed)
        .Field("grip", &PlanetWalker::grip)
        .Field("onJump", &PlanetWalker::onJump)
        .Operation("Jump", &PlanetWalker::Jump);
}

CK_REGISTER_TYPE(StayOnPlane, "Casualkit.PhysicsToys.StayOnPlane") {
    type.Base<Component>();
}

CK_REGISTER_TYPE(TapSpawner, "Casualkit.PhysicsToys.TapSpawner") {
    type.Base<Component>()
        .Field("prefab", &TapSpawner::prefab)
        .Field("maxAlive", &TapSpawner::maxAlive)
        .Field("onSpawn", &TapSpawner::onSpawn);
}

}  // namespace ck::physics_toys
