#pragma once
// Contact attributes: re-announce the entity's contacts while `active`. Unlike the contact
// handlers they can be switched off and on at run time and have no one-shot filter.
#include <optional>

#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/contact_listener.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::framework {

// Collision contacts; requires a rigid body.
class CollidableAttribute : public BaseAttribute, public ContactListener {
  public:
    bool active = true;
    WiredEventCollision onCollisionEnter;
    WiredEventCollision onCollisionStay;
    WiredEventCollision onCollisionExit;

    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }

    // The record of the last reported contact; none before the first.
    const std::optional<Collision>& GetCollision() const { return _collision; }
    void SetCollision(const Collision& value) { _collision = value; }

    // The entity's rigid body, looked up when the component is created.
    const Ref<ck::Rigidbody>& GetRigidbody() const { return _rigidbody; }
    void SetRigidbody(const Ref<ck::Rigidbody>& value) { _rigidbody = value; }

    void Awake() override { _rigidbody = GetComponent<ck::Rigidbody>(); }

    // While inactive a contact is ignored entirely: the last record stays.
    void OnCollisionEnter(const Collision& collision) override {
        Report(collision, onCollisionEnter);
    }
    void OnCollisionStay(const Collision& collision) override {
        Report(collision, onCollisionStay);
    }
    void OnCollisionExit(const Collision& collision) override {
        Report(collision, onCollisionExit);
    }

  private:
    void Report(const Collision& collision, const WiredEventCollision& event) {
        if (!active)
            return;
        _collision = collision;
        event.Invoke(collision);
    }

    std::optional<Collision> _collision;
    Ref<ck::Rigidbody> _rigidbody;
};

// Trigger contacts; requires a collider.
class TriggerableAttribute : public BaseAttribute, public ContactListener {
  public:
    bool active = true;
    WiredEventCollider onTriggerEnter;
    WiredEventCollider onTriggerStay;
    WiredEventCollider onTriggerExit;

    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }

    // The other collider of the last reported trigger contact; unset before the first.
    const Ref<ck::Collider>& GetCollider() const { return _collider; }
    void SetCollider(const Ref<ck::Collider>& value) { _collider = value; }

    void OnTriggerEnter(ck::Collider& other) override { Report(other, onTriggerEnter); }
    void OnTriggerStay(ck::Collider& other) override { Report(other, onTriggerStay); }
    void OnTriggerExit(ck::Collider& other) override { Report(other, onTriggerExit); }

  private:
    void Report(ck::Collider& other, const WiredEventCollider& event) {
        if (!active)
            return;
        // Listeners get their own copy: one that sets Collider (wired to SetCollider, or a
        // nested contact) must not change what the listeners after it are told.
        const Ref<ck::Collider> reported(&other);
        _collider = reported;
        event.Invoke(reported);
    }

    Ref<ck::Collider> _collider;
};

}  // namespace ck::framework
