// One frame of a HUD scene: the on-screen joystick held and dragged, a coin count, a bar
// slide and the level timer running, and Input.GetAxis read 1 000 times (what a game's
// controls cost per frame). Target: 20 µs of CPU in the release build.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic_raycaster.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "hud/progress_bar_attribute.hpp"
#include "hud/refresh_coin_value_action.hpp"
#include "hud/refresh_progress_amount_action.hpp"
#include "hud/update_level_timer_action.hpp"
#include "input/helpers/on_screen_stick.hpp"
#include "input/joystick/input.hpp"
#include "input/joystick/joystick_actions.hpp"
#include "input/joystick/joystick_attribute.hpp"

namespace {

// Builds a joystick and some HUD read-outs in code, moves a finger through a pointer source and
// times whole engine frames plus 1 000 axis reads; a second benchmark times the reads with no HUD
// around them. Element and Label supply the UI parts, and the four joystick actions meet in one
// shared JoystickAttribute. The scene must be wired and run for a frame before the actions start,
// and a further untimed frame follows the finger going down. After the loop the HUD actions and
// the stick are checked, since a frame with one of them idle would measure less work.
ck::RectTransform* Element(ck::Scene& scene, const char* name, ck::Transform* parent,
                           ck::Vector2 size) {
    ck::Entity* e = scene.CreateEntity(name, parent);
    e->AddComponent<ck::Image>();
    // The RectTransform is fetched rather than added, so it must already be on the entity once the
    // Image is.
    auto* rt = e->GetComponent<ck::RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
}

ck::Text* Label(ck::Scene& scene, ck::Transform* parent, const char* text) {
    ck::Entity* e = scene.CreateEntity("Label", parent);
    auto* label = e->AddComponent<ck::Text>();
    label->text = text;
    label->raycastTarget = false;  // over the stick, like a HUD's read-outs
    return label;
}

void BM_JoystickHudFrame(benchmark::State& state) {
    ck::LogCapture quiet;
    ck::Engine engine;
    ck::Scene& scene = engine.ActiveScene();
    ck::Entity* canvas = scene.CreateEntity("HUD");
    canvas->AddComponent<ck::Canvas>();
    canvas->AddComponent<ck::GraphicRaycaster>();
    ck::Transform* root = &canvas->GetTransform();

    // The joystick, wired as a scene wires it.
    ck::RectTransform* area = Element(scene, "Joystick", root, {600, 600});
    ck::RectTransform* body = Element(scene, "Body", &area->GetTransform(), {200, 200});
    ck::RectTransform* handle = Element(scene, "Handle", &area->GetTransform(), {80, 80});
    ck::Entity& je = area->GetEntity();
    auto* joystick = je.AddComponent<ck::input::JoystickAttribute>();
    joystick->body = body;
    joystick->handler = handle;
    joystick->joystickPosition = ck::input::JoystickPosition::Floating;
    auto* down = je.AddComponent<ck::input::PointerDownAction>();
    auto* drag = je.AddComponent<ck::input::DragAction>();
    auto* up = je.AddComponent<ck::input::PointerUpAction>();
    auto* update = je.AddComponent<ck::input::UpdateInputWrapperValuesAction>();
    down->joystickAttribute = drag->joystickAttribute = up->joystickAttribute = joystick;
    update->joystickAttribute = joystick;
    // The listeners are given their method as a string, so a renamed DoAction would not be caught
    // here by the compiler.
    joystick->onPointerDown.AddWiredListener(down, "DoAction");
    joystick->onDrag.AddWiredListener(drag, "DoAction");
    joystick->onPointerUp.AddWiredListener(up, "DoAction");
    je.AddComponent<ck::input::OnScreenStick>()->joystickAttribute = joystick;

    // Three HUD actions that keep running for the whole benchmark.
    auto* coins = scene.CreateEntity("Coins")->AddComponent<ck::hud::RefreshCoinValueAction>();
    coins->text = Label(scene, root, "0");
    coins->value = 1000000;
    // So long a duration outlasts the run, which keeps the count under way in every timed frame.
    coins->actionTime = 1e9f;
    ck::RectTransform* frame = Element(scene, "Bar", root, {400, 30});
    ck::RectTransform* fill = Element(scene, "Fill", &frame->GetTransform(), {400, 30});
    // Like the labels, the bar and its fill stay out of raycasts, so that the finger reaches the
    // joystick and not a read-out.
    frame->GetEntity().GetComponent<ck::Image>()->raycastTarget = false;
    fill->GetEntity().GetComponent<ck::Image>()->raycastTarget = false;
    ck::Entity* barEntity = scene.CreateEntity("Progress");
    // The entity stays inactive until both components have their references, so whatever runs on
    // activation finds them set.
    barEntity->SetActive(false);
    auto* bar = barEntity->AddComponent<ck::hud::ProgressBarAttribute>();
    bar->progressBarAmountTransform = fill;
    auto* slide = barEntity->AddComponent<ck::hud::RefreshProgressAmountAction>();
    slide->progressBarAttribute = bar;
    slide->actionTime = 1e9f;
    barEntity->SetActive(true);
    auto* timer = scene.CreateEntity("Timer")->AddComponent<ck::hud::UpdateLevelTimerAction>();
    timer->timerTextValue = Label(scene, root, "");

    engine.RunFrames(1);
    coins->StartAction();
    bar->SetProgressValue(100.0f);
    slide->StartAction();
    timer->StartAction();
    update->StartAction();

    // A finger holds the stick and circles: every frame a drag.
    const ck::Vector2 centre = ck::Screen::Size() * 0.5f;
    std::vector<ck::PointerSample> pointers{{0, centre, true, ck::PointerButton::Left}};
    // The lambda reads `pointers` by reference: writing pointers[0] before a frame is enough to
    // move the finger, and the vector must outlive the frames that poll it.
    ck::EventSystem::Get().SetPointerSource(
        [&](std::vector<ck::PointerSample>& out) { out = pointers; });
    // Delivers the press outside the timing, so the loop starts with the stick already held.
    engine.RunFrames(1);
    int frameNo = 0;
    float sum = 0.0f;
    for (auto _ : state) {
        const float a = static_cast<float>(frameNo++) * 0.1f;
        // The finger goes round 0.1 radian a frame at radius 150, about 15 units a step and 63
        // frames a turn. Its position therefore differs from the last frame's, which is what makes
        // each frame a drag.
        pointers[0].position = centre + ck::Vector2(std::cos(a), std::sin(a)) * 150.0f;
        engine.RunFrames(1, 1.0f / 60.0f);
        for (int i = 0; i < 500; ++i) {
            sum += ck::input::Input::GetAxis("Horizontal");
            sum += ck::input::Input::GetAxis("Vertical");
        }
        // Keeps the compiler from dropping the reads, whose sum is otherwise unused.
        benchmark::DoNotOptimize(sum);
    }
    if (!coins->IsActive() || !slide->IsActive() || !timer->IsActive())
        state.SkipWithError("a HUD action stopped");
    if (!joystick->IsHeld())
        state.SkipWithError("the stick was let go");
}
BENCHMARK(BM_JoystickHudFrame)->Unit(benchmark::kMicrosecond);

// The 1 000 axis reads alone.
void BM_GetAxis1000(benchmark::State& state) {
    ck::LogCapture quiet;
    ck::Engine engine;
    engine.RunFrames(1);
    float sum = 0.0f;
    for (auto _ : state) {
        // No frame runs inside this loop, so the input state stays as the warm-up frame left it
        // and the time is that of the reads by name.
        for (int i = 0; i < 500; ++i) {
            sum += ck::input::Input::GetAxis("Horizontal");
            sum += ck::input::Input::GetAxis("Vertical");
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GetAxis1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
