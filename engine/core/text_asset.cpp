/*
 * Registers TextAsset with its base type and its text field.
 */
#include "engine/core/text_asset.hpp"

#include "engine/core/type_registry.hpp"

namespace ck {

CK_REGISTER_TYPE(TextAsset, "Engine.TextAsset") {
    type.Base<Asset>().Field("text", &TextAsset::text);
}

}  // namespace ck
