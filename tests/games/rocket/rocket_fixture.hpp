#pragma once
// Shared set-up for the rocket module's tests: a screen-overlay canvas with a draw pad, and
// segment templates in the template scene.
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/math/random.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "games/rocket/drawpad/draw_pad_attribute.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::rocket::test {

class RocketTest : public ck::test::EngineTest {
  protected:
    void SetUp() override { Random::InitState(11); }

    // A dormant template entity (clones of it are active).
    Entity* Template(const std::string& name) { return engine.TemplateScene().CreateEntity(name); }

    // A centred 600 x 800 pad on an overlay canvas, with a 20-wide segment image template.
    drawpad::DrawPadAttribute* MakePad() {
        Entity* canvas = Make("Canvas");
        canvas->AddComponent<Canvas>();
        Canvas::ForceUpdateCanvases();
        Entity* padEntity = Make("Pad", &canvas->GetTransform());
        padEntity->AddComponent<Image>();
        auto* rect = padEntity->GetComponent<RectTransform>();
        rect->SetSizeDelta({600, 800});
        Entity* segment = Template("Segment");
        segment->AddComponent<Image>()->raycastTarget = false;
        segment->GetComponent<RectTransform>()->sizeDelta = {20, 100};
        auto* pad = padEntity->AddComponent<drawpad::DrawPadAttribute>();
        pad->segmentPrefab = segment;
        return pad;
    }
};

}  // namespace ck::rocket::test
