#pragma once
// Entities: a named, tagged, layered scene object with a transform and components.
// Scenes own entities; code holds Ref<Entity>.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/transform.hpp"

namespace ck {

class Scene;
class TypeInfo;
class Entity;

// Lets the activity walk set the cached flag without making it public.
struct EntityAccess {
    static void SetActiveInHierarchy(Entity& e, bool active);
};
// Lets cloning attach exact copies without adding required companions again.
struct CloneAccess {
    static Component* Attach(Entity& e, std::unique_ptr<Component> c);
    // Room for `count` components, so a clone's list grows once.
    static void Reserve(Entity& e, std::size_t count);
};

class Entity final : public Object {
  public:
    ~Entity() override;

    std::string_view Name() const override { return name_; }
    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);  // ArgumentOutOfRangeError outside 0..31

    // Own flag, and whether it and every ancestor are active.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() { return *transform_; }
    const Transform& GetTransform() const { return *transform_; }
    Scene* GetScene() const { return scene_; }

    // Adds a component (and first the companions its type requires). On an active
    // entity in a running scene it wakes at once (Awake, then OnEnable).
    template <class T>
    T* AddComponent() {
        AddRequiredFor(typeid(T));
        return static_cast<T*>(Attach(MakeComponent<T>()));
    }
    // Adds a registered component type; ArgumentError for unknown or abstract types.
    Component* AddComponent(const TypeInfo& type);
    Component* AddComponent(std::string_view typeName);

    // First component that is a T (or a subclass), in attachment order.
    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_same_v<T, Transform>) {
            return transform_;  // always the first
        } else {
            for (const auto& c : components_) {
                if (auto* t = ComponentCast<T>(c.get()))
                    return t;
            }
            return nullptr;
        }
    }
    template <class T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = ComponentCast<T>(c.get()))
                out.push_back(t);
        }
        return out;
    }
    // Searches this entity, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Searches this entity, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;
    // By registered type name (qualified or unique short name), subclasses included.
    Component* GetComponent(std::string_view typeName) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    int ComponentIndex(const Component* component) const;

  private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend class Transform;
    friend struct EntityAccess;
    friend struct CloneAccess;
    Entity(Scene& scene, std::string name);

    Component* Attach(std::unique_ptr<Component> component);
    void AddRequiredFor(std::type_index type);
    void UpdateActiveInHierarchy(bool parentActive);
    void WakeComponents();
    void RemoveComponent(Component* component);  // immediate, after its callbacks
    void MoveToScene(Scene& scene);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Scene* scene_ = nullptr;
    std::int32_t sceneIndex_ = -1;  // slot in the scene's entity list
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

inline void EntityAccess::SetActiveInHierarchy(Entity& e, bool active) {
    e.activeInHierarchy_ = active;
}

template <class T>
T* Entity::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_)
        return nullptr;
    if (T* t = GetComponent<T>())
        return t;
    for (Transform* child : transform_->Children()) {
        if (T* t = child->GetEntity().GetComponentInChildren<T>(includeInactive))
            return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Entity::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_)
        return out;
    out = GetComponents<T>();
    for (Transform* child : transform_->Children()) {
        auto more = child->GetEntity().GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

template <class T>
T* Entity::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->Parent()) {
        if (T* found = t->GetEntity().GetComponent<T>())
            return found;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return entity_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return entity_->GetComponents<T>();
}

}  // namespace ck
