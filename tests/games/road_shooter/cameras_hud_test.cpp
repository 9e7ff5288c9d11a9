// Camera switching, camera listeners and offsets, the progress slider, UI followers, the
// marker over a tagged target and the animator actions, on the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/camera_rig/virtual_camera.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/rect_transform_utility.hpp"
#include "engine/ui/slider.hpp"
#include "framework/attributes/common/state_attributes.hpp"
#include "games/road_shooter/actions/hud_actions.hpp"
#include "games/road_shooter/play/scene_helpers.hpp"
#include "games/road_shooter/systems/level_generate_system.hpp"
#include "games/road_shooter/systems/switch_camera_system.hpp"
#include "tests/games/road_shooter/road_shooter_fixture.hpp"

namespace ck::road_shooter::test {
namespace {

// Builds small scenes by hand and steps them frame by frame, checking what the camera, HUD and
// animator components write: priorities, offsets, slider values, anchored positions and animator
// parameters. Components that look up others in their first frame need a Frames(1) between being
// made and being used. Events are recorded in local vectors that listeners hold by pointer or
// reference, so those vectors must outlive every later switch or update in the test. Components
// whose fields matter on waking are added to an inactive entity, filled in and then activated.
class CamerasHudTest : public RoadShooterTest {
  protected:
    VirtualCamera* Camera(const std::string& name, int priority) {
        auto* camera = Make(name)->AddComponent<VirtualCamera>();
        camera->priority = priority;
        return camera;
    }
    // The log is written through the pointer on every switch, so the caller's vector has to live
    // as long as the system is used. Either camera may be null.
    SwitchCameraSystem* System(VirtualCamera* main, VirtualCamera* car,
                               std::vector<std::string>* log) {
        Entity* e = Make("Systems");
        // Inactive while the two cameras are assigned, so the system wakes with both already in
        // place.
        e->SetActive(false);
        auto* system = e->AddComponent<SwitchCameraSystem>();
        system->mainVirtualCamera = main;
        system->carVirtualCamera = car;
        e->SetActive(true);
        system->onMainCameraSelected.AddListener(system, [log] { log->push_back("main"); });
        system->onCarCameraSelected.AddListener(system, [log] { log->push_back("car"); });
        return system;
    }
};

TEST_F(CamerasHudTest, EachSwitchSwapsPrioritiesAndAnnouncesTheLiveCamera) {
    std::vector<std::string> log;
    // Editor priorities do not matter: the first switch always goes to the car.
    VirtualCamera* main = Camera("Main", 5);
    VirtualCamera* car = Camera("Car", 30);
    SwitchCameraSystem* system = System(main, car, &log);
    auto* action = Make("Start")->AddComponent<SwitchCamera>();
    struct Step {
        int main, car;
        const char* announced;
        bool mainSelected;
    };
    // The selected camera gets 11 and the other 9, whatever they had before: 5 and 30 become 9 and
    // 11 on the first switch, then 11 and 9, then 9 and 11 again. Clearing the log each time shows
    // that a switch announces one camera, not both.
    for (Step s :
         {Step{9, 11, "car", false}, Step{11, 9, "main", true}, Step{9, 11, "car", false}}) {
        log.clear();
        action->DoAction();
        EXPECT_EQ(main->Priority(), s.main);
        EXPECT_EQ(car->Priority(), s.car);
        EXPECT_EQ(log, std::vector<std::string>{s.announced});
        EXPECT_EQ(system->mainSelected, s.mainSelected);
    }
}

TEST_F(CamerasHudTest, SwitchWithACameraMissingChangesNothing) {
    std::vector<std::string> log;
    VirtualCamera* main = Camera("Main", 10);
    SwitchCameraSystem* system = System(main, nullptr, &log);
    // The switch is a static call that reaches the live system by itself. With no car camera it
    // must stop before touching anything: the main camera keeps 10, nothing is announced and main
    // still counts as selected.
    SwitchCameraSystem::SwitchCamera();
    EXPECT_EQ(main->Priority(), 10);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(system->mainSelected);
}

TEST_F(CamerasHudTest, ListenersPassTheSwitchOnWhileActiveAndLeaveWhenDisabled) {
    std::vector<std::string> log;
    System(Camera("Main", 10), Camera("Car", 10), &log);
    std::vector<std::string> heard;
    // Each listener prefixes its name to what it hears, so one shared list shows both who passed a
    // switch on and in which order. The name is captured by value because the parameter is gone
    // once the lambda returns.
    auto listener = [&](const std::string& name) {
        auto* l = Make(name)->AddComponent<CameraSwitchedListenerAttribute>();
        l->onMainCameraSelected.AddListener(l, [&heard, name] { heard.push_back(name + " main"); });
        l->onCarCameraSelected.AddListener(l, [&heard, name] { heard.push_back(name + " car"); });
        return l;
    };
    auto* on = listener("on");
    auto* off = listener("off");
    auto* gone = listener("gone");
    // This frame has to come before the two changes below, since a listener disabled before
    // subscribing would show nothing about leaving.
    Frames(1);  // their first frame subscribes them
    // Two different ways to fall silent: this one is switched off but stays enabled, the next is
    // disabled and enabled again.
    off->SetActive(false);
    gone->SetEnabled(false);
    gone->SetEnabled(true);  // not subscribed again
    SwitchCameraSystem::SwitchCamera();
    SwitchCameraSystem::SwitchCamera();
    // The car comes first because a new system starts with main selected. Neither of the other two
    // listeners adds a line.
    EXPECT_EQ(heard, (std::vector<std::string>{"on car", "on main"}));
    EXPECT_EQ(log, (std::vector<std::string>{"car", "main"}));
    (void)on;
}

// The attribute knows nothing of the camera here: SetIsSelected raises onSelect or onDeselect,
// then onSwitched with the value, and the listener below hands that value to ChangeCameraPriority,
// which writes 20 or 1.
TEST_F(CamerasHudTest, SelectionAnnouncesEverySetAndDrivesThePriority) {
    VirtualCamera* camera = Camera("Car", 10);
    Entity* e = Make("Car camera");
    auto* attribute = e->AddComponent<VirtualCameraAttribute>();
    auto* priority = e->AddComponent<ChangeCameraPriority>();
    priority->camera = camera;
    priority->selectCameraPriority = 20;
    priority->deselectCameraPriority = 1;
    std::vector<std::string> log;
    attribute->onSelect.AddListener(e, [&] { log.push_back("select"); });
    attribute->onDeselect.AddListener(e, [&] { log.push_back("deselect"); });
    attribute->onSwitched.AddListener(e, [&](const bool& selected) {
        log.push_back(selected ? "switched on" : "switched off");
        priority->DoAction(selected);
    });
    struct Step {
        bool value;
        int priority;
        std::vector<std::string> log;
    };
    // The second step sets true when it is already true and still expects both events, so setting
    // the same value is not skipped. The order within a step counts too: select or deselect comes
    // before switched.
    for (const Step& s :
         {Step{true, 20, {"select", "switched on"}}, Step{true, 20, {"select", "switched on"}},
          Step{false, 1, {"deselect", "switched off"}}}) {
        log.clear();
        attribute->SetIsSelected(s.value);
        EXPECT_EQ(log, s.log);
        EXPECT_EQ(camera->Priority(), s.priority);
        EXPECT_EQ(attribute->IsSelected(), s.value);
    }
}

TEST_F(CamerasHudTest, OffsetBlendStopsJustShortOfTheTarget) {
    struct Case {
        float time;
        int frames;  // of 1/60 s
        bool reachesNearTarget;
    };
    // At 1/60 s a frame, 90 frames are 1.5 s, well past the one second blend, and 30 frames are
    // its halfway point. A time of zero or less must neither jump to the target nor divide by
    // zero: the offset stays where it was.
    for (Case c : {Case{1.0f, 90, true}, Case{1.0f, 30, false}, Case{0.0f, 30, false},
                   Case{-1.0f, 30, false}}) {
        VirtualCamera* camera = Camera("Car", 10);
        auto* body = camera->GetEntity().AddComponent<FollowBody>();
        body->followOffset = {0, 0, 0};
        Entity* e = Make("Zoom");
        auto* change = e->AddComponent<ChangeCmOffset>();
        change->virtualCamera = camera;
        change->targetOffset = {0, 6, -12};
        change->targetTime = c.time;
        // Needed before DoAction, or the action would have no follow body to move.
        Frames(1);  // its first frame finds the follow body
        change->DoAction();
        Frames(c.frames);
        const Vector3 offset = body->FollowOffset();
        // The full way is the length of (0, 6, -12), about 13.42, so the checks below can speak of
        // the share still left to go.
        const float left = glm::distance(offset, change->targetOffset);
        const float full = glm::length(change->targetOffset);
        if (c.time <= 0.0f) {
            EXPECT_EQ(offset, Vector3(0.0f)) << "time " << c.time;
        } else if (c.reachesNearTarget) {
            // The last blend is the frame before the time ran out: short by about a frame.
            EXPECT_GT(left, 0.0f);
            // One frame of a one second blend covers 1/60 of the way, about 0.22. The limit allows
            // one and a half frames, about 0.34, to leave room for rounding in the summed time.
            EXPECT_LE(left, full * 1.5f / 60.0f);
            // Each side is the share of its own axis covered so far, y out of 6 and z out of -12.
            // They are equal only if both axes move at the same rate.
            EXPECT_NEAR(offset.y / 6.0f, -offset.z / 12.0f, 1e-5f);  // on the straight line
        } else {
            // After 0.5 s of 1 s half the way is left, and the tolerance of 0.05 is worth three
            // frames.
            EXPECT_NEAR(left / full, 0.5f, 0.05f);
        }
        // Both go before the next row, so no earlier camera or running blend is left beside the
        // new ones.
        DestroyImmediate(&camera->GetEntity());
        DestroyImmediate(e);
    }
}

// The finish is chunkStep.z times finishChunkNumber, 12 * 10 = 120. The maximum is the finish less
// the offset, 120 - 20 = 100, while the value is the player's plain z, so the offset shortens the
// bar without shifting the value.
TEST_F(CamerasHudTest, SliderRunsFromTheOffsetToTheFinishAndShowsThePlayersZ) {
    Entity* systems = Make("Systems");
    auto* generator = systems->AddComponent<LevelGenerateSystem>();
    generator->chunkStep = {0, 0, 12};
    generator->finishChunkNumber = 10;  // finish at z 120
    Entity* player = Make("Car");
    player->AddComponent<framework::PlayerAttribute>();
    player->GetTransform().SetPosition({0, 0, 50});
    Entity* hud = Make("Progress");
    auto* slider = hud->AddComponent<Slider>();
    auto* progress = hud->AddComponent<VictoryProgressSliderAttribute>();
    progress->victorySlider = slider;
    progress->offset = 20;
    int loaded = 0;
    progress->onPlayerLoaded.AddListener(progress, [&] { ++loaded; });
    auto* update = hud->AddComponent<UpdateVictorySliderValue>();
    update->victoryProgressSliderAttribute = progress;
    // In this frame the attribute finds the player and works out the finish, and it announces the
    // player once. The update action is started only afterwards because it reads both.
    Frames(1);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(progress->player.TryGet(), player);
    EXPECT_FLOAT_EQ(progress->finishZPosition, 120.0f);
    update->StartAction();
    Frames(1);
    EXPECT_FLOAT_EQ(slider->maxValue, 100.0f);
    EXPECT_FLOAT_EQ(slider->Value(), 50.0f);
    player->GetTransform().SetPosition({0, 0, 70});
    // If the maximum were worked out again it would become 120 - 0 = 120. It stays at 100 while
    // the value goes on following the player to 70.
    progress->offset = 0;  // configured once: the maximum stays
    Frames(1);
    EXPECT_FLOAT_EQ(slider->maxValue, 100.0f);
    EXPECT_FLOAT_EQ(slider->Value(), 70.0f);
}

TEST_F(CamerasHudTest, SliderUpdateWithoutItsAttributeCompletesAtOnce) {
    auto* update = Make("Progress")->AddComponent<UpdateVictorySliderValue>();
    int completed = 0;
    update->onComplete.AddListener(update, [&] { ++completed; });
    update->StartAction();
    // The second frame shows that the action ended: had it kept running, it could have completed
    // more than once.
    Frames(2);
    EXPECT_EQ(completed, 1);
}

TEST_F(CamerasHudTest, UiElementFollowsTheScreenPoint) {
    Entity* canvasEntity = Make("HUD");
    canvasEntity->AddComponent<Canvas>();
    auto* root = canvasEntity->AddComponent<RectTransform>();
    (void)root;
    Entity* parent = Make("Area", &canvasEntity->GetTransform());
    auto* parentRect = parent->AddComponent<RectTransform>();
    parentRect->sizeDelta = {400, 400};
    Entity* element = Make("Crosshair", &parent->GetTransform());
    auto* elementRect = element->AddComponent<RectTransform>();
    Frames(1);
    auto* movable = element->AddComponent<MovableUiElement>();
    movable->parentRect = parentRect;
    movable->elementRect = elementRect;
    auto* update = element->AddComponent<UpdateRectPosition>();
    update->movableUiElement = movable;
    // The movable only announces the point. It is the action that turns it into a position inside
    // parentRect and writes it to elementRect, so without this listener nothing would move.
    movable->onUpdatePosition.AddListener(
        update, [update](const Vector2& point) { update->DoAction(point); });
    Vector2 expected(0.0f);
    // The expected position comes from the same utility with a null camera, so the test depends on
    // the conversion being used and not on where the layout puts the parent.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
        *parentRect, Vector2(700, 400), nullptr, expected));
    movable->UpdatePosition(Vector2(700, 400));
    EXPECT_EQ(elementRect->anchoredPosition, expected);
    movable->UpdatePosition(Vector2(5000, -300));  // off the screen: not clamped
    Vector2 far(0.0f);
    RectTransformUtility::ScreenPointToLocalPointInRectangle(*parentRect, Vector2(5000, -300),
                                                             nullptr, far);
    EXPECT_EQ(elementRect->anchoredPosition, far);
    // The two points are 4300 pixels apart in x. An element held within the screen or its parent
    // could not have moved by more than 4000.
    EXPECT_GT(far.x - expected.x, 4000.0f);
}

// The animator actions write the parameter they name: a float to its value, a trigger set.
TEST_F(CamerasHudTest, AnimatorActionsSetTheNamedParameter) {
    using P = AnimatorControllerParameterType;
    struct Case {
        const char* parameter;
        bool trigger;  // TriggerAnimatorParameter, else SetAnimatorFloat to 2.5
        float lean;    // the float parameter after the action
        bool jump;     // the trigger after the action
        bool warns;
    };
    // Lean starts at 0.25 and jump unset, so a refused write shows as exactly those values. Names
    // match by case, so "Lean" is not found, and the type must match too: a float written to the
    // trigger changes neither parameter.
    for (Case c : {Case{"lean", false, 2.5f, false, false}, Case{"jump", true, 0.25f, true, false},
                   // The other kind's name or an unknown one changes nothing, with a warning.
                   Case{"jump", false, 0.25f, false, true}, Case{"lean", true, 0.25f, false, true},
                   Case{"Lean", false, 0.25f, false, true}}) {
        log.Clear();
        Entity* e = Make("Enemy");
        // The parameters have to be in place before the animator wakes, so it is filled in while
        // its entity is inactive.
        e->SetActive(false);
        auto* animator = e->AddComponent<Animator>();
        animator->parameters = {{"lean", P::Float, 0.25f, 0, false},
                                {"jump", P::Trigger, 0, 0, false}};
        e->SetActive(true);
        if (c.trigger) {
            auto* action = e->AddComponent<TriggerAnimatorParameter>();
            action->target = animator;
            action->parameterName = c.parameter;
            action->DoAction();
        } else {
            auto* action = e->AddComponent<SetAnimatorFloat>();
            action->target = animator;
            action->parameterName = c.parameter;
            action->value = 2.5f;
            action->DoAction();
        }
        EXPECT_FLOAT_EQ(animator->GetFloat("lean"), c.lean) << c.parameter << " " << c.trigger;
        EXPECT_EQ(animator->GetBool("jump"), c.jump) << c.parameter << " " << c.trigger;
        EXPECT_EQ(log.Messages(LogLevel::Warning).empty(), !c.warns)
            << c.parameter << " " << c.trigger;
        DestroyImmediate(e);
    }
    // Without an animator both do nothing.
    Entity* e = Make("Bare");
    // Both have a null target and an empty name here, and the check below wants no error logged
    // for either.
    e->AddComponent<SetAnimatorFloat>()->DoAction();
    e->AddComponent<TriggerAnimatorParameter>()->DoAction();
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());
}

// The marker finds its target by tag once it exists, follows it on screen while it lives in
// front of the camera, and shows its health against its full health.
TEST_F(CamerasHudTest, TheMarkerFollowsItsTaggedTargetWhileItLivesOnScreen) {
    // Fixes the screen size before the camera is used, because the projected point depends on it.
    // The last line puts the default back for the tests that follow.
    Screen::SetResolution(720, 1280);
    auto* camera = Make("Main Camera")->AddComponent<ck::Camera>();  // at the origin, along +z
    Entity* hud = Make("Marker");
    auto* follower = hud->AddComponent<MovableUiElement>();
    std::vector<Vector2> points;
    // Collects each point sent to the follower. The list is cleared before each step that expects
    // silence, so an empty list means that nothing was sent during that step.
    follower->onUpdatePosition.AddListener(follower,
                                           [&](const Vector2& p) { points.push_back(p); });
    Entity* shown = Make("Shown");
    Entity* barEntity = Make("Bar");
    auto* bar = barEntity->AddComponent<Slider>();
    Entity* e = Make("Watcher");
    // The watcher stays inactive until its camera, tag and display objects are all assigned.
    e->SetActive(false);
    auto* marker = e->AddComponent<ScreenMarker>();
    marker->camera = camera;
    marker->targetTag = "Boss";
    marker->worldOffset = {0.0f, 2.0f, 0.0f};
    marker->follower = follower;
    marker->marker = shown;
    marker->healthBar = bar;
    e->SetActive(true);
    Frames(2);
    EXPECT_FALSE(shown->ActiveSelf()) << "hidden while there is no boss";
    EXPECT_TRUE(points.empty());

    Entity* boss = Make("Boss");
    boss->SetTag("Boss");
    boss->GetTransform().SetPosition({1.0f, 0.0f, 10.0f});
    auto* health = boss->AddComponent<DamageableAttribute>();
    health->_maxHp = 24;
    health->currentHp = 20;
    Frames(20);  // found within a look or two
    ASSERT_TRUE(shown->ActiveSelf());
    ASSERT_FALSE(points.empty());
    // The target's position (1, 0, 10) plus the world offset (0, 2, 0) gives (1, 2, 10). Only x
    // and y of the projected point are passed on.
    const Vector3 expected = camera->WorldToScreenPoint({1.0f, 2.0f, 10.0f});
    EXPECT_EQ(points.back(), Vector2(expected.x, expected.y)) << "the point above the boss";
    EXPECT_FLOAT_EQ(bar->maxValue, 24.0f);
    EXPECT_FLOAT_EQ(bar->Value(), 20.0f);

    health->currentHp = 5;
    // A single frame is enough here: once the target is found its health is read each frame,
    // without waiting for another look.
    Frames(1);
    EXPECT_FLOAT_EQ(bar->Value(), 5.0f);

    boss->GetTransform().SetPosition({1.0f, 0.0f, -10.0f});  // behind the camera
    points.clear();
    // Behind the camera the marker hides and also sends no point, since a point projected from
    // there would put it in a misleading place.
    Frames(1);
    EXPECT_FALSE(shown->ActiveSelf());
    EXPECT_TRUE(points.empty());
    boss->GetTransform().SetPosition({1.0f, 0.0f, 10.0f});
    // Coming back into view needs no new search either, so the marker returns within a frame.
    Frames(1);
    EXPECT_TRUE(shown->ActiveSelf());

    // The boss was moved back in front first, so its health is the only reason left for hiding.
    health->currentHp = 0;  // dead: hidden for good, though it still stands there
    points.clear();
    Frames(2);
    EXPECT_FALSE(shown->ActiveSelf());
    EXPECT_TRUE(points.empty());
    Screen::SetResolution(Screen::kDefaultWidth, Screen::kDefaultHeight);
}

}  // namespace
}  // namespace ck::road_shooter::test
