/*
 * SetUp builds the whole scene and stores pointers to its parts, so derived fixtures must call it
 * before they use any of them. The bicycle is put together while inactive and switched on last,
 * once its attributes point at their parts. The helpers for markers and wheels parent to the
 * bicycle and can only be used after it exists.
 */
#pragma once
// A bicycle on flat ground for the module's tests: a 150 kg frame (rider included) on two wheel
// colliders, the markers, fork, wheel views and pedals its attributes point at. Frames are one
// physics step.
#include <string>

#include "engine/math/rotation.hpp"
#include "engine/physics/wheel_collider.hpp"
#include "games/bicycle/physics/bicycle_attributes.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::bicycle::test {

class BicycleTest : public ck::test::EngineTest {
  protected:
    // Frames of exactly one physics step each.
    void Steps(int n) { Frames(n, 0.02f); }
    // The box is 1 m thick and centred at -0.5, which puts its top face at y = 0.
    Entity* Ground() {
        Entity* e = Make("Ground");
        e->GetTransform().SetPosition({0, -0.5f, 0});
        e->AddComponent<BoxCollider>()->size = {100, 1, 100};
        return e;
    }

    // These pointers are null until SetUp fills them.
    Entity* bike = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;
    Entity* frontView = nullptr;
    Entity* rearView = nullptr;
    Transform* fork = nullptr;
    Transform* com = nullptr;
    Transform* crashCom = nullptr;
    BicycleAttribute* attribute = nullptr;
    WheelsAttribute* wheels = nullptr;
    PedalsAttribute* pedals = nullptr;

    void SetUp() override {
        Ground();
        bike = Make("Bicycle");
        bike->SetActive(false);  // attributes cache their parts when activated below
        // The wheel centres share this height of 0.45, and the radius is 0.35, so the wheels start
        // with a gap of 0.1 to the ground, within the suspension's 0.2 of travel.
        bike->GetTransform().SetPosition({0, 0.45f, 0});
        auto* frame = bike->AddComponent<BoxCollider>();
        frame->size = {0.2f, 0.4f, 1.4f};
        // The frame box spans 0.15 to 0.55 in local height, or 0.6 to 1.0 in the world at the
        // start, well clear of the ground.
        frame->center = {0, 0.35f, 0};
        body = bike->AddComponent<Rigidbody>();
        body->mass = 150.0f;
        // With both wheels on one line nothing holds the bicycle up sideways, so roll about z is
        // frozen.
        body->constraints = RigidbodyConstraints::FreezeRotationZ;
        com = Marker("CenterOfMass", {0, -0.1f, 0});
        crashCom = Marker("CrashCenterOfMass", {0, 0.5f, 0.2f});
        fork = Marker("Fork", {0, 0.3f, 0.6f});
        front = Wheel("FrontWheel", 0.6f);
        rear = Wheel("RearWheel", -0.6f);
        frontView = Make("FrontView", &bike->GetTransform());
        rearView = Make("RearView", &bike->GetTransform());
        Transform* crank = Marker("Crank", {0, 0, 0});
        // The pedals are children of the crank and are carried round when it turns.
        Entity* left = Make("LeftPedal", crank);
        Entity* right = Make("RightPedal", crank);

        attribute = bike->AddComponent<BicycleAttribute>();
        attribute->bicycleRigidbody = body;
        attribute->centerOfMass = com;
        attribute->crashCenterOfMass = crashCom;
        attribute->frontSuspension = fork;
        wheels = bike->AddComponent<WheelsAttribute>();
        wheels->frontWheelCollider = front;
        wheels->rearWheelCollider = rear;
        wheels->frontWheelView = frontView;
        wheels->rearWheelView = rearView;
        pedals = bike->AddComponent<PedalsAttribute>();
        pedals->pedalsRig = crank;
        pedals->leftPedal = &left->GetTransform();
        pedals->rightPedal = &right->GetTransform();
        bike->SetActive(true);
    }

    Transform* Marker(const std::string& name, const Vector3& local) {
        Entity* e = Make(name, &bike->GetTransform());
        e->GetTransform().SetLocalPosition(local);
        return &e->GetTransform();
    }

    // The wheel is placed on the centre line at local height 0; SetUp passes 0.6 and -0.6, which
    // gives a wheelbase of 1.2.
    WheelCollider* Wheel(const std::string& name, float z) {
        Entity* e = Make(name, &bike->GetTransform());
        e->GetTransform().SetLocalPosition({0, 0, z});
        auto* w = e->AddComponent<WheelCollider>();
        w->radius = 0.35f;
        w->suspensionDistance = 0.2f;
        w->suspensionSpring = JointSpring{20000.0f, 2000.0f, 0.5f};
        w->mass = 5.0f;
        return w;
    }

    // An action or system on its own entity, its references set before it wakes.
    template <class T, class Fn>
    T* AddInactive(const std::string& name, Fn&& setup) {
        Entity* e = Make(name);
        e->SetActive(false);
        T* c = e->AddComponent<T>();
        // This must stay between AddComponent and the activation: components that read their
        // references on awake would otherwise find them unset.
        setup(*c);
        e->SetActive(true);
        return c;
    }
};

}  // namespace ck::bicycle::test
