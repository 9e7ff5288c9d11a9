#include "datastore/extensions/list_extensions.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::datastore {

// Registered so files and messages can tell it from the framework's class of the same name.
CK_REGISTER_TYPE(ListExtensions, "Brovik.ScriptableData.Extensions.ListExtensions") {}

}  // namespace ck::datastore
