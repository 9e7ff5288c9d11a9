#pragma once
// Planar gravity: attractors (planets) pull the attractive bodies within their radius toward
// their centre, with a force of gravity × step ÷ distance, and turn each body upright on
// them (its up axis away from the centre). The engine's own gravity is off for the bodies.
// One system applies every pull, every physics tick: attractors outer, bodies inner, in the
// order Refresh found them.
#include <vector>

#include "engine/core/transform.hpp"
#include "engine/math/color.hpp"
#include "engine/physics/rigidbody.hpp"
#include "framework/bases/base_attribute.hpp"
#include "framework/bases/base_system.hpp"

namespace ck::physics_toys {

class AttractorAttribute : public framework::BaseAttribute {
  public:
    float gravity = 1000.0f;
    // A body exactly at this distance is still pulled.
    float gravityRadius = 100.0f;
    bool attract = true;
    // The editor's radius sphere; nothing at run time.
    Color _gizmosColor = Color::red;

    ck::Transform& GetTransform() const { return *_transform; }
    void Awake() override { _transform = &Component::GetTransform(); }

  private:
    Ref<ck::Transform> _transform;
};

class AttractiveAttribute : public framework::BaseAttribute {
  public:
    bool autoRotate = true;
    bool isAttractive = true;

    ck::Rigidbody& GetRigidbody() const { return *_rigidbody; }
    ck::Transform& GetTransform() const { return *_transform; }
    // Caches the body and transform, switches the body's gravity off and, with autoRotate,
    // freezes its rotation about x and z.
    void Awake() override;

  private:
    Ref<ck::Rigidbody> _rigidbody;
    Ref<ck::Transform> _transform;
};

class PlanarGravitySystem : public framework::BaseSystem {
  public:
    void Init() override { Refresh(); }
    void Refresh();
    void Attract(AttractorAttribute& attractor, AttractiveAttribute& attractive);
    void FixedUpdate() override;

    const std::vector<Ref<AttractorAttribute>>& Attractors() const { return _attractors; }
    const std::vector<Ref<AttractiveAttribute>>& Attractives() const { return _attractives; }

  private:
    void Pull(const AttractorAttribute& attractor, const Vector3& center, float step,
              AttractiveAttribute& attractive);

    std::vector<Ref<AttractorAttribute>> _attractors;
    std::vector<Ref<AttractiveAttribute>> _attractives;
};

}  // namespace ck::physics_toys
