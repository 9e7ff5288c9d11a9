#pragma once
// Components the board's templates must carry: a missing one is a scene error that stops
// the operation at that point.
#include <string>

#include "engine/core/entity.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/object.hpp"

namespace ck::match3 {

template <class T>
T& RequireComponent(Entity& entity) {
    if (T* c = entity.GetComponent<T>())
        return *c;
    throw MissingReferenceError("There is no '" + TypeNameOf(typeid(T)) + "' attached to '" +
                                std::string(entity.GetName()) + "'");
}

}  // namespace ck::match3
