#pragma once
// An on-screen frame-rate counter for development builds.
//
// It survives scene loads with its entity. Every frame it counts the frame and its scaled
// delta; past half a second of counted time it works out the rate (one decimal, halves away
// from zero), starts counting again and, if the screen's longer side changed, lays out
// again. It draws an overlay canvas of its own: a box one pixel in from the top-left corner,
// a tenth of the screen's longer side wide and a thirtieth high, and in it a white label
// " <rate>fps" with the rate in its shortest form (" 59.5fps", " 60fps").
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/color.hpp"
#include "engine/render/rect.hpp"
#include "engine/ui/text.hpp"

namespace ck {
class Image;
class Canvas;
}  // namespace ck

namespace ck::framework {

class FpsCounterHelper : public Component {
  public:
    // How the label is drawn.
    struct LabelStyle {
        int fontSize = 0;
        ck::Color textColor = ck::Color::white;
        TextAnchor alignment = TextAnchor::UpperLeft;
    };

    // Where the counter goes on a screen of that size. The box is in screen pixels measured
    // from the top-left corner, y down (x 1, y 1 is one pixel in from that corner).
    struct Layout {
        int screenLongSide = 0;
        Rect boxRect;
        int fontSize = 0;
    };
    static Layout ComputeLayout(int screenWidth, int screenHeight);
    // frameCount / elapsedTime to one decimal, halves away from zero.
    static double MeasureRate(int frameCount, float elapsedTime);
    // " " + the rate in its shortest decimal form + "fps".
    static std::string FormatLabel(double frameRate);

    FpsCounterHelper();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    int ScreenLongSide() const { return screenLongSide; }
    const Rect& BoxRect() const { return boxRect; }
    const LabelStyle& Style() const { return style; }
    double FrameRate() const { return frameRate; }
    // The label text as drawn now.
    std::string LabelText() const { return FormatLabel(frameRate); }
    // The drawn box and label (unset before the component is created in a scene).
    Image* BoxImage() const { return _box.TryGet(); }
    Text* Label() const { return _label.TryGet(); }

  private:
    void LayOut();
    void BuildOverlay();
    void Draw();

    int screenLongSide = 0;
    Rect boxRect;
    LabelStyle style;
    int frameCount = 0;
    float elapsedTime = 0.0f;
    double frameRate = 0.0;

    Ref<Entity> _overlay;
    Ref<Image> _box;
    Ref<Text> _label;
};

}  // namespace ck::framework
