// Every shipped scene at the three screen shapes a game meets (phone 9:16, tall phone 9:19.5
// with a notch and a home bar, desktop 16:9): nothing of the UI lies outside the screen, texts
// and buttons keep inside the safe area, and no label is cut.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/math/random.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/event_system.hpp"
#include "tests/engine/platform/gpu_fixture.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::test {
namespace {

// Loads every scene of the build list, plus the launcher, at one window shape per test instance,
// and turns what the UI does wrong into test failures. The test prepares assets, data folder and
// random seed, then calls Faults for one scene after another on the same engine. Faults sets the
// screen before the scene loads, runs it for a moment, and measures the laid-out rectangles in
// pixels. It returns text rather than asserting, so one run can report several faults in several
// scenes.
struct Shape {
    const char* name;
    int width, height;
    float notch, homeBar;  // safe-area insets at the top and bottom, pixels
};

class LayoutFitTest : public GpuTest, public ::testing::WithParamInterface<Shape> {
  protected:
    // What is wrong with the scene's UI at this shape, one line per fault.
    std::vector<std::string> Faults(const std::string& sceneName, const Shape& shape) {
        std::vector<std::string> faults;
        Screen::SetResolution(shape.width, shape.height);
        Screen::SetSafeAreaInsets(0.0f, shape.homeBar, 0.0f, shape.notch);
        // Pixels and render statistics are read from this target further down, so there is nothing
        // to measure without it.
        if (!Renderer().AttachOffscreen(shape.width, shape.height)) {
            faults.push_back("no offscreen target");
            return faults;
        }
        if (!engine.LoadSceneNow(sceneName)) {
            faults.push_back("does not load");
            return faults;
        }
        // A third of a second of game time, so the UI is measured after its start-up frames and
        // not on the first one.
        engine.RunFrames(20, 1.0f / 60.0f);
        // Drops the leading folder: "mod/menu" gives "menu". Without a slash, find returns npos,
        // adding 1 wraps to 0, and the whole name is kept.
        KeepShot(Renderer().ReadPixels(),
                 fmt::format("fit_{}_{}", shape.name, sceneName.substr(sceneName.find('/') + 1)));
        if (Renderer().Stats().textsCut > 0)
            faults.push_back(fmt::format("{} label(s) cut off", Renderer().Stats().textsCut));
        const Rect screen(0.0f, 0.0f, static_cast<float>(shape.width),
                          static_cast<float>(shape.height));
        const Rect safe = Screen::SafeArea();
        for (Graphic* g : engine.FindObjectsOfType<Graphic>()) {
            // Written as a negated comparison, so a NaN alpha counts as invisible too.
            if (!g->IsActiveAndEnabled() || !(g->DrawnColor().a > 0.01f))
                continue;
            Canvas* canvas = g->GetCanvas();
            // The root canvas decides the mode for nested ones. Only overlay canvases are compared
            // with pixel bounds.
            if (!canvas ||
                canvas->RootCanvas()->EffectiveRenderMode() != RenderMode::ScreenSpaceOverlay)
                continue;
            const RectTransform* rt = g->GetRectTransform();
            if (!rt || rt->GetRect().width <= 0.0f || rt->GetRect().height <= 0.0f)
                continue;
            const auto corners = rt->GetWorldCorners();
            // Corners 0 and 2 are opposite each other; taking min and max keeps lo below hi even
            // when a negative scale swaps them.
            const Vector2 lo = glm::min(Vector2(corners[0]), Vector2(corners[2]));
            const Vector2 hi = glm::max(Vector2(corners[0]), Vector2(corners[2]));
            const bool strict = dynamic_cast<Text*>(g) || g->GetComponent<Button>();
            const Rect& bounds = strict ? safe : screen;
            // One pixel of tolerance for rounding: at width 720 a right edge of 720.6 passes and
            // 721.5 is a fault.
            constexpr float kSlack = 1.0f;
            if (lo.x < bounds.x - kSlack || lo.y < bounds.y - kSlack ||
                hi.x > bounds.XMax() + kSlack || hi.y > bounds.YMax() + kSlack) {
                faults.push_back(
                    fmt::format("'{}' at ({:.0f}, {:.0f})-({:.0f}, {:.0f}) is outside "
                                "the {}",
                                g->GetEntity().GetName(), lo.x, lo.y, hi.x, hi.y,
                                strict ? "safe area" : "screen"));
            }
        }
        return faults;
    }

    ck::testing::ScratchFolder folder;
};

TEST_P(LayoutFitTest, ShippedScenesKeepTheirUiInsideTheScreen) {
    // An override left by another test in this process would hide the shipped assets.
    AssetRoot::ClearOverride();
    DataFolder::SetOverride(folder.Path());
    Random::InitState(7);
    ASSERT_TRUE(AssetDatabase::Install(engine));
    engine.GetModule<EventSystem>();
    // Every shipped scene, the modules' included, and the launcher.
    std::vector<std::string> scenes = engine.BuildList();
    scenes.push_back("launcher");
    // The launcher alone would make 1, so a build list that came back empty cannot pass unnoticed.
    ASSERT_GE(scenes.size(), 3u);
    for (const std::string& name : scenes) {
        for (const std::string& fault : Faults(name, GetParam()))
            ADD_FAILURE() << name << " at " << GetParam().name << ": " << fault;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutFitTest,
                         ::testing::Values(Shape{"phone", 720, 1280, 0.0f, 0.0f},
                                           Shape{"tall_phone", 720, 1560, 90.0f, 60.0f},
                                           Shape{"desktop", 1280, 720, 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ck::test
