/*
 * Registers the two stateless helper structs and holds the throwing half of the list helpers'
 * empty check.
 */
#include "engine/core/errors.hpp"
#include "engine/core/type_registry.hpp"
#include "framework/extensions/entity_attribute_extension.hpp"
#include "framework/extensions/list_extensions.hpp"

namespace ck::framework {

CK_REGISTER_RECORD(EntityAttributeExtension, "Brovik.Core.Extensions.EntityAttributeExtension") {}
CK_REGISTER_RECORD(ListExtensions, "Brovik.Core.Extensions.ListExtensions") {}

namespace list_detail {
// Called before any random draw, since a list of size 0 has no valid index.
void ThrowEmpty() {
    throw IndexOutOfRangeError("Index was outside the bounds of the list: the list is empty");
}
}  // namespace list_detail

}  // namespace ck::framework
