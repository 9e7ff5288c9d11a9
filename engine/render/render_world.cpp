/*
 * Holds the per-engine state that rendering reads and runs its frame steps. OnRender advances the
 * enabled particle systems and trails, then OnFrameEnd frees the adopted assets that were
 * destroyed since the last one. Adopted assets sit in owned_, and doomed_ lists those waiting to
 * be freed; the two must be kept in step, because doomed_ holds bare pointers. Primitive meshes
 * and default materials are built on first request and kept until the engine's render world goes.
 */
#include "engine/render/render_world.hpp"

#include <algorithm>
#include <string>

#include "engine/core/errors.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/core/walk_copy.hpp"
#include "engine/mesh/mesh.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/rect.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/trail_renderer.hpp"

namespace ck {

// The same defaults that Screen reports when there is no current engine.
RenderWorld::RenderWorld()
    : screenWidth(Screen::kDefaultWidth),
      screenHeight(Screen::kDefaultHeight),
      screenDpi(Screen::kDefaultDpi) {}

// Defined here because the header only forward-declares Material, and unique_ptr needs the full
// type to delete it.
RenderWorld::~RenderWorld() = default;

void RenderWorld::OnRender() {
    // Walk copies: a stop action may disable or destroy what it belongs to.
    for (RefBase& r : WalkCopy<RefBase>(particleSystems.Items())) {
        auto* ps = static_cast<ParticleSystem*>(r.GetObject());
        // An earlier system in this walk may have destroyed or disabled this one, so the check is
        // made at its turn and not when the copy is taken.
        if (!ps || !ps->IsActiveAndEnabled())
            continue;
        float dt = ps->main.useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
        Engine::Guard(ps, [&] { ps->Advance(dt * ps->main.simulationSpeed); });
    }
    // Trails take the absolute time, read once so that all of them advance to the same moment;
    // particle systems take a step scaled by their own speed.
    const double now = Time::TimeSinceStart();
    for (RefBase& r : WalkCopy<RefBase>(trails.Items())) {
        auto* trail = static_cast<TrailRenderer*>(r.GetObject());
        if (trail && trail->IsActiveAndEnabled())
            Engine::Guard(trail, [&] { trail->Advance(now); });
    }
}

void RenderWorld::OnObjectDestroyed(Object& object) {
    // Freed at the end of the frame: the engine still marks the object after this call.
    if (owned_.count(&object))
        doomed_.push_back(&object);
}

void RenderWorld::OnFrameEnd() {
    // Swapped with a list kept for the purpose, so neither loses its storage.
    thread_local std::vector<const Object*> doomed;
    // After the swap doomed_ is empty, so anything added to it while the assets below are being
    // freed waits for the next frame end and does not disturb this loop. Erasing by key makes a
    // pointer listed twice harmless.
    doomed.swap(doomed_);
    for (const Object* d : doomed)
        owned_.erase(d);
    doomed.clear();
}

void RenderWorld::OnSceneUnloading(Scene& scene) {
    // This must come before owned_ is pruned, since the owner is looked up there. In the other
    // order the lookup would fail and leave dangling pointers in doomed_, and a later asset
    // adopted at the same address would be freed by mistake.
    std::erase_if(doomed_, [&](const Object* d) {
        auto it = owned_.find(d);
        return it != owned_.end() && it->second.owner == &scene;
    });
    std::erase_if(owned_, [&](const auto& entry) { return entry.second.owner == &scene; });
}

Mesh* RenderWorld::Primitive(PrimitiveType type, int level) {
    auto index = static_cast<int>(type);
    if (index < 0 || index >= kPrimitiveTypeCount)
        throw ArgumentOutOfRangeError("Unknown primitive type " + std::to_string(index));
    // Level 0 is accepted for every type; higher levels only for types that have them.
    if (level < 0 || level >= kPrimitiveDetailLevels || (level > 0 && !HasDetailLevels(type)))
        throw ArgumentOutOfRangeError("Unknown level of detail " + std::to_string(level));
    auto& slot = primitives_[index][level];
    if (!slot)
        slot = BuildPrimitiveMesh(type, level);
    return slot.get();
}

// Only level 0 is compared, so a shared coarser mesh is answered by its own BuiltInShape(). A null
// mesh gives -1.
int RenderWorld::PrimitiveTypeOf(const Mesh* mesh) const {
    for (int i = 0; i < kPrimitiveTypeCount; ++i) {
        if (mesh && primitives_[i][0].get() == mesh)
            return i;
    }
    // Scene files name built-in shapes through meshes of their own.
    return mesh ? mesh->BuiltInShape() : -1;
}

// Fills the slot on the first call only; later calls return the same material, with any changes
// made to it since.
Material* RenderWorld::MakeDefault(std::unique_ptr<Material>& slot, const char* name,
                                   const char* shader) {
    if (!slot) {
        slot = std::make_unique<Material>(shader);
        slot->SetName(name);
    }
    return slot.get();
}

Material* RenderWorld::DefaultMaterial() {
    return MakeDefault(defaultMaterial_, "Default-Material", "Lit");
}
Material* RenderWorld::DefaultSpriteMaterial() {
    return MakeDefault(defaultSpriteMaterial_, "Sprites-Default", "Sprite");
}
Material* RenderWorld::DefaultParticleMaterial() {
    return MakeDefault(defaultParticleMaterial_, "Default-Particle", "Particles");
}
Material* RenderWorld::DefaultLineMaterial() {
    return MakeDefault(defaultLineMaterial_, "Default-Line", "Line");
}

CK_REGISTER_RECORD(Rect, "Engine.Rect") {
    type.Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height);
}

}  // namespace ck
