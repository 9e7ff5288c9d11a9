#pragma once
// One drawn segment of the draw pad, and the data asset a drawing is copied into.
#include "datastore/assets/scriptable_list.hpp"
#include "datastore/models/model.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/math/types.hpp"

namespace ck::rocket::drawpad {

struct DrawPadSegmentModel : datastore::Model {
    static constexpr const char* kTypeName = "Brovik.DrawPad.Models.DrawPadSegmentModel";

    // World position (x, y) of the segment's clone when it was drawn.
    Vector2 position{0.0f};
    // World rotation of the clone when it was drawn.
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // x: the template's width, y: the segment's length.
    Vector2 sizeDelta{0.0f};
    // The segment's midpoint inside the pad (pad-local).
    Vector2 anchoredPosition{0.0f};
    // The clone showing this segment; none until drawn.
    Ref<Entity> instance;
};

class ScriptableDrawPadSegmentList : public datastore::ScriptableList<DrawPadSegmentModel> {};

using DrawPadSegmentList = datastore::ModelList<DrawPadSegmentModel>;
using DrawPadSegmentListPtr = datastore::ModelListPtr<DrawPadSegmentModel>;

}  // namespace ck::rocket::drawpad
