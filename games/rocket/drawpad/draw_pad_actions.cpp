/*
 * Actions that pass data between the draw pad, its data asset, the segment images and a label.
 * They hold no state of their own: the pad's list of drawn records is what UpdateDrawPad extends,
 * the two copy actions hand over and RedrawDrawPadSegments turns back into images. Each one acts
 * on the pad as it is at the time of the call, so the order in which the scene runs them matters.
 */
#include "games/rocket/drawpad/draw_pad_actions.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace ck::rocket::drawpad {

void ClearDrawPad::Action() {
    drawPadAttribute->Clear();
}

void UpdateDrawPad::Action() {
    DrawPadAttribute& pad = *drawPadAttribute;
    const Vector2 finger = pad.ActualPointerPosition();
    // The shadow spans the whole distance to the finger, measured before the loop adds segments.
    pad.SetCurrentShadowDrawPadSegment(
        pad.DrawSegment(finger, glm::distance(pad.LastSpawnedPosition(), finger), false));
    const DrawPadSegmentListPtr& drawn = pad.DrawnSegments();
    // The anchor is read again on each pass. If every segment moves it 10 closer, a distance of 35
    // with a height of 10 adds three and leaves 5. The comparison is strict, so a distance of
    // exactly 10 adds none, and running out of segments also ends the loop.
    while (pad.segmentHeight < glm::distance(pad.LastSpawnedPosition(), finger) &&
           pad.AvailableSegmentsCount() > 0)
        drawn->push_back(pad.DrawSegment(finger, pad.segmentHeight, true));
}

void RedrawDrawPadSegments::Action() {
    DrawPadAttribute& pad = *drawPadAttribute;
    // Also keeps the list from being dereferenced when nothing is drawn.
    if (pad.DrawnSegmentsCount() <= 0)
        return;
    const Entity& original = *pad.segmentPrefab;
    for (const auto& record : *pad.DrawnSegments()) {
        // A record may have no image yet. An existing one is destroyed at once, so the old and new
        // images do not overlap for a frame.
        if (record->instance)
            DestroyImmediate(record->instance.Get());
        Entity* clone = Instantiate(original, &pad.GetTransform(), false);
        record->instance = clone;
        // Without a RectTransform the size and place are skipped, but the rotation is still
        // applied.
        if (RectTransform* rect = clone->GetComponent<RectTransform>()) {
            rect->SetSizeDelta(record->sizeDelta);
            rect->SetAnchoredPosition(record->anchoredPosition);
        }
        clone->GetTransform().SetRotation(record->rotation);
    }
}

void CopyDrawPadDataToScriptableList::Action() {
    drawPadAttribute->scriptableDrawPadSegmentList->SetData(drawPadAttribute->DrawnSegments());
}

void CopyScriptableListDataToDrawPad::Action() {
    // This hands over records; cloning images for them is the work of RedrawDrawPadSegments.
    drawPadAttribute->SetDrawnSegments(drawPadAttribute->scriptableDrawPadSegmentList->Data());
}

void SetAvailableSegmentsToText::Action() {
    textField->SetText(std::to_string(drawPadAttribute->AvailableSegmentsCount()));
}

// The pad field is registered once here, and the actions below name this type as their base.
CK_REGISTER_TYPE(DrawPadAction, "Brovik.DrawPad.Actions.DrawPadAction") {
    type.Base<framework::BaseAction<>>().Field("drawPadAttribute",
                                               &DrawPadAction::drawPadAttribute);
}
CK_REGISTER_TYPE(ClearDrawPad, "Brovik.DrawPad.Actions.ClearDrawPad") {
    type.Base<DrawPadAction>();
}
CK_REGISTER_TYPE(UpdateDrawPad, "Brovik.DrawPad.Actions.UpdateDrawPad") {
    type.Base<DrawPadAction>();
}
CK_REGISTER_TYPE(RedrawDrawPadSegments, "Brovik.DrawPad.Actions.RedrawDrawPadSegments") {
    type.Base<DrawPadAction>();
}
CK_REGISTER_TYPE(CopyDrawPadDataToScriptableList,
                 "Brovik.DrawPad.Actions.CopyDrawPadDataToScriptableList") {
    type.Base<DrawPadAction>();
}
CK_REGISTER_TYPE(CopyScriptableListDataToDrawPad,
                 "Brovik.DrawPad.Actions.CopyScriptableListDataToDrawPad") {
    type.Base<DrawPadAction>();
}
CK_REGISTER_TYPE(SetAvailableSegmentsToText, "Brovik.DrawPad.Actions.SetAvailableSegmentsToText") {
    type.Base<DrawPadAction>().Field("textField", &SetAvailableSegmentsToText::textField);
}

}  // namespace ck::rocket::drawpad
