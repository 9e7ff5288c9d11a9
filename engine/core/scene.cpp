#include "engine/core/scene.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"

namespace ck {

Scene::Scene(std::string name, bool running) : name_(std::move(name)), running_(running) {}

Scene::~Scene() = default;

Entity* Scene::CreateEntity(std::string name, Transform* parent) {
    if (parent && parent->GetEntity().GetScene() != this) {
        throw ArgumentError("CreateEntity: the parent belongs to another scene");
    }
    std::unique_ptr<Entity> owned(new Entity(*this, std::move(name)));
    Entity* e = owned.get();
    // Room for the transform and the few components most entities carry, so the list is
    // allocated once.
    e->components_.reserve(4);
    Adopt(std::move(owned));
    // The flag is known before the transform attaches so that it wakes correctly.
    EntityAccess::SetActiveInHierarchy(*e, parent ? parent->GetEntity().ActiveInHierarchy() : true);
    e->Attach(MakeComponent<Transform>());
    if (parent) {
        e->transform_->parent_ = parent;
        parent->AttachChild(e->transform_);
        e->transform_->MarkDirty();
    }
    return e;
}

std::vector<Entity*> Scene::RootEntities() const {
    std::vector<Entity*> out;
    for (const auto& e : entities_) {
        if (e && !e->GetTransform().Parent())
            out.push_back(e.get());
    }
    return out;
}

std::vector<Entity*> Scene::Entities() const {
    std::vector<Entity*> out;
    out.reserve(entities_.size());
    for (const auto& e : entities_) {
        if (e)
            out.push_back(e.get());
    }
    return out;
}

int Scene::EntityCount() const {
    return static_cast<int>(std::count_if(entities_.begin(), entities_.end(),
                                          [](const auto& e) { return e != nullptr; }));
}

// A plain name matches an entity at any depth, the first in storage order. A path starts at a
// root: "A/B/C" looks for a root "A" and asks its transform for "B/C". If that fails, the search
// goes on to the next root of the same name.
Entity* Scene::Find(std::string_view nameOrPath) const {
    auto slash = nameOrPath.find('/');
    std::string_view first = nameOrPath.substr(0, slash);
    for (const auto& e : entities_) {
        if (!e || e->IsDestroyPending())
            continue;
        if (slash == std::string_view::npos) {
            if (e->GetName() == nameOrPath)
                return e.get();
        } else if (!e->GetTransform().Parent() && e->GetName() == first) {
            if (Transform* t = e->GetTransform().Find(nameOrPath.substr(slash + 1))) {
                return &t->GetEntity();
            }
        }
    }
    return nullptr;
}

void Scene::BeginBatch() {
    ++batchDepth_;
}

void Scene::EndBatch() {
    if (batchDepth_ == 0)
        return;
    if (--batchDepth_ > 0)
        return;
    // Waking may start another batch (a component that clones in OnEnable): the list is
    // taken out first, and handed back empty afterwards so its room is kept for the next.
    std::vector<Entity*> pending;
    pending.swap(pendingWake_);
    // Wake in creation order, once per entity.
    std::sort(pending.begin(), pending.end(),
              [](Entity* a, Entity* b) { return a->InstanceId() < b->InstanceId(); });
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    // Weak references: an entity destroyed by an earlier one's wake-up is passed over. A
    // clone wakes a few entities, so they sit on the stack.
    constexpr std::size_t kInline = 8;
    RefBase inlineRefs[kInline];
    std::vector<RefBase> spilled;
    RefBase* refs = inlineRefs;
    if (pending.size() > kInline) {
        spilled.reserve(pending.size());
        for (Entity* e : pending)
            spilled.emplace_back(e);
        refs = spilled.data();
    } else {
        for (std::size_t i = 0; i < pending.size(); ++i)
            inlineRefs[i].Assign(pending[i]);
    }
    const std::size_t count = pending.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto* e = static_cast<Entity*>(refs[i].GetObject());
        if (e && e->ActiveInHierarchy() && e->GetScene() && e->GetScene()->IsRunning()) {
            e->WakeComponents();
        }
    }
    if (pendingWake_.empty() && pendingWake_.capacity() < pending.capacity()) {
        pending.clear();
        pendingWake_.swap(pending);
    }
}

void Scene::Adopt(std::unique_ptr<Entity> entity) {
    entity->sceneIndex_ = static_cast<std::int32_t>(entities_.size());
    entities_.push_back(std::move(entity));
}

std::unique_ptr<Entity> Scene::Release(Entity* entity) {
    // The entity knows its slot, so tearing down a big scene stays linear.
    const std::int32_t slot = entity->sceneIndex_;
    if (slot < 0 || static_cast<std::size_t>(slot) >= entities_.size() ||
        entities_[static_cast<std::size_t>(slot)].get() != entity)
        return nullptr;
    // With the index at -1, a second Release of the same entity returns null.
    entity->sceneIndex_ = -1;
    needsCompact_ = true;
    return std::move(entities_[static_cast<std::size_t>(slot)]);
}

void Scene::Compact() {
    if (!needsCompact_)
        return;
    // Order is kept but indices shift: with [A, null, C], C moves from 2 to 1, so the stored
    // indices must be rewritten before the next Release.
    entities_.erase(std::remove(entities_.begin(), entities_.end(), nullptr), entities_.end());
    for (std::size_t i = 0; i < entities_.size(); ++i)
        entities_[i]->sceneIndex_ = static_cast<std::int32_t>(i);
    needsCompact_ = false;
}

}  // namespace ck
