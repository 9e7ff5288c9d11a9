// Cloning entity hierarchies: Engine::Instantiate.
#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"

namespace ck {
namespace {

// A short list that lives on the stack until it outgrows `N`: a clone's bookkeeping is a
// few entries, and allocating it twice per clone showed up as a real share of the cost.
template <class T, std::size_t N>
class InlineList {
  public:
    // The first N items stay inline. The next one copies them all to the vector, which holds the
    // whole list from then on: with N = 8, the ninth push moves eight and adds one.
    void push_back(const T& v) {
        if (size_ < N) {
            inline_[size_++] = v;
            return;
        }
        if (size_ == N)
            spill_.assign(inline_, inline_ + N);
        spill_.push_back(v);
        ++size_;
    }
    // The size tells which storage is in use. A push that spills or grows the vector invalidates
    // earlier pointers.
    T* begin() { return size_ <= N ? inline_ : spill_.data(); }
    T* end() { return begin() + size_; }
    const T* begin() const { return size_ <= N ? inline_ : spill_.data(); }
    const T* end() const { return begin() + size_; }

  private:
    // The array is built in full up front, so T must be default-constructible and assignable.
    T inline_[N];
    std::vector<T> spill_;
    std::size_t size_ = 0;
};

// Original object -> its clone; small hierarchies, so a sorted list beats a map.
class CloneMap final : public RefVisitor {
  public:
    void Add(const Object* from, Object* to) { pairs_.push_back({from, to}); }
    // Lookup is a binary search, so this must run after the last Add and before the first Lookup.
    void Seal() { std::sort(pairs_.begin(), pairs_.end()); }
    Object* Lookup(const Object* from) const {
        // Pairs compare by original first; the null second half makes the search land on the
        // original's own pair.
        auto it =
            std::lower_bound(pairs_.begin(), pairs_.end(), std::make_pair(from, (Object*)nullptr));
        return (it != pairs_.end() && it->first == from) ? it->second : nullptr;
    }
    // Only references into the copied hierarchy are re-pointed. One to an object outside it has no
    // entry and stays shared with the original; null and dead ones are left alone.
    void Visit(RefBase& ref) override {
        if (Object* target = ref.GetObject()) {
            if (Object* clone = Lookup(target))
                ref.Assign(clone);
        }
    }

  private:
    InlineList<std::pair<const Object*, Object*>, 24> pairs_;
};

// The state of one cloning call, passed down through the recursion of CloneTree.
struct CloneJob {
    Scene& scene;
    CloneMap map;
    // Only the clones whose types hold references need their references re-pointed.
    InlineList<Component*, 8> withRefs;
};

// Copies an entity, its components and then its children, depth first, recording each original
// with its copy. Copied references still point at the originals on return: a field may name an
// object that is cloned later, so callers seal the map and re-point them once the whole tree
// exists.
Entity* CloneTree(const Entity& original, Transform* parent, CloneJob& job, std::string name) {
    Entity* copy = job.scene.CreateEntity(std::move(name), parent);
    copy->SetTag(original.Tag());
    copy->SetLayer(original.Layer());
    job.map.Add(&original, copy);
    const Transform& ot = original.GetTransform();
    Transform& ct = copy->GetTransform();
    ct.SetLocalPositionAndRotation(ot.LocalPosition(), ot.LocalRotation());
    ct.SetLocalScale(ot.LocalScale());
    // The transform comes with the new entity and is skipped in the component loop, so it is
    // mapped here for references to it.
    job.map.Add(&ot, &ct);
    // The active flag last among the entity's own state, before its components.
    if (!original.ActiveSelf())
        copy->SetActive(false);
    CloneAccess::Reserve(*copy, original.Components().size());
    for (const auto& c : original.Components()) {
        if (c.get() == &ot)
            continue;
        const TypeInfo* type = c->Type();
        if (!type || type->IsAbstract()) {
            throw ArgumentError(fmt::format("Cannot clone {}: its type {} is not registered",
                                            original.GetName(), c->TypeName()));
        }
        std::unique_ptr<Object> made = type->Create();
        // A component type makes components: no cast through the class tree needed.
        auto* nc =
            type->Role() == TypeRole::Component ? static_cast<Component*>(made.get()) : nullptr;
        // Thrown while `made` still owns the object, so the object is freed.
        if (!nc)
            throw InvalidCastError(type->Name() + " did not create a component");
        made.release();
        // FromObject gives the address the type's field functions work on. Fields and the enabled
        // flag are set before Attach, so the component joins its entity with its values in place.
        type->CopyFields(type->FromObject(nc), type->FromObject(c.get()));
        nc->SetEnabled(c->Enabled());
        CloneAccess::Attach(*copy, std::unique_ptr<Component>(nc));
        job.map.Add(c.get(), nc);
        if (type->HoldsRefs())
            job.withRefs.push_back(nc);
    }
    // Children keep their own names; only the root's name is chosen by the caller.
    for (Transform* child : ot.Children())
        CloneTree(child->GetEntity(), &ct, job, child->GetEntity().GetName());
    return copy;
}

}  // namespace

// Without a parent the clone goes to the active scene, otherwise to the parent's.
Entity* Engine::Instantiate(const Entity& original, Transform* parent, bool worldPositionStays) {
    Scene& scene = parent ? *parent->GetEntity().GetScene() : *active_;
    if (!scene.IsRunning())
        throw ArgumentError("Instantiate: the parent is not in a running scene");
    CloneJob job{scene, {}, {}};
    scene.BeginBatch();
    Entity* root = nullptr;
    try {
        // Built without a parent first, so that the root's local pose is also its world pose. For
        // a template at x = 2 and an unrotated, unscaled parent at x = 5, keeping the world
        // position leaves the clone at 2, and not keeping it puts it at 7.
        root = CloneTree(original, nullptr, job, original.GetName() + "(Clone)");
        job.map.Seal();
        for (Component* c : job.withRefs) {
            const TypeInfo* type = c->Type();
            type->VisitRefs(type->FromObject(c), job.map);
        }
        if (parent) {
            if (worldPositionStays) {
                // The template's pose is its world pose; keep it under the parent.
                root->GetTransform().SetParent(parent, true);
            } else {
                root->GetTransform().SetParent(parent, false);
            }
        }
    } catch (...) {
        if (root)
            DestroyNow(root);
        // The batch is closed on the failing path too, or the scene would be left inside it.
        scene.EndBatch();
        throw;
    }
    scene.EndBatch();
    return root;
}

// Unlike Instantiate, this keeps the original's name, does not ask for a running scene and creates
// the root directly under `parent`, so the copied local pose is relative to that parent from the
// start.
Entity* Engine::CloneInto(const Entity& original, Scene& scene, Transform* parent) {
    if (parent && parent->GetEntity().GetScene() != &scene)
        throw ArgumentError("CloneInto: the parent belongs to another scene");
    CloneJob job{scene, {}, {}};
    scene.BeginBatch();
    Entity* root = nullptr;
    try {
        root = CloneTree(original, parent, job, original.GetName());
        job.map.Seal();
        for (Component* c : job.withRefs) {
            const TypeInfo* type = c->Type();
            type->VisitRefs(type->FromObject(c), job.map);
        }
    } catch (...) {
        if (root)
            DestroyNow(root);
        scene.EndBatch();
        throw;
    }
    scene.EndBatch();
    return root;
}

Entity* Engine::Instantiate(const Entity& original) {
    return Instantiate(original, nullptr, false);
}

Entity* Engine::Instantiate(const Entity& original, const glm::vec3& position,
                            const glm::quat& rotation, Transform* parent) {
    Scene& scene = parent ? *parent->GetEntity().GetScene() : *active_;
    // Encloses the batch that the inner Instantiate opens and closes, so the final pose is set
    // before this outer one ends.
    scene.BeginBatch();
    Entity* root = nullptr;
    try {
        root = Instantiate(original, parent, false);
        // Sets the world pose, replacing the position and rotation copied from the template; the
        // template's local scale remains.
        root->GetTransform().SetPositionAndRotation(position, rotation);
    } catch (...) {
        scene.EndBatch();
        throw;
    }
    scene.EndBatch();
    return root;
}

}  // namespace ck
