#pragma once
// Renderers: what an entity draws with. A renderer keeps a list of material slots.
//
// SharedMaterial()/SharedMaterials() read the list as it is: the assets may be shared with
// other renderers, and changing them changes every user. Material()/Materials() give this
// renderer its own instances: on first access each shared material in a slot is replaced
// by a copy that only this renderer uses (later calls return the same copies). Instances
// live until destroyed or until their scene unloads; a clone of the entity shares them
// until it asks for its own.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/mesh/mesh.hpp"

namespace ck {

class Material;

class Renderer : public Component {
  public:
    std::vector<Ref<ck::Material>> materials;
    bool castShadows = true;
    bool receiveShadows = true;
    // Draw order among transparent and 2D renderers; higher draws later.
    int sortingOrder = 0;

    // The first slot's material (nullptr when there is none).
    ck::Material* SharedMaterial() const;
    void SetSharedMaterial(ck::Material* material);
    const std::vector<Ref<ck::Material>>& SharedMaterials() const { return materials; }
    void SetSharedMaterials(std::vector<Ref<ck::Material>> list) { materials = std::move(list); }

    // This renderer's own instance of the first slot (nullptr when the slot is empty).
    ck::Material* Material();
    // This renderer's own instances, one per slot (empty slots stay empty).
    std::vector<Ref<ck::Material>> Materials();
    // Puts the given materials in the slots as they are; instances of this renderer stay
    // its own, other materials are copied on the next Material()/Materials().
    void SetMaterial(ck::Material* material);
    void SetMaterials(std::vector<Ref<ck::Material>> list) { materials = std::move(list); }

    // The material a slot draws with: its own or, for an empty slot, the kind's default.
    virtual ck::Material* EffectiveMaterial(int slot) const;
    // World-space bounds of what is drawn (empty at the entity's position by default).
    virtual Bounds WorldBounds() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // Only the kinds of renderer are made.
    Renderer() = default;

  private:
    ck::Material* InstanceOf(std::size_t slot);
    // The copies this renderer made; not a field, so clones make their own.
    std::vector<RefBase> instances_;
};

class MeshFilter final : public Component {
  public:
    Ref<Mesh> mesh;
};

class MeshRenderer final : public Renderer {
  public:
    // The mesh bounds of the entity's MeshFilter, through the transform.
    Bounds WorldBounds() const override;
};

// The axis-aligned box around `local` after transforming it by `m`.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

}  // namespace ck
