/*
 * Keeps an entity's component list and decides when those components wake, are enabled or go
 * quiet. Adding by name or type first attaches required components, then ends in Attach, which
 * calls Awake and OnEnable at once in a running scene, or lists the entity in the scene's
 * pendingWake_ while it is batching. SetActive recomputes the effective active flag down the
 * subtree, then wakes or quiets the entities whose flag changed. Callbacks run through
 * Engine::Guard and may change the entity, so state is tested again after them.
 */
#include "engine/core/entity.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/type_registry.hpp"

namespace ck {

Entity::Entity(Scene& scene, std::string name) : name_(std::move(name)), scene_(&scene) {}

Entity::~Entity() = default;

Component* CloneAccess::Attach(Entity& e, std::unique_ptr<Component> c) {
    return e.Attach(std::move(c));
}

void CloneAccess::Reserve(Entity& e, std::size_t count) {
    e.components_.reserve(count);
}

void Entity::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        throw ArgumentOutOfRangeError(
            fmt::format("A layer must be in the range 0 to 31, not {}", layer));
    }
    layer_ = layer;
}

Component* Entity::Attach(std::unique_ptr<Component> owned) {
    Component* c = owned.get();
    c->entity_ = this;
    // typeid on the dereferenced pointer gives the concrete type, so the slot is right even though
    // the component arrives as a base pointer.
    if (c->typeSlot_ == 0)
        c->typeSlot_ = detail::ComponentTypeSlot(typeid(*c));
    components_.push_back(std::move(owned));
    Transform::BumpHierarchyVersion();
    if (!transform_) {
        if (auto* t = ComponentCast<Transform>(c))
            transform_ = t;
    }
    // In a dormant scene the component is only stored. In a running one it is registered even if
    // the entity is inactive; Awake then waits until WakeComponents runs.
    if (scene_->IsRunning()) {
        Engine::Current().RegisterComponent(*c);
        if (activeInHierarchy_ && !scene_->Batching()) {
            // Set before the call, so an Awake that toggles the entity's activity cannot make
            // WakeComponents run Awake again.
            c->awoken_ = true;
            Engine::Guard(c, [&] { c->Awake(); });
            // Awake may have disabled the component, deactivated the entity or already led to
            // OnEnable through WakeComponents. The callbacksEnabled_ test prevents a second
            // OnEnable.
            if (c->enabled_ && !c->callbacksEnabled_ && !c->IsDestroyPending() && c->entity_ &&
                activeInHierarchy_) {
                c->SetCallbacksEnabled(true);
                Engine::Guard(c, [&] { c->OnEnable(); });
                Engine::Current().QueueStart(*c);
            }
        } else if (scene_->Batching()) {
            // Components of one entity arrive together: list the entity once for them.
            auto& pending = scene_->pendingWake_;
            // Only the last entry is compared: attaching to e1, e1, e2, e1 lists e1, e2, e1.
            if (pending.empty() || pending.back() != this)
                pending.push_back(this);
        }
    }
    return c;
}

void Entity::AddRequiredFor(std::type_index type) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    // Walks up the base types too, so a requirement declared on a base also holds for types
    // derived from it.
    for (const TypeInfo* t = info; t; t = t->Base()) {
        for (std::type_index req : t->Requires()) {
            const TypeInfo* reqType = TypeRegistry::Instance().Find(req);
            if (!reqType)
                continue;
            // A derived component satisfies a requirement for its base. The list is searched
            // afresh for each requirement because an earlier AddComponent may have brought this
            // one in.
            bool present = std::any_of(components_.begin(), components_.end(), [&](const auto& c) {
                return c->Type() && c->Type()->IsA(reqType);
            });
            if (present)
                continue;
            // Logged rather than thrown: the component that asked is still added without it.
            if (reqType->IsAbstract()) {
                Log::Error(fmt::format("{} requires a {}, which cannot be added by itself",
                                       info->Name(), reqType->Name()),
                           this);
                continue;
            }
            AddComponent(*reqType);
        }
    }
}

Component* Entity::AddComponent(const TypeInfo& type) {
    if (type.Role() != TypeRole::Component || type.IsAbstract()) {
        throw ArgumentError(
            fmt::format("{} is not a component type that can be added", type.Name()));
    }
    if (type.CppType() == typeid(Transform)) {
        throw ArgumentError("An entity has exactly one Transform; it cannot be added");
    }
    // Requirements go in before the object is created, so they precede it in the list and are
    // there when its Awake runs. They stay if creation then fails.
    AddRequiredFor(type.CppType());
    std::unique_ptr<Object> object = type.Create();
    // Ownership is released only when the cast check succeeds; otherwise the unique_ptr still
    // frees the object when the error is thrown.
    auto* raw = static_cast<Component*>(type.FromObject(object.get()) ? object.release() : nullptr);
    if (!raw)
        throw InvalidCastError(type.Name() + " did not create a component");
    return Attach(std::unique_ptr<Component>(raw));
}

Component* Entity::AddComponent(std::string_view typeName) {
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type)
        throw ArgumentError(fmt::format("unknown component type {}", typeName));
    return AddComponent(*type);
}

// Returns the first match in attach order, derived types included. An unknown name gives null
// here, whereas AddComponent throws.
Component* Entity::GetComponent(std::string_view typeName) const {
    const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
    if (!type)
        return nullptr;
    for (const auto& c : components_) {
        if (c->Type() && c->Type()->IsA(type) && !c->IsDestroyPending())
            return c.get();
    }
    return nullptr;
}

int Entity::ComponentIndex(const Component* component) const {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (components_[i].get() == component)
            return static_cast<int>(i);
    }
    return -1;
}

void Entity::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    // Under an inactive parent only activeSelf_ changes: the effective flag is false before and
    // after, so no callbacks run.
    Transform* parent = transform_->Parent();
    UpdateActiveInHierarchy(parent ? parent->GetEntity().ActiveInHierarchy() : true);
}

namespace {
void CollectChanges(Entity& e, bool parentActive, std::vector<Entity*>& changed);
}

void Entity::UpdateActiveInHierarchy(bool parentActive) {
    // Flags first, for the whole subtree, so callbacks see a consistent hierarchy.
    std::vector<Entity*> changed;
    CollectChanges(*this, parentActive, changed);
    if (!scene_->IsRunning())
        return;
    for (Entity* e : changed) {
        RefBase alive(e);
        if (!alive.Alive())
            continue;
        // Reads the flag as it is now, not as collected, since a callback on an earlier entity may
        // have flipped it back.
        if (e->activeInHierarchy_) {
            if (e->scene_->Batching()) {
                e->scene_->pendingWake_.push_back(e);
            } else {
                e->WakeComponents();
            }
        } else {
            // Indexed, because a callback may add components and reallocate the vector, which
            // would invalidate iterators.
            for (std::size_t i = 0; i < e->components_.size(); ++i) {
                Component* c = e->components_[i].get();
                // Routines and invokes are dropped even for a component that was not enabled; only
                // OnDisable depends on callbacksEnabled_.
                if (Engine::HasCurrent())
                    Engine::Current().Routines().StopAll(*c);
                c->ClearInvokes();
                if (c->callbacksEnabled_) {
                    c->SetCallbacksEnabled(false);
                    Engine::Guard(c, [&] { c->OnDisable(); });
                }
                if (!alive.Alive())
                    break;
            }
        }
    }
}

namespace {
void CollectChanges(Entity& e, bool parentActive, std::vector<Entity*>& changed) {
    bool now = parentActive && e.ActiveSelf();
    // An unchanged flag ends the descent, since children depend on it only through this value.
    // Changed entities are listed parent before child, which is also the callback order.
    if (now == e.ActiveInHierarchy())
        return;
    EntityAccess::SetActiveInHierarchy(e, now);
    changed.push_back(&e);
    for (Transform* child : e.GetTransform().Children()) {
        CollectChanges(child->GetEntity(), now, changed);
    }
}
}  // namespace

void Entity::WakeComponents() {
    RefBase self(this);
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Tested on each pass, since the previous component's OnEnable may have destroyed or
        // deactivated this entity.
        if (!self.Alive() || !activeInHierarchy_)
            return;
        Component* c = components_[i].get();
        if (c->IsDestroyPending())
            continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            Engine::Guard(c, [&] { c->Awake(); });
            if (!self.Alive() || !activeInHierarchy_)
                return;
        }
        if (c->enabled_ && !c->callbacksEnabled_) {
            c->SetCallbacksEnabled(true);
            Engine::Guard(c, [&] { c->OnEnable(); });
            // A component that has already started is not queued again when it is re-enabled.
            if (!c->started_)
                Engine::Current().QueueStart(*c);
        }
    }
}

void Entity::RemoveComponent(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const auto& c) { return c.get() == component; });
    if (it == components_.end())
        return;
    // Taken out of the list before it is destroyed, so a lookup made during its destructor no
    // longer finds it.
    std::unique_ptr<Component> owned = std::move(*it);
    components_.erase(it);
    Transform::BumpHierarchyVersion();
    owned.reset();
}

void Entity::MoveToScene(Scene& scene) {
    if (scene_ == &scene)
        return;
    // Ownership passes through this local between the two scenes. Children are moved one by one
    // afterwards, and a child already in the target scene returns early, leaving its own subtree
    // unvisited.
    std::unique_ptr<Entity> owned = scene_->Release(this);
    scene_ = &scene;
    scene.Adopt(std::move(owned));
    for (Transform* child : transform_->Children())
        child->GetEntity().MoveToScene(scene);
}

}  // namespace ck
