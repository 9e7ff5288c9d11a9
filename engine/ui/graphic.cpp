/*
 * Finds the canvas and the rectangle a graphic depends on, and answers pointer hit tests by
 * handing that rectangle to RectTransformUtility.
 */
#include "engine/ui/graphic.hpp"

#include "engine/core/entity.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/render/material.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/rect_transform_utility.hpp"

namespace ck {

Canvas* Graphic::GetCanvas() const {
    // The walk starts at the graphic's own entity, so a canvas there wins over one further up. A
    // disabled canvas is passed over and the search goes on to its parent.
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        if (Canvas* c = t->GetEntity().GetComponent<Canvas>(); c && c->Enabled())
            return c;
    }
    return nullptr;
}

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

bool Graphic::ContainsScreenPoint(const Vector2& screenPoint, Camera* eventCamera) const {
    RectTransform* rt = GetRectTransform();
    // Without a RectTransform there is no shape to hit, so the answer is false.
    return rt && RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint, eventCamera);
}

CK_REGISTER_TYPE(Graphic, "Engine.Graphic") {
    type.Base<Component>()
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Field("material", &Graphic::material)
        .Requires<RectTransform>();
}

}  // namespace ck
