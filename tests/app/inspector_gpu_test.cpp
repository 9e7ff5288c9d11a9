// The F2 inspector drawn by the real renderer: an opaque panel where the panel says, the tree's
// names as text at their rows, the selected row marked, and nothing at all once hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/inspector.hpp"
#include "app/inspector_panel.hpp"
#include "tests/engine/platform/gpu_fixture.hpp"

namespace ck::test {
namespace {

// Renders the inspector panel over a plain red view and reads pixels back to see that it is really
// drawn. SetUp gives the camera a red clear colour and adds entities only for their names, so a
// pixel in the panel's area that is not red comes from the panel. The panel is drawn once into an
// OverlayDrawing, which serves both as the renderer's input and as the record of where each label
// should appear. A second shot with an empty drawing shows that nothing stays behind.
class InspectorGpuTest : public GpuTest {
  protected:
    static constexpr int kW = 720;
    static constexpr int kH = 1280;

    void SetUp() override {
        GpuTest::SetUp();
        Screen::SetResolution(kW, kH);
        ASSERT_TRUE(Renderer().AttachOffscreen(kW, kH)) << Renderer().Error();
        Camera* camera =
            MakeCamera({0.0f, 0.0f, -10.0f}, Vector3(0.0f), CameraClearFlags::SolidColor);
        camera->backgroundColor = Color{1.0f, 0.0f, 0.0f, 1.0f};
        Make("Alpha");
        Entity* bravo = Make("Bravo");
        Make("Charlie", &bravo->GetTransform());
    }

    // All three channels must pass, which keeps text apart from the panel (10, 15, 23), the red
    // background and the selected row (46, 92, 158), whose blue alone is above 150.
    static bool Light(const gpu::Rgba8& p) { return p.r > 150 && p.g > 150 && p.b > 150; }
};

TEST_F(InspectorGpuTest, ThePanelShowsTheNamesAndGoesWhenHidden) {
    app::InspectorModel model(engine);
    model.Refresh();
    model.Select(engine.ActiveScene().Find("Bravo"));
    const Vector2 screen(static_cast<float>(kW), static_cast<float>(kH));
    const gpu::OverlayDrawing drawing = app::InspectorPanel().Draw(model, screen);
    Renderer().SetOverlayDrawing(drawing);
    const gpu::Image shown = Shot();
    KeepShot(shown, "inspector_panel");

    const Rect area = app::InspectorPanel::Area(screen);
    const int x0 = static_cast<int>(area.x);
    const int x1 = static_cast<int>(area.XMax());
    // Panel colour in its empty bottom corner, the clear colour beside it.
    EXPECT_TRUE(Near(shown.AtScreen(x1 - 6, static_cast<int>(area.y) + 4), 10, 15, 23))
        << "no opaque panel";
    EXPECT_TRUE(Near(shown.AtScreen(x1 + 40, kH / 2), 255, 0, 0)) << "the panel spills over";

    // Screen y runs upwards, so a row reaches from its label's top down to top - 18.
    const float row = 18.0f;
    for (const char* name : {"Main Camera", "Alpha", "Bravo", "Charlie"}) {
        const auto label = std::find_if(drawing.labels.begin(), drawing.labels.end(),
                                        [&](const gpu::OverlayLabel& l) { return l.text == name; });
        ASSERT_NE(label, drawing.labels.end()) << name;
        const int lx = static_cast<int>(label->topLeft.x);
        const int top = static_cast<int>(label->topLeft.y);
        // Counts light pixels in a box 40 wide and 18 high that starts at the name's left edge.
        EXPECT_GT(CountPixels(shown, lx, top - static_cast<int>(row), lx + 40, top, Light), 15)
            << name << " is not written at its row";
        // The rest of the row, right of the name, holds no text.
        EXPECT_EQ(
            CountPixels(shown, x1 - 60, top - static_cast<int>(row) + 2, x1 - 10, top - 2, Light),
            0)
            << name;
        const bool selected = std::string(name) == "Bravo";
        // Samples the middle of the row, 9 below its top and 30 in from the right edge, inside the
        // strip just shown to hold no text. Bravo must match the marking colour and the other
        // three must not.
        EXPECT_EQ(Near(shown.AtScreen(x1 - 30, top - static_cast<int>(row / 2)), 46, 92, 158),
                  selected)
            << name << (selected ? " is not marked" : " is marked");
    }

    Renderer().SetOverlayDrawing({});
    const gpu::Image hidden = Shot();
    // The test is inverted: it counts pixels that are not red over the whole area, so a single
    // leftover pixel fails it.
    EXPECT_EQ(CountPixels(hidden, x0, static_cast<int>(area.y), x1, static_cast<int>(area.YMax()),
                          [](const gpu::Rgba8& p) { return !Near(p, 255, 0, 0); }),
              0)
        << "something is left of the panel";
}

}  // namespace
}  // namespace ck::test
