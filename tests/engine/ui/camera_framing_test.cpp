// CameraFraming: on any screen shape the box's corners fall inside the band between a header
// and a row of buttons; where the placed camera already shows it, nothing moves.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/screen.hpp"
#include "engine/ui/camera_framing.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace ck::test {
namespace {

class CameraFramingTest : public UiTest {
  protected:
    struct Rig {
        Camera* camera;
        CameraFraming* framing;
        RectTransform* header;
        RectTransform* buttons;
    };
    // A header 190 units tall across the top and buttons 140 units tall along the bottom of
    // an overlay canvas scaled for an upright phone, like the game scenes.
    Rig MakeRig(bool orthographic) {
        Camera* cam = MakeCamera({0, 4.2f, -14.5f}, 55.0f);
        cam->orthographic = orthographic;
        cam->orthographicSize = 4.0f;
        Canvas* canvas = MakeCanvas("HUD");
        auto* scaler = canvas->GetEntity().AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {720, 1280};
        scaler->matchWidthOrHeight = 0.5f;
        RectTransform* header =
            MakeElement("Header", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 190});
        RectTransform* buttons =
            MakeElement("Buttons", canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 140});
        auto* framing = cam->GetEntity().AddComponent<CameraFraming>();
        framing->boundsCenter = {0, 3, 0};
        framing->boundsSize = {5, 6, 2};
        framing->above = header;
        framing->below = buttons;
        Canvas::ForceUpdateCanvases();
        return {cam, framing, header, buttons};
    }
    static float Lowest(const RectTransform& r) {
        float y = 1e30f;
        for (const Vector3& c : r.GetWorldCorners())
            y = std::min(y, c.y);
        return y;
    }
    static float Highest(const RectTransform& r) {
        float y = -1e30f;
        for (const Vector3& c : r.GetWorldCorners())
            y = std::max(y, c.y);
        return y;
    }
    // Every corner of the box on screen, between the header and the buttons, and within the
    // sides; `slack` lets a corner touch an edge.
    void ExpectInBand(const Rig& rig, float slack = 0.5f) {
        const CameraFraming& f = *rig.framing;
        const float top = Lowest(*rig.header) - f.margin;
        const float bottom = Highest(*rig.buttons) + f.margin;
        const Vector3 half = f.boundsSize * 0.5f;
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner =
                f.boundsCenter + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                         (i & 4) ? half.z : -half.z);
            const Vector3 s = rig.camera->WorldToScreenPoint(corner);
            SCOPED_TRACE(i);
            EXPECT_GT(s.z, 0.0f);
            EXPECT_LE(s.y, top + slack);
            EXPECT_GE(s.y, bottom - slack);
            EXPECT_GE(s.x, f.margin - slack);
            EXPECT_LE(s.x, static_cast<float>(Screen::Width()) - f.margin + slack);
        }
    }
};

TEST_F(CameraFramingTest, TheBoxFitsBetweenHeaderAndButtonsOnEveryScreenShape) {
    struct Case {
        int width, height;
    };
    const Case cases[] = {{720, 1280}, {720, 1560}, {1280, 720}, {2400, 1080}, {1080, 1080}};
    for (bool orthographic : {false, true}) {
        Rig rig = MakeRig(orthographic);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << (orthographic ? "orthographic " : "perspective ")
                                              << c.width << "x" << c.height);
            Screen::SetResolution(c.width, c.height);
            Canvas::ForceUpdateCanvases();
            Frames(1);
            ExpectInBand(rig);
        }
        for (Entity* e : scene().RootEntities())
            DestroyImmediate(e);
    }
}

TEST_F(CameraFramingTest, StepsBackOnlyAsFarAsNeededAndReturnsWhenTheScreenAllows) {
    Rig rig = MakeRig(false);
    Transform& t = rig.camera->GetTransform();
    // A box the placed camera shows on an upright phone: nothing moves.
    rig.framing->boundsSize = {2, 2, 1};
    Screen::SetResolution(720, 1280);
    Canvas::ForceUpdateCanvases();
    Frames(1);
    EXPECT_VEC_NEAR(t.Position(), Vector3(0, 4.2f, -14.5f), 1e-5f);
    EXPECT_FLOAT_EQ(rig.framing->Applied(), 0.0f);
    // A box too tall for the landscape band: the camera goes back along its view until the
    // top corners just touch the header.
    rig.framing->boundsSize = {5, 6, 2};
    Screen::SetResolution(1280, 720);
    Canvas::ForceUpdateCanvases();
    Frames(1);
    const float back = rig.framing->Applied();
    EXPECT_GT(back, 0.05f);
    EXPECT_VEC_NEAR(t.Position(), Vector3(0, 4.2f, -14.5f - back), 1e-4f);
    ExpectInBand(rig);
    float nearest = 1e30f;
    const float m = rig.framing->margin;
    const float top = Lowest(*rig.header) - m, bottom = Highest(*rig.buttons) + m;
    const float right = static_cast<float>(Screen::Width()) - m;
    for (float y : {0.0f, 6.0f}) {
        for (float z : {-1.0f, 1.0f}) {
            for (float x : {-2.5f, 2.5f}) {
                const Vector3 s = rig.camera->WorldToScreenPoint(Vector3(x, y, z));
                nearest = std::min({nearest, std::fabs(top - s.y), std::fabs(s.y - bottom),
                                    std::fabs(s.x - m), std::fabs(right - s.x)});
            }
        }
    }
    EXPECT_LT(nearest, 1.0f);  // one corner on the band's edge: no further back than needed
    // Something else moving the camera meanwhile is kept.
    t.SetPosition(t.Position() + Vector3(1, 0, 0));
    Screen::SetResolution(720, 1280);
    Canvas::ForceUpdateCanvases();
    rig.framing->boundsSize = {2, 2, 1};
    Frames(1);
    EXPECT_FLOAT_EQ(rig.framing->Applied(), 0.0f);
    EXPECT_VEC_NEAR(t.Position(), Vector3(1, 4.2f, -14.5f), 1e-4f);
}

}  // namespace
}  // namespace ck::test
