/*
 * Registers the marker component by name, with Component as its base type.
 */
#include "framework/services/draw_normals_helper.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::framework {

CK_REGISTER_TYPE(DrawNormalsHelper, "Brovik.Core.Services.DrawNormalsHelper") {
    type.Base<Component>();
}

}  // namespace ck::framework
