// The build phase's feedback and input pieces: the highlight of a selected part, the tap
// that selects it, and the drag across a plane of a fixed normal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screen.hpp"
#include "games/road_shooter/actions/part_actions.hpp"
#include "games/road_shooter/attributes/part_attributes.hpp"
#include "tests/games/road_shooter/road_shooter_fixture.hpp"

namespace ck::road_shooter::test {
namespace {

// Adds nothing to the shared fixture. Each test builds its own part by hand, and the class only
// gives the suite its name.
class PartFeedbackTest : public RoadShooterTest {};

TEST_F(PartFeedbackTest, TheHighlightSwingsTowardsTheEndColourAndStopRestoresTheStart) {
    Entity* part = Make("Part");
    part->AddComponent<MeshFilter>();
    auto* renderer = part->AddComponent<MeshRenderer>();
    auto shared = std::make_unique<Material>();
    shared->SetColor("_BaseColor", Color{0.2f, 0.4f, 0.6f, 1.0f});
    renderer->materials = {shared.get()};
    auto* highlight = part->AddComponent<HighlightAction>();
    highlight->meshRenderer = renderer;
    highlight->endColor = Color{1, 1, 1, 1};
    highlight->speed = 0.5f;
    highlight->SetStartColors();  // the renderer was set after creation
    Material* own = renderer->Material();
    ASSERT_NE(own, shared.get()) << "the renderer's own instance is driven";

    highlight->StartHighlighting();
    std::vector<float> reds;
    // The highlight swings there and back, so no single frame has a known colour. Sampling 60
    // frames covers two swings of 0.5 s, and the lowest and highest red show both ends. Red is the
    // widest channel to watch, running from 0.2 to 1.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        reds.push_back(own->GetColor("_BaseColor").r);
    }
    const auto [lo, hi] = std::minmax_element(reds.begin(), reds.end());
    EXPECT_LT(*lo, 0.3f);
    EXPECT_GT(*hi, 0.9f) << "a 0.5 s swing reaches the end colour within a second";
    EXPECT_EQ(shared->GetColor("_BaseColor").r, 0.2f) << "the shared material is untouched";

    highlight->StopHighlighting();
    // Exact, because stopping writes back the stored start colour and does not blend towards it.
    EXPECT_EQ(own->GetColor("_BaseColor").r, 0.2f);
    Frames(10);
    EXPECT_EQ(own->GetColor("_BaseColor").r, 0.2f) << "stopped for good";
}

TEST_F(PartFeedbackTest, ATapSelectsOnlyWhileActive) {
    auto* selectable = Make("Part")->AddComponent<SelectableAttribute>();
    int clicks = 0;
    selectable->onClick.AddListener(selectable, [&] { ++clicks; });
    PointerEventData tap;
    selectable->OnPointerClick(tap);
    selectable->SetActive(false);
    // The same tap as before, so the active flag alone decides that this one is not counted.
    selectable->OnPointerClick(tap);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PartFeedbackTest, PlaneDragFollowsThePointerAcrossThePlane) {
    // World to screen conversion depends on the resolution, so it is fixed before the camera is
    // used.
    Screen::SetResolution(720, 1280);
    Entity* cameraEntity = Make("Main Camera");
    cameraEntity->GetTransform().SetPosition({0, 10, 0});
    cameraEntity->GetTransform().SetEulerAngles({90, 0, 0});  // looking straight down
    auto* camera = cameraEntity->AddComponent<Camera>();

    Entity* item = Make("Item");
    // The drag plane passes through the item, so with a normal of +y it is the plane y = 1. The
    // target below has y = 1 too, so the ray through the target's pixel meets the plane exactly at
    // the target.
    item->GetTransform().SetPosition({0, 1, 0});
    auto* draggable = item->AddComponent<PlaneDraggableAttribute>();
    draggable->planeNormal = {0, 1, 0};
    auto* drag = item->AddComponent<PlaneDragAction>();
    drag->planeDraggableAttribute = draggable;
    std::vector<std::string> heard;
    draggable->onPointerDownHandler.AddListener(draggable, [&] { heard.push_back("down"); });
    // The attribute only reports the pointer; the move happens because this handler calls
    // DoAction. The event's position has to be stored in the attribute before the handlers run, as
    // the action has no other source for it.
    draggable->onDragHandler.AddListener(draggable, [&] {
        heard.push_back("drag");
        drag->DoAction();
    });
    draggable->onPointerUpHandler.AddListener(draggable, [&] { heard.push_back("up"); });

    const Vector3 target{2, 1, 3};
    const Vector3 screen = camera->WorldToScreenPoint(target);
    PointerEventData event;
    event.pressEventCamera = camera;
    // The press lands on the item's own position, so the item is expected to end up right under
    // the pointer, with no offset from the grab.
    event.position = Vector2(camera->WorldToScreenPoint(Vector3(0, 1, 0)));
    draggable->OnPointerDown(event);
    event.position = {screen.x, screen.y};
    draggable->OnDrag(event);
    draggable->OnPointerUp(event);
    EXPECT_EQ(heard, (std::vector<std::string>{"down", "drag", "up"}));
    EXPECT_NEAR(glm::distance(item->GetTransform().Position(), target), 0.0f, 1e-3f);
    EXPECT_EQ(draggable->PointerDragPosition(), Vector2(screen.x, screen.y));

    // A plane the ray runs along, and an inactive attribute: nothing moves.
    draggable->planeNormal = {1, 0, 0};
    item->GetTransform().SetPosition({0, 1, 0});
    // This pixel gives a ray straight down from the camera, with direction {0, -1, 0}. Its dot
    // product with the normal {1, 0, 0} is 0, so there is no single hit point to move to.
    event.position = Vector2(camera->WorldToScreenPoint(Vector3(0, 1, 0)));
    draggable->OnDrag(event);
    EXPECT_EQ(item->GetTransform().Position(), Vector3(0, 1, 0));
    draggable->planeNormal = {0, 1, 0};
    draggable->SetActive(false);
    // With the normal restored, this is the pointer position that moved the item earlier, so only
    // the inactive flag can be what holds it still.
    event.position = {screen.x, screen.y};
    draggable->OnDrag(event);
    EXPECT_EQ(item->GetTransform().Position(), Vector3(0, 1, 0));
    // Down, drag and up from the first gesture, plus the drag along the parallel plane, which is
    // still reported although nothing moves. The drag on the inactive attribute adds no entry.
    EXPECT_EQ(heard.size(), 4u);
}

}  // namespace
}  // namespace ck::road_shooter::test
