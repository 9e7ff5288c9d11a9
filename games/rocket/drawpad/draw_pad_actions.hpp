#pragma once
// The six small actions the scene wires to the draw pad's events. Each works on the pad of
// its `drawPadAttribute` field.
#include "engine/core/object.hpp"
#include "framework/bases/base_action.hpp"
#include "games/rocket/drawpad/draw_pad_attribute.hpp"

namespace ck {
class Text;
}

namespace ck::rocket::drawpad {

class DrawPadAction : public framework::BaseAction<> {
  public:
    Ref<DrawPadAttribute> drawPadAttribute;
};

// The pad's Clear().
class ClearDrawPad : public DrawPadAction {
  protected:
    void Action() override;
};

// One drawing step: the shadow from the anchor to the finger, then as many segments as fit.
class UpdateDrawPad : public DrawPadAction {
  protected:
    void Action() override;
};

// Clones every drawn record's image again from its stored size, place and rotation.
class RedrawDrawPadSegments : public DrawPadAction {
  protected:
    void Action() override;
};

// The pad's drawn list into the data asset (the same list object unless it is immutable).
class CopyDrawPadDataToScriptableList : public DrawPadAction {
  protected:
    void Action() override;
};

// The data asset's list into the pad (a copy when the asset is immutable).
class CopyScriptableListDataToDrawPad : public DrawPadAction {
  protected:
    void Action() override;
};

// Shows AvailableSegmentsCount on a label.
class SetAvailableSegmentsToText : public DrawPadAction {
  public:
    Ref<Text> textField;

  protected:
    void Action() override;
};

}  // namespace ck::rocket::drawpad
