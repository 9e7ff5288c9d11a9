/*
 * Registers the segment record and its list asset with the type registry, binding each field name
 * to its member.
 */
#include "games/rocket/drawpad/draw_pad_segment_model.hpp"

#include "engine/core/type_registry.hpp"

namespace ck::rocket::drawpad {

// The clone reference is registered beside the geometry, so it counts as a field of the record
// too.
CK_REGISTER_RECORD(DrawPadSegmentModel, DrawPadSegmentModel::kTypeName) {
    type.Base<datastore::Model>()
        .Field("position", &DrawPadSegmentModel::position)
        .Field("rotation", &DrawPadSegmentModel::rotation)
        .Field("sizeDelta", &DrawPadSegmentModel::sizeDelta)
        .Field("anchoredPosition", &DrawPadSegmentModel::anchoredPosition)
        .Field("instance", &DrawPadSegmentModel::instance);
}

// Adds no fields of its own to the list base.
CK_REGISTER_TYPE(ScriptableDrawPadSegmentList, "Brovik.DrawPad.Data.ScriptableDrawPadSegmentList") {
    type.Base<datastore::ScriptableList<DrawPadSegmentModel>>();
}

}  // namespace ck::rocket::drawpad
