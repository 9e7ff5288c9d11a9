/*
 * Checks the order in which UI elements are drawn and, since the last one drawn is the first one
 * hit, which of them a pointer at (640, 360) reaches. The boxes all sit at a zero offset, so they
 * overlap at that point and only the order decides the outcome. Elements are told apart by entity
 * name, and the lists are read straight after each change, with no frame stepped in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_world.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

namespace ck::test {
namespace {

using DrawOrderTest = UiTest;

std::vector<std::string> Names(const std::vector<Graphic*>& list) {
    std::vector<std::string> out;
    for (const Graphic* g : list)
        out.push_back(g->GetEntity().GetName());
    return out;
}

TEST_F(DrawOrderTest, CanvasesBySortingOrderAndElementsInHierarchyOrder) {
    Camera* cam = MakeCamera({0, 0, -10});
    Canvas* top = MakeCanvas("Top");
    top->sortingOrder = 5;
    Canvas* bottom = MakeCanvas("Bottom");
    Canvas* world = MakeCanvas("World", RenderMode::ScreenSpaceCamera, cam);
    world->sortingOrder = 100;  // below every overlay all the same

    RectTransform* panel = Box("Panel", bottom, {0, 0});
    Box("Icon", panel, {0, 0});
    Box("Caption", bottom, {0, 0});
    Box("Dialog", top, {0, 0});
    Box("Backdrop", world, {0, 0});
    // Sits under the panel, yet its own canvas at order 10 lifts it and its child above Dialog,
    // which draws at 5.
    RectTransform* popup = Box("Popup", panel, {0, 0});
    auto* nested = popup->GetEntity().AddComponent<Canvas>();
    nested->overrideSorting = true;
    nested->sortingOrder = 10;
    Box("PopupText", popup, {0, 0});
    Box("Hidden", bottom, {0, 0})->GetEntity().SetActive(false);

    EXPECT_EQ(Names(UiWorld::Get().GraphicsInDrawOrder()),
              (std::vector<std::string>{"Backdrop", "Panel", "Icon", "Caption", "Dialog", "Popup",
                                        "PopupText"}));

    // The topmost element under the pointer gets it.
    EXPECT_EQ(EventSystem::Get().Raycast({640, 360}).entity.Get(), scene().Find("PopupText"));
    std::vector<RaycastResult> hits = EventSystem::Get().RaycastAll({640, 360});
    // The same seven elements as in the draw list, front to back; the inactive one is in neither.
    ASSERT_EQ(hits.size(), 7u);
    EXPECT_EQ(hits.back().entity.Get(), scene().Find("Backdrop"));
    EXPECT_EQ(hits.back().camera.Get(), cam);

    // A canvas whose raycaster is off is drawn but not hit; a disabled one is neither.
    scene().Find("Top")->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    nested->overrideSorting = false;  // the popup takes its place in the bottom canvas
    // Dialog is still drawn above but takes no hits, and Popup now comes straight after Icon,
    // which leaves Caption as the topmost target.
    EXPECT_EQ(EventSystem::Get().Raycast({640, 360}).entity.Get(), scene().Find("Caption"));
    top->SetEnabled(false);
    EXPECT_EQ(
        Names(UiWorld::Get().GraphicsInDrawOrder()),
        (std::vector<std::string>{"Backdrop", "Panel", "Icon", "Popup", "PopupText", "Caption"}));
}

TEST_F(DrawOrderTest, ACanvasWithoutARaycasterTakesHitsUntilOneIsOff) {
    Entity* e = Make("Bare");
    e->AddComponent<Canvas>();
    Box("Tile", e->GetComponent<Canvas>(), {0, 0});
    EXPECT_EQ(EventSystem::Get().Raycast({640, 360}).entity.Get(), scene().Find("Tile"));
    // Once a raycaster is present its enabled state decides, so the tile can no longer be hit.
    e->AddComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_FALSE(EventSystem::Get().Raycast({640, 360}).IsValid());
}

}  // namespace
}  // namespace ck::test
