/*
 * Builds a block's broken version when the block wakes, or takes over the one a clone already
 * carries. Awake measures the block in world units, gets matching pieces and meshes from a static
 * cache, and assembles them as physics entities under an inactive child. Both paths end in Adopt,
 * which hands the result to the DestructibleAttribute if the entity has one. Blocks with equal
 * keys share meshes, but their piece entities are their own.
 */
#include "demos/destruction/fractured_block.hpp"

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "demos/destruction/destructible_attribute.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/physics/box_fracture.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/renderer.hpp"

namespace ck::demos {

namespace {

struct PieceSet {
    std::vector<FracturePiece> pieces;
    std::vector<Ref<Mesh>> meshes;
    // One lost mesh makes the whole set stale. An empty set also counts as not alive, which is how
    // a new cache entry gets filled.
    bool Alive() const {
        for (const Ref<Mesh>& m : meshes) {
            if (!m)
                return false;
        }
        return !meshes.empty();
    }
};

using Key = std::tuple<int, int, int, int, std::uint32_t, int, int>;

// Piece meshes by world size (in millimetres), count and seed; they belong to the engine's
// render world, so a new engine makes its own.
const PieceSet& PiecesFor(const Vector3& size, int count, std::uint32_t seed, float crack,
                          FractureStyle style) {
    static std::map<Key, PieceSet> cache;
    // Rounding lets nearly equal blocks share: widths of 1.0 and 1.0004 both give 1000, and the
    // later block uses the pieces cut for the first. Whatever changes the geometry has to be part
    // of this key.
    const Key key{static_cast<int>(std::lround(size.x * 1000)),
                  static_cast<int>(std::lround(size.y * 1000)),
                  static_cast<int>(std::lround(size.z * 1000)),
                  count,
                  seed,
                  static_cast<int>(std::lround(crack * 1000)),
                  static_cast<int>(style)};
    // A missing key inserts an empty set here. Map entries do not move when others are added, so
    // the returned reference stays valid.
    PieceSet& set = cache[key];
    if (set.Alive())
        return set;
    // Pieces and meshes are rebuilt together because Awake pairs them by index.
    set.pieces = FractureBox(size, count, seed, style);
    set.meshes.clear();
    for (const FracturePiece& p : set.pieces) {
        auto mesh = std::make_unique<Mesh>();
        mesh->SetName("Fracture piece");
        BuildFracturePieceMesh(p, *mesh, crack);
        // The render world takes ownership; the cache keeps only references, which Alive tests
        // before reuse.
        set.meshes.emplace_back(RenderWorld::Get().Adopt(std::move(mesh), nullptr));
    }
    return set;
}

std::uint32_t VariantOf(const Vector3& position, int variants) {
    // Also keeps zero or negative counts away from the modulo below.
    if (variants <= 1)
        return 0;
    // Positions are hashed in steps of a tenth of a unit, so tiny float differences rarely change
    // the variant. Negative values wrap to large unsigned ones, which is well defined. With 4
    // variants, (0.1, 0, 0) hashes to 73856093 and gives variant 1, while (0, 0.1, 0) gives
    // 19349663 and variant 3.
    const auto q = [](float v) { return static_cast<std::uint32_t>(std::lround(v * 10.0f)); };
    std::uint32_t h =
        q(position.x) * 73856093u ^ q(position.y) * 19349663u ^ q(position.z) * 83492791u;
    return h % static_cast<std::uint32_t>(variants);
}

}  // namespace

void FracturedBlock::Awake() {
    Transform& self = GetTransform();
    // The name must match the child created below, or a clone would build a second broken version.
    if (Transform* copied = self.Find("Fractured")) {
        // A clone of a block that already had its broken version.
        _fractured = &copied->GetEntity();
        Adopt();
        return;
    }
    // Without a BoxCollider the block is taken as a unit cube around its origin.
    auto* box = GetComponent<BoxCollider>();
    const Vector3 localSize = box ? box->size : Vector3(1.0f);
    const Vector3 scale = self.LossyScale();
    // A mirrored block has a negative scale, but the box to cut needs positive sides.
    const Vector3 worldSize = glm::abs(localSize * scale);
    const Vector3 boxCenter = box ? box->center : Vector3(0.0f);
    auto* ownRenderer = GetComponent<MeshRenderer>();
    ck::Material* pieceMaterial = material.TryGet();
    if (!pieceMaterial && ownRenderer)
        pieceMaterial = ownRenderer->SharedMaterial();
    auto* ownBody = GetComponent<Rigidbody>();
    const float totalMass = ownBody ? ownBody->mass : 1.0f;

    // The factor 131 keeps different seeds apart as long as there are at most 131 variants: seed 1
    // with variant 3 gives 134, and seed 2 starts at 262.
    const std::uint32_t variant = VariantOf(self.Position(), variants);
    const PieceSet& set = PiecesFor(
        worldSize, pieces, static_cast<std::uint32_t>(seed) * 131u + variant, crack, style);

    Scene& scene = *GetEntity().GetScene();
    Entity* fractured = scene.CreateEntity("Fractured", &self);
    // Switched off before any piece is added, so the pieces are assembled under an inactive
    // parent.
    fractured->SetActive(false);
    Transform& ft = fractured->GetTransform();
    // Undo the block's scale, so the pieces turn freely without shearing.
    ft.SetLocalPosition(boxCenter);
    // A scale of 2 gets 0.5 here, so piece sizes and offsets below are in world units. An axis
    // scaled to almost zero keeps 1 to avoid dividing by zero.
    ft.SetLocalScale(Vector3(std::fabs(scale.x) > 1e-6f ? 1.0f / scale.x : 1.0f,
                             std::fabs(scale.y) > 1e-6f ? 1.0f / scale.y : 1.0f,
                             std::fabs(scale.z) > 1e-6f ? 1.0f / scale.z : 1.0f));
    float totalVolume = 0.0f;
    for (const FracturePiece& p : set.pieces)
        totalVolume += p.volume;
    for (std::size_t i = 0; i < set.pieces.size(); ++i) {
        const FracturePiece& p = set.pieces[i];
        Entity* piece = scene.CreateEntity("Piece", &ft);
        piece->GetTransform().SetLocalPosition(p.center);
        piece->AddComponent<MeshFilter>()->mesh = set.meshes[i];
        auto* renderer = piece->AddComponent<MeshRenderer>();
        if (pieceMaterial)
            renderer->SetSharedMaterial(pieceMaterial);
        if (style == FractureStyle::Bricks) {
            // A brick is its own box: the corners' span, less the crack.
            Vector3 lo(1e30f), hi(-1e30f);
            for (const auto& face : p.faces) {
                for (const Vector3& v : face) {
                    lo = glm::min(lo, v);
                    hi = glm::max(hi, v);
                }
            }
            auto* collider = piece->AddComponent<BoxCollider>();
            // Size and centre shrink by the same factor, which equals scaling the corners about
            // the piece's origin. With a crack of 0.04, a side of 0.5 becomes 0.48.
            collider->size = (hi - lo) * (1.0f - crack);
            collider->center = (hi + lo) * 0.5f * (1.0f - crack);
        } else {
            auto* collider = piece->AddComponent<MeshCollider>();
            collider->sharedMesh = set.meshes[i];
            collider->convex = true;
        }
        auto* body = piece->AddComponent<Rigidbody>();
        // For a block of mass 12 and total volume 2, a piece of volume 0.5 weighs 3. If the
        // volumes sum to zero, each piece gets the full mass instead.
        body->mass = totalVolume > 0.0f ? totalMass * p.volume / totalVolume : totalMass;
        body->drag = pieceDrag;
        // The piece lies around its centre of volume, so that is its centre of mass. Said
        // outright, the hull's own estimate (a hair off in floating point) cannot put the
        // shape off the centre, which would wrap it in a compound that costs several times
        // as much in every contact of a collapse.
        if (style != FractureStyle::Bricks)
            body->SetCenterOfMass(Vector3(0.0f));
    }
    _fractured = fractured;
    Adopt();
}

void FracturedBlock::Adopt() {
    Entity* fractured = _fractured.TryGet();
    auto* ownRenderer = GetComponent<MeshRenderer>();
    auto* ownBody = GetComponent<Rigidbody>();
    // The broken version replaces any fracturePrefab already set, while the intact parts are
    // filled in only where empty, so hand-made assignments survive.
    if (auto* destructible = GetComponent<DestructibleAttribute>()) {
        destructible->fracturePrefab = fractured;
        if (destructible->meshRendererList.empty() && ownRenderer)
            destructible->meshRendererList.emplace_back(ownRenderer);
        if (!destructible->rigidbody && ownBody)
            destructible->rigidbody = ownBody;
        if (!destructible->collider)
            destructible->collider = Ref<Collider>(GetComponent<Collider>());
    }
}

// The _fractured reference is not registered as a field; Awake recovers it through the child's
// name.
CK_REGISTER_TYPE(FracturedBlock, "Casualkit.Demos.FracturedBlock") {
    type.Base<Component>()
        .Field("pieces", &FracturedBlock::pieces)
        .Field("style", &FracturedBlock::style)
        .Field("variants", &FracturedBlock::variants)
        .Field("seed", &FracturedBlock::seed)
        .Field("material", &FracturedBlock::material)
        .Field("pieceDrag", &FracturedBlock::pieceDrag)
        .Field("crack", &FracturedBlock::crack);
}

}  // namespace ck::demos
