#pragma once
// Looks up attributes (or any component) on an entity.
//
// GetAttribute gives the entity's first component of type T (or a subclass), in attachment
// order, or nullptr. HasAttribute is true when there is one and it has not been destroyed;
// a component whose deferred destruction is pending counts until the end of the frame, as
// every engine object does. A dead or unset entity reference raises MissingReferenceError.
#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"

namespace ck::framework {

struct EntityAttributeExtension {
    template <class T>
    static T* GetAttribute(const Entity& entity) {
        return entity.GetComponent<T>();
    }
    template <class T>
    static T* GetAttribute(const Ref<Entity>& entity) {
        return GetAttribute<T>(*entity);
    }

    template <class T>
    static bool HasAttribute(const Entity& entity) {
        T* found = entity.GetComponent<T>();
        return found != nullptr && Ref<T>(found).Alive();
    }
    template <class T>
    static bool HasAttribute(const Ref<Entity>& entity) {
        return HasAttribute<T>(*entity);
    }
};

}  // namespace ck::framework
