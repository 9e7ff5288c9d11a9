/*
 * Spawns coloured copies of a prefab at random points inside a box, in a 2D and a 3D form, and
 * removes entities after a delay. Start reads the collider's size and the entity's position once,
 * then launches a routine that places a clone, colours it and its trail, and waits. Moving or
 * resizing the area later therefore does not shift where clones appear. A missing component ends
 * in a MissingReferenceError that names what was absent.
 */
#include "demos/spawn_area/spawn_area_demo.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/trail_renderer.hpp"

namespace ck::demos {
namespace {

// Turns a missing component into an error at the point of use, so callers can work with the
// reference without a null check.
template <class C>
C& Required(Entity& entity, const char* what) {
    C* c = entity.GetComponent<C>();
    if (!c)
        throw MissingReferenceError(what);
    return *c;
}

void ColourTrail(TrailRenderer& trail, const Color& start, const Color& end) {
    trail.startColor = start;
    trail.endColor = end;
}

}  // namespace

// --- 2D ---

void SpawnArea2D::Start() {
    // This is the collider's own size; the entity's scale is not applied to it.
    _spawnArea = Required<BoxCollider2D>(GetEntity(), "SpawnArea2D: no BoxCollider2D").size;
    const Vector3 at = GetTransform().Position();
    _currentTransformPosition = Vector2(at.x, at.y);
    StartRoutine(Spawning());
}

Routine SpawnArea2D::Spawning() {
    // The flag is read at the start and after each wait. Once it is found false the routine ends,
    // and setting it again does not restart it, because only Start launches the routine.
    while (active) {
        // Halving a draw from the full size gives an offset of up to half the box: at position 10
        // with size 4, x falls between 8 and 12.
        const float x =
            _currentTransformPosition.x + 0.5f * Random::Range(-_spawnArea.x, _spawnArea.x);
        const float y =
            _currentTransformPosition.y + 0.5f * Random::Range(-_spawnArea.y, _spawnArea.y);
        // Clones are placed at z = 0 whatever the area's own depth, and become its children.
        Entity* clone = Instantiate(*prefabToSpawn, Vector3(x, y, 0.0f), Quaternion(1, 0, 0, 0),
                                    &GetTransform());
        Required<SpriteRenderer>(*clone, "SpawnArea2D: the clone has no SpriteRenderer").color =
            color;
        ColourTrail(Required<TrailRenderer>(*clone, "SpawnArea2D: the clone has no TrailRenderer"),
                    color, trailColor);
        co_await WaitForSeconds{spawnInterval};
    }
}

// --- 3D ---

void SpawnArea3D::Start() {
    _spawnArea = Required<BoxCollider>(GetEntity(), "SpawnArea3D: no BoxCollider").size;
    _currentTransformPosition = GetTransform().Position();
    StartRoutine(Spawning());
}

Routine SpawnArea3D::Spawning() {
    while (active) {
        Vector3 p;
        p.x = _currentTransformPosition.x + 0.5f * Random::Range(-_spawnArea.x, _spawnArea.x);
        p.y = _currentTransformPosition.y + 0.5f * Random::Range(-_spawnArea.y, _spawnArea.y);
        p.z = _currentTransformPosition.z + 0.5f * Random::Range(-_spawnArea.z, _spawnArea.z);
        Entity* clone = Instantiate(*prefabToSpawn, p, Quaternion(1, 0, 0, 0), &GetTransform());
        auto& renderer =
            Required<MeshRenderer>(*clone, "SpawnArea3D: the clone has no MeshRenderer");
        // The first slot must hold a material, as that is the one coloured. The edited list is
        // handed back whole, so the other slots keep theirs.
        std::vector<Ref<Material>> materials = renderer.Materials();
        if (materials.empty() || !materials[0])
            throw MissingReferenceError("SpawnArea3D: the clone's renderer has no material");
        materials[0]->SetMainColor(color);
        renderer.SetMaterials(std::move(materials));
        // Here the trail sits on a child found by name, whereas the 2D clone carries it on its own
        // entity.
        Transform* trail = clone->GetTransform().Find("Trail");
        if (!trail)
            throw MissingReferenceError("SpawnArea3D: the clone has no child named Trail");
        ColourTrail(Required<TrailRenderer>(trail->GetEntity(),
                                            "SpawnArea3D: the Trail child has no TrailRenderer"),
                    color, trailColor);
        co_await WaitForSeconds{spawnInterval};
    }
}

// --- Self destruction ---

void TimedSelfDestruct::Start() {
    // Zero or a negative time means no timer is set, and the entity stays until something else
    // removes it.
    if (timeToDestruction > 0.0f)
        Invoke("SelfDestroy", timeToDestruction);
}

void TimedSelfDestruct::SelfDestroy() {
    // Destroys the whole entity, not just this component.
    Destroy(&GetEntity());
}

CK_REGISTER_TYPE(SpawnArea2D, "Demos.SpawnArea2D") {
    type.Base<Component>()
        .Field("prefabToSpawn", &SpawnArea2D::prefabToSpawn)
        .Field("spawnInterval", &SpawnArea2D::spawnInterval)
        .Field("active", &SpawnArea2D::active)
        .Field("color", &SpawnArea2D::color)
        .Field("trailColor", &SpawnArea2D::trailColor);
}

CK_REGISTER_TYPE(SpawnArea3D, "Demos.SpawnArea3D") {
    type.Base<Component>()
        .Field("prefabToSpawn", &SpawnArea3D::prefabToSpawn)
        .Field("spawnInterval", &SpawnArea3D::spawnInterval)
        .Field("active", &SpawnArea3D::active)
        .Field("color", &SpawnArea3D::color)
        .Field("trailColor", &SpawnArea3D::trailColor);
}

// SelfDestroy is registered under the same name that Start passes to Invoke; rename both together.
CK_REGISTER_TYPE(TimedSelfDestruct, "Demos.TimedSelfDestruct") {
    type.Base<Component>()
        .Field("timeToDestruction", &TimedSelfDestruct::timeToDestruction)
        .Operation("SelfDestroy", &TimedSelfDestruct::SelfDestroy);
}

}  // namespace ck::demos
