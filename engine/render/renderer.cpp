/*
 * Backs the material slots of a renderer and works out world bounds. The shared accessors read or
 * write a slot as it stands, while Material() and Materials() go through InstanceOf, which puts a
 * private copy in the slot and hands its ownership to the RenderWorld. Enabling and disabling add
 * the renderer to and remove it from the RenderWorld's list. Sprite and trail renderers build on
 * the base versions of EffectiveMaterial and WorldBounds, taking them as the answer for an empty
 * slot or for nothing to measure.
 */
#include "engine/render/renderer.hpp"

#include <algorithm>

#include "engine/core/entity.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_world.hpp"

namespace ck {

ck::Material* Renderer::SharedMaterial() const {
    return materials.empty() ? nullptr : materials[0].TryGet();
}

void Renderer::SetSharedMaterial(ck::Material* material) {
    // Only slot 0 changes: {A, B} set to C becomes {C, B}. Passing null leaves an empty slot
    // rather than shortening the list.
    if (materials.empty())
        materials.emplace_back();
    materials[0] = Ref<ck::Material>(material);
}

void Renderer::SetMaterial(ck::Material* material) {
    SetSharedMaterial(material);
}

// The slot is not range-checked, so callers must pass an index below materials.size(). Copies are
// tracked per renderer, not per source: with slots {A, A}, slot 0 gets one copy and slot 1, still
// holding A, gets another.
ck::Material* Renderer::InstanceOf(std::size_t slot) {
    ck::Material* current = materials[slot].TryGet();
    if (!current)
        return nullptr;
    for (const RefBase& mine : instances_) {
        if (mine.GetObject() == current)
            return current;
    }
    // The scene is the copy's owner in the RenderWorld, so the copy goes when that scene unloads;
    // the slot and instances_ merely refer to it.
    const Scene* owner = GetEntity().GetScene();
    ck::Material* copy = RenderWorld::Get().Adopt(current->MakeInstance(), owner);
    materials[slot] = Ref<ck::Material>(copy);
    // Forget copies that have died, then remember the new one.
    instances_.erase(std::remove_if(instances_.begin(), instances_.end(),
                                    [](const RefBase& r) { return !r.Alive(); }),
                     instances_.end());
    instances_.emplace_back(copy);
    return copy;
}

ck::Material* Renderer::Material() {
    return materials.empty() ? nullptr : InstanceOf(0);
}

std::vector<Ref<ck::Material>> Renderer::Materials() {
    // InstanceOf replaces elements but never resizes the list, so the index loop stays valid. The
    // result is a copy of the list, so editing it leaves the slots alone.
    for (std::size_t i = 0; i < materials.size(); ++i)
        InstanceOf(i);
    return materials;
}

ck::Material* Renderer::EffectiveMaterial(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= materials.size())
        return nullptr;
    return materials[static_cast<std::size_t>(slot)].TryGet();
}

Bounds Renderer::WorldBounds() const {
    Bounds b;
    b.center = GetTransform().Position();
    return b;
}

void Renderer::OnEnable() {
    // The list is kept sorted by instance id, so a renderer that is disabled and enabled again
    // returns to its former place.
    RenderWorld::Get().renderers.Add(this);
}

void Renderer::OnDisable() {
    RenderWorld::Get().renderers.Remove(this);
}

Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    Vector3 center = Vector3(m * Vector4(local.center, 1.0f));
    // Each world extent is the sum of the absolute contributions of the local extents.
    Vector3 e{0.0f};
    // Taking absolute values keeps extents positive under rotation and mirroring. For example, a
    // 90 degree turn about z takes extents (2, 1, 0) to (1, 2, 0).
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            e[i] += std::fabs(m[j][i]) * local.extents[j];
    }
    Bounds out;
    out.center = center;
    out.extents = e;
    return out;
}

Bounds MeshRenderer::WorldBounds() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->mesh.TryGet() : nullptr;
    // With no MeshFilter, or one whose mesh is not set, the bounds fall back to the entity's
    // position.
    if (!mesh)
        return Renderer::WorldBounds();
    return TransformBounds(mesh->GetBounds(), GetTransform().LocalToWorldMatrix());
}

CK_REGISTER_TYPE(Renderer, "Engine.Renderer") {
    type.Base<Component>()
        .Field("materials", &Renderer::materials)
        .Field("castShadows", &Renderer::castShadows)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("sortingOrder", &Renderer::sortingOrder);
}

CK_REGISTER_TYPE(MeshFilter, "Engine.MeshFilter") {
    type.Base<Component>().Field("mesh", &MeshFilter::mesh);
}

CK_REGISTER_TYPE(MeshRenderer, "Engine.MeshRenderer") {
    type.Base<Renderer>();
}

}  // namespace ck
