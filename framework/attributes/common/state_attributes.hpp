#pragma once
// State attributes: a value behind a property whose setter is the change point. Setters are
// registered operations ("SetAlive", "SetColor", ...) so scene data can wire them directly.
//
// Where a property shares its name with an engine type (Color, Transform, Rigidbody) the
// accessors are GetX / SetX.
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/color.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/events/wired_event.hpp"

namespace ck::framework {

class AliveAttribute : public BaseAttribute {
  public:
    bool alive = true;
    WiredEvent<> onChange;

    bool Alive() const { return alive; }
    // Stores a different value and announces it (for both true and false); the same value
    // changes nothing.
    void SetAlive(bool value) {
        if (value == alive)
            return;
        alive = value;
        onChange.Invoke();
    }
};

class CollectibleAttribute : public BaseAttribute {
  public:
    bool collected = false;
    // Passes this attribute's own entity.
    WiredEventEntity onCollected;

    bool Collected() const { return collected; }
    // Stores a different value; only becoming collected is announced.
    void SetCollected(bool value) {
        if (value == collected)
            return;
        collected = value;
        if (value)
            onCollected.Invoke(Ref<Entity>(&GetEntity()));
    }
};

class ColorAttribute : public BaseAttribute {
  public:
    ck::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    WiredEvent<> onChange;

    const ck::Color& GetColor() const { return color; }
    // Stores and announces a colour that differs in any channel (exact comparison).
    void SetColor(const ck::Color& value) {
        if (value == color)
            return;
        color = value;
        onChange.Invoke();
    }
};

class PlayerAttribute : public BaseAttribute {
  public:
    bool active = true;

    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }
};

class TransformableAttribute : public BaseAttribute {
  public:
    bool active = true;
    WiredEvent<> onActive;
    WiredEvent<> onInactive;

    bool Active() const { return active; }
    // Stores the value and announces it every time, also when it did not change.
    void SetActive(bool value) {
        active = value;
        if (value)
            onActive.Invoke();
        else
            onInactive.Invoke();
    }

    // The entity's transform, taken when the component is created (read-only).
    const Ref<ck::Transform>& GetTransform() const { return _transform; }

    void Awake() override { _transform = &Component::GetTransform(); }

  private:
    Ref<ck::Transform> _transform;
};

class RigidbodyAttribute : public BaseAttribute {
  public:
    bool active = true;

    bool Active() const { return active; }
    void SetActive(bool value) { active = value; }

    // The entity's rigid body, looked up when the component is created.
    const Ref<ck::Rigidbody>& GetRigidbody() const { return _rigidbody; }
    void SetRigidbody(const Ref<ck::Rigidbody>& value) { _rigidbody = value; }

    void Awake() override { _rigidbody = GetComponent<ck::Rigidbody>(); }

  private:
    Ref<ck::Rigidbody> _rigidbody;
};

}  // namespace ck::framework
