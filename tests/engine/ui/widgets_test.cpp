/*
 * Drives sliders, buttons, text and images on one overlay canvas, partly by calling their setters
 * and partly by a simulated mouse. For the mouse, Step stores a sample in `pointers`, the event
 * system reads it through the callback set in SetUp, and the frame that Step runs delivers it.
 * Results are then read from the widget, from its graphics or from what its listeners counted.
 * Positions assume a screen centre of (640, 360).
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace ck::test {
namespace {

class WidgetsTest : public UiTest {
  protected:
    void SetUp() override {
        // The callback copies whatever `pointers` holds when it is called, so a test changes the
        // input just by replacing that list.
        EventSystem::Get().SetPointerSource(
            [this](std::vector<PointerSample>& out) { out = pointers; });
        canvas = MakeCanvas();
    }
    // One call is one mouse state for one frame. A click therefore takes two calls, pressed and
    // then released, and two pressed calls in a row make a drag.
    void Step(Vector2 p, bool pressed) {
        pointers = {PointerSample{EventSystem::kMouseLeft, p, pressed}};
        Frames(1);
    }
    // A 400 x 40 slider at the screen centre (x 440..840) with a fill area inside it.
    Slider* MakeSlider() {
        RectTransform* root = MakeElement("Slider", canvas, Vector2(0.5f), Vector2(0.5f),
                                          Vector2(0.5f), {0, 0}, {400, 40});
        // Anchors 0 to 1 with no extra size make this area as large as the slider, 400 x 40.
        RectTransform* area =
            MakeElement("Fill Area", root, {0, 0}, {1, 1}, Vector2(0.5f), {0, 0}, {0, 0});
        // Both x anchors start at 0, so the fill has no width until the slider moves anchorMax.x.
        RectTransform* fill =
            MakeElement("Fill", area, {0, 0}, {0, 1}, Vector2(0.5f), {0, 0}, {0, 0});
        auto* slider = root->GetEntity().AddComponent<Slider>();
        slider->fillRect = fill;
        // With the range 0..10 over 400 units of width, one unit of value is 40 wide.
        slider->SetMaxValue(10);
        return slider;
    }
    std::vector<PointerSample> pointers;
    Canvas* canvas = nullptr;
};

TEST_F(WidgetsTest, SliderClampsItsValueAndMovesItsFill) {
    Slider* slider = MakeSlider();
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](const float& v) { heard.push_back(v); });
    RectTransform* fill = slider->fillRect.Get();

    // 2.5 of 10 is 0.25, and 0.25 of 400 is 100, so the fill reaches from x 440 to 540.
    slider->SetValue(2.5f);
    EXPECT_FLOAT_EQ(slider->Value(), 2.5f);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.25f);
    EXPECT_EQ(fill->anchorMin, Vector2(0, 0));
    EXPECT_EQ(fill->anchorMax, Vector2(0.25f, 1));
    // Corners 0 and 2 are diagonal, so the two together fix the whole rectangle; y is 360 plus and
    // minus 20.
    auto corners = fill->GetWorldCorners();
    EXPECT_VEC_NEAR(corners[0], Vector3(440, 340, 0), 1e-3f);
    EXPECT_VEC_NEAR(corners[2], Vector3(540, 380, 0), 1e-3f);

    slider->SetValue(15);
    EXPECT_FLOAT_EQ(slider->Value(), 10);
    EXPECT_EQ(fill->anchorMax.x, 1.0f);
    slider->SetValue(-3);
    EXPECT_FLOAT_EQ(slider->Value(), 0);
    slider->SetValue(0);  // no change, no event
    // Listeners hear the clamped value, 10 for 15 and 0 for -3, not the one passed in.
    EXPECT_EQ(heard, (std::vector<float>{2.5f, 10.0f, 0.0f}));

    // Narrowing the range pulls the value in, and says so.
    slider->SetValue(8);
    slider->SetMaxValue(4);
    EXPECT_FLOAT_EQ(slider->Value(), 4);
    EXPECT_EQ(heard.back(), 4.0f);
    EXPECT_EQ(fill->anchorMax.x, 1.0f);
    // Half of the narrowed range 0..4.
    slider->SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider->Value(), 2);

    slider->SetWholeNumbers(true);
    slider->SetValue(2.5f);  // halves go to the even neighbour
    EXPECT_FLOAT_EQ(slider->Value(), 2);
    // Together with 2.5 this tells the rule apart from rounding halves up, which would have given
    // 3 above.
    slider->SetValue(3.5f);
    EXPECT_FLOAT_EQ(slider->Value(), 4);
    slider->SetValueWithoutNotify(1);
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    // Still the 4 from SetValue(3.5): the silent setter changed the value to 1 without raising the
    // event.
    EXPECT_EQ(heard.back(), 4.0f);
}

TEST_F(WidgetsTest, SliderValueWrittenDirectlyIsClampedOnRead) {
    Slider* slider = MakeSlider();
    // A write to the field skips the clamping in SetValue, so both getters have to clamp for
    // themselves: 99 reads as 10, and 10 / 10 as 1.
    slider->value = 99;
    EXPECT_FLOAT_EQ(slider->Value(), 10);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 1);
}

TEST_F(WidgetsTest, PressingAndDraggingASliderSetsItsValue) {
    Slider* slider = MakeSlider();
    Step({540, 360}, true);  // a quarter along
    EXPECT_FLOAT_EQ(slider->Value(), 2.5f);
    // Still pressed, so this is a drag: (740 - 440) / 400 is 0.75 of the range.
    Step({740, 360}, true);
    EXPECT_FLOAT_EQ(slider->Value(), 7.5f);
    // The pointer has left the slider's rectangle, yet the drag still reaches it and the value
    // stops at the maximum.
    Step({2000, 360}, true);  // past the end
    EXPECT_FLOAT_EQ(slider->Value(), 10);
    // The drag ends here, so the press below is a new one and not its continuation.
    Step({2000, 360}, false);
    slider->SetInteractable(false);
    // The left end would give 0 if the slider still listened.
    Step({440, 360}, true);
    EXPECT_FLOAT_EQ(slider->Value(), 10);
}

TEST_F(WidgetsTest, ButtonsClickWhileInteractable) {
    RectTransform* rt = Box("OK", canvas, {0, 0});
    auto* button = rt->GetEntity().AddComponent<Button>();
    button->targetGraphic = rt->GetComponent<Image>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Hovering comes first, without a press, to see the highlighted state by itself.
    Step({640, 360}, false);
    EXPECT_EQ(button->CurrentState(), SelectionState::Highlighted);
    Step({640, 360}, true);
    EXPECT_EQ(button->CurrentState(), SelectionState::Pressed);
    // The tint is read right after the frame of the press: the colour reaches the target graphic
    // within that frame.
    EXPECT_EQ(rt->GetComponent<Image>()->Tint(), button->colors.pressedColor);
    Step({640, 360}, false);
    EXPECT_EQ(clicks, 1);
    // Pressed on it, released off it: no click.
    Step({640, 360}, true);
    // The box covers x 590..690 and y 310..410, so (100, 100) is well off it.
    Step({100, 100}, false);
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    // The state changes inside SetInteractable, with no frame in between.
    EXPECT_EQ(button->CurrentState(), SelectionState::Disabled);
    Step({640, 360}, true);
    Step({640, 360}, false);
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(true);
    // Press clicks without any pointer. The total of 2 also shows that the disabled click was
    // dropped, not saved up for later.
    button->Press();
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetsTest, TextAndImageKeepWhatTheRendererNeeds) {
    RectTransform* rt = Box("Label", canvas, {0, 0});
    auto* text = rt->GetEntity().AddComponent<Text>();
    text->SetText("120");
    text->alignment = TextAnchor::MiddleCenter;
    EXPECT_EQ(text->GetText(), "120");
    auto* image = rt->GetComponent<Image>();
    image->SetFillAmount(1.5f);
    EXPECT_EQ(image->fillAmount, 1.0f);
    // The setter above clamps what it stores; a direct write keeps -1 in the field, and the getter
    // clamps it on reading.
    image->fillAmount = -1;
    EXPECT_EQ(image->FillAmount(), 0.0f);
}

}  // namespace
}  // namespace ck::test
