#pragma once
// Registration of the data store's generic classes. Each instantiation is a type of its
// own, registered as "Ns.Generic<Model.Qualified.Name>" the first time it is needed; the
// model's name comes from its kTypeName, so no registration order is assumed.
#include <string>
#include <utility>

#include "datastore/models/model.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::datastore {

template <class TModel>
std::string GenericTypeName(const char* generic) {
    return std::string(generic) + "<" + ModelTypeName<TModel>() + ">";
}

// Registers T under `name` (again from each instantiation that needs it: the same table
// twice is no problem); its type, or nullptr when the registry refused it.
template <class T>
const TypeInfo* RegisterGeneric(std::string name, void (*build)(TypeBuilder<T>&)) {
    TypeRegistry& registry = TypeRegistry::Instance();
    registry.Register<T>(std::move(name), build);
    return registry.Find<T>();
}

}  // namespace ck::datastore
