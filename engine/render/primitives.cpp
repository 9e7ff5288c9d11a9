/*
 * Hands out the render world's built-in meshes, picks their detail level by size in pixels, and
 * builds entities that draw them.
 */
#include "engine/render/primitives.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/mesh/mesh.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/renderer.hpp"

namespace ck {

Mesh* GetPrimitiveMesh(PrimitiveType type) {
    return RenderWorld::Get().Primitive(type);
}

const Mesh& PrimitiveDetailFor(const Mesh& mesh, float pixels) {
    RenderWorld& world = RenderWorld::Get();
    const int type = world.PrimitiveTypeOf(&mesh);
    // A negative type means the mesh is not a built-in one; it is returned unchanged.
    if (type < 0 || !HasDetailLevels(static_cast<PrimitiveType>(type)))
        return mesh;
    // Not-a-number sizes (degenerate transforms) keep the full mesh.
    const int level = std::isnan(pixels) ? 0 : PrimitiveDetailLevel(pixels);
    return level == 0 ? mesh : *world.Primitive(static_cast<PrimitiveType>(type), level);
}

Entity* CreatePrimitive(PrimitiveType type) {
    Mesh* mesh = GetPrimitiveMesh(type);
    Entity* e = Engine::Current().ActiveScene().CreateEntity(PrimitiveName(type));
    e->AddComponent<MeshFilter>()->mesh = mesh;
    // The default material is shared, so changing it alters the look of other primitives made
    // here.
    e->AddComponent<MeshRenderer>()->SetSharedMaterial(RenderWorld::Get().DefaultMaterial());
    return e;
}

}  // namespace ck
