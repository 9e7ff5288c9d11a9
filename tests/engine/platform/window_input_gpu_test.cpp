// SDL events pushed into the queue, through the event pump and the input devices, to UI
// buttons, colliders and game code; quitting, focus and resizing.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/platform/event_pump.hpp"
#include "engine/platform/window_loop.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "tests/engine/platform/gpu_fixture.hpp"

namespace ck::test {
namespace {

// Counts clicks that reach its entity.
class ClickCounter : public Component, public IPointerClickHandler {
  public:
    int clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

// The count is static, so it outlives the component and carries over from one test to the next. A
// test that reads it must set it to zero first.
class QuitProbe : public Component {
  public:
    static inline int quits = 0;
    void OnApplicationQuit() override { ++quits; }
};

class WindowInputTest : public GpuTest {
  protected:
    void SetUp() override {
        GpuTest::SetUp();
        // SDL has one event queue for the whole process. Whatever an earlier test or the window
        // itself left there would otherwise arrive in this test's first pump, mixed with the
        // events it pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        pump_ = std::make_unique<platform::EventPump>(*SharedWindow());
    }
    void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    // Window coordinates count down from the top; screen pixels up from the bottom.
    static int WindowY(float screenY) { return kHeight - 1 - static_cast<int>(screenY); }

    // Takes screen pixels with y up, as the engine reports them, and turns them into SDL's window
    // coordinates: screen y 0 becomes kHeight - 1, the bottom row. The ASSERT leaves this helper
    // alone, so a failed push marks the test as failed but does not stop it.
    void PushMouse(Uint32 type, Vector2 screen) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(SharedWindow()->Handle());
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(screen.x);
        e.button.y = WindowY(screen.y);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // SDL gives finger positions as fractions of the window, 0 to 1 with y down, so the pixels are
    // divided by the size and y is flipped. Down and up must carry the same finger id to count as
    // one tap.
    void PushFinger(Uint32 type, Vector2 screen, SDL_FingerID finger = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = screen.x / kWidth;
        e.tfinger.y = 1.0f - screen.y / kHeight;
        e.tfinger.pressure = 1.0f;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // Fills in the keycode but leaves the scancode at zero, so these tests depend on the pump
    // reading keysym.sym.
    void PushKey(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // Pumps what was pushed, then runs a frame.
    platform::PumpResult Frame() {
        // The pump has to come first: it hands the events to the input devices, and the frame
        // after it is the one in which game code and UI see them. A press and its release
        // therefore each get a Frame() of their own.
        const platform::PumpResult result = pump_->Pump();
        engine.RunFrames(1);
        return result;
    }
    // The position is the lower-left corner in screen pixels. With {100, 60} and size {80, 40} the
    // button spans x 100 to 180 and y 60 to 100, so (140, 80) is its middle.
    Button* MakeButton(Canvas* canvas, Vector2 position, Vector2 size) {
        Image* image = MakeImage(canvas, position, size, Color::white);
        auto* button = image->GetEntity().AddComponent<Button>();
        button->targetGraphic = image;
        return button;
    }

    // Made anew for each test, so hooks and the focus state set in one test do not reach the next.
    std::unique_ptr<platform::EventPump> pump_;
};

TEST_F(WindowInputTest, MouseClickPushedAsSdlEventsReachesAUiButton) {
    MakeCamera({0.0f, 0.0f, -5.0f});
    Canvas* canvas = MakeOverlayCanvas();
    Button* button = MakeButton(canvas, {100.0f, 60.0f}, {80.0f, 40.0f});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    PushMouse(SDL_MOUSEBUTTONDOWN, {140.0f, 80.0f});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // An exact comparison works because the coordinates are whole numbers: the flip in WindowY and
    // the pump's flip back cancel out, and 80 comes back as 80.
    EXPECT_EQ(Input::MousePosition(), Vector3(140.0f, 80.0f, 0.0f));
    PushMouse(SDL_MOUSEBUTTONUP, {140.0f, 80.0f});
    Frame();
    EXPECT_EQ(clicks, 1);

    // A click beside the button is nobody's.
    PushMouse(SDL_MOUSEBUTTONDOWN, {20.0f, 20.0f});
    Frame();
    PushMouse(SDL_MOUSEBUTTONUP, {20.0f, 20.0f});
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowInputTest, TouchTapReachesAColliderUnlessUiCoversIt) {
    Camera* camera = MakeCamera({0.0f, 0.0f, -5.0f});
    Entity* target = Make("Target");
    target->AddComponent<BoxCollider>();
    auto* counter = target->AddComponent<ClickCounter>();
    // The tap is aimed by projecting the cube's centre through the camera, so it follows the
    // camera and window size instead of relying on fixed pixels.
    const Vector3 centre = camera->WorldToScreenPoint(Vector3(0.0f));
    const Vector2 tap(centre.x, centre.y);

    PushFinger(SDL_FINGERDOWN, tap);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    // A pixel of slack, because the position went through a fraction of the window and back.
    EXPECT_NEAR(Input::GetTouch(0).position.x, tap.x, 1.0f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, tap.y, 1.0f);
    PushFinger(SDL_FINGERUP, tap);
    Frame();
    EXPECT_EQ(counter->clicks, 1);

    // A button over the cube takes the tap first.
    Canvas* canvas = MakeOverlayCanvas();
    // Half the size is taken off to get the corner, so the 60 by 60 button is centred on the very
    // point that hit the cube before.
    Button* button = MakeButton(canvas, tap - Vector2(30.0f), {60.0f, 60.0f});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    PushFinger(SDL_FINGERDOWN, tap, 8);
    Frame();
    PushFinger(SDL_FINGERUP, tap, 8);
    Frame();
    EXPECT_EQ(clicks, 1);
    // Still the one click from the first tap: the button took the second, and the collider behind
    // it got nothing.
    EXPECT_EQ(counter->clicks, 1);
}

TEST_F(WindowInputTest, KeysReachTheGameExceptThoseTheHookKeeps) {
    pump_->SetKeyHook([](KeyCode key) { return key == KeyCode::F1; });
    PushKey(SDL_KEYDOWN, SDLK_a);
    // Both keys go down in the same pump, which shows that the hook decides key by key and does
    // not hold back the whole batch.
    PushKey(SDL_KEYDOWN, SDLK_F1);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::F1));
    PushKey(SDL_KEYUP, SDLK_F1);
    PushKey(SDL_KEYUP, SDLK_a);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    // The release of a kept key stays away from the game too, so the game does not see a key come
    // up that it never saw go down.
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::F1));
}

TEST_F(WindowInputTest, PressesAndWheelTurnsTheHookKeepsNeverReachTheGame) {
    MakeCamera({0.0f, 0.0f, -5.0f});
    Canvas* canvas = MakeOverlayCanvas();
    Button* button = MakeButton(canvas, {100.0f, 60.0f}, {80.0f, 40.0f});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // The hook keeps what lands left of x = 120 (a tool's panel), and sees the rest.
    std::vector<platform::PointerInput> seen;
    // Returning true keeps the input from the game. The lambda holds references to locals of this
    // test, so the pump must not be run with it after the test body ends.
    pump_->SetPointerHook([&](const platform::PointerInput& input) {
        seen.push_back(input);
        return input.position.x < 120.0f;
    });

    // x = 110 lies on the button (100 to 180) and also left of 120, so without the hook this press
    // would have clicked the button.
    PushMouse(SDL_MOUSEBUTTONDOWN, {110.0f, 80.0f});
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    PushMouse(SDL_MOUSEBUTTONUP, {110.0f, 80.0f});
    Frame();
    EXPECT_EQ(clicks, 0) << "a kept press reached the button";
    EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "its release went to the game alone";
    ASSERT_EQ(seen.size(), 1u) << "releases are not shown to the hook";
    EXPECT_EQ(seen[0].kind, platform::PointerInput::Kind::Press);
    EXPECT_EQ(seen[0].button, 0);
    EXPECT_NEAR(seen[0].position.x, 110.0f, 1.0f);
    EXPECT_NEAR(seen[0].position.y, 80.0f, 1.0f);

    // x = 160 is on the same button but right of 120, so the hook sees the press and lets it
    // through.
    PushMouse(SDL_MOUSEBUTTONDOWN, {160.0f, 80.0f});
    Frame();
    PushMouse(SDL_MOUSEBUTTONUP, {160.0f, 80.0f});
    Frame();
    EXPECT_EQ(clicks, 1) << "a press the hook saw and let pass";
    EXPECT_EQ(seen.size(), 2u);

    // A wheel turn where the mouse was last: over the kept part, then not.
    SDL_Event wheel{};
    // The event carries no position of its own here. The pump places the turn where the last mouse
    // event was, which is why a press is pushed before each turn.
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = SDL_GetWindowID(SharedWindow()->Handle());
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1.0f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    PushMouse(SDL_MOUSEBUTTONDOWN, {20.0f, 20.0f});
    ASSERT_EQ(SDL_PushEvent(&wheel), 1);
    Frame();
    // Two presses from before, then this press at x = 20 and the wheel turn, so the turn is
    // seen[3].
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3].kind, platform::PointerInput::Kind::Wheel);
    EXPECT_FLOAT_EQ(seen[3].wheel, 1.0f);
    EXPECT_NEAR(seen[3].position.x, 20.0f, 1.0f);
    EXPECT_EQ(Input::MouseScrollDelta().y, 0.0f) << "a kept turn scrolled the game";
    PushMouse(SDL_MOUSEBUTTONUP, {20.0f, 20.0f});
    // This press moves the known mouse position to x = 200, outside the kept part, so the same
    // wheel event now scrolls the game.
    PushMouse(SDL_MOUSEBUTTONDOWN, {200.0f, 20.0f});
    ASSERT_EQ(SDL_PushEvent(&wheel), 1);
    Frame();
    EXPECT_EQ(Input::MouseScrollDelta().y, 1.0f);
    PushMouse(SDL_MOUSEBUTTONUP, {200.0f, 20.0f});
    Frame();
}

TEST_F(WindowInputTest, LosingFocusReleasesHeldKeysAndButtons) {
    PushKey(SDL_KEYDOWN, SDLK_SPACE);
    PushMouse(SDL_MOUSEBUTTONDOWN, {10.0f, 10.0f});
    Frame();
    ASSERT_TRUE(Input::GetKey(KeyCode::Space));
    ASSERT_TRUE(Input::GetMouseButton(0));
    // No key-up or mouse-up is pushed, so the releases checked below can come from the loss of
    // focus alone. Without them a key let go while another window has focus would stay held.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    const platform::PumpResult result = Frame();
    EXPECT_TRUE(result.focusLost);
    EXPECT_FALSE(pump_->Focused());
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(WindowInputTest, ResizingTheWindowResizesTheScreen) {
    platform::Window& window = *SharedWindow();
    window.SetSize(400, 300);
    // Pumps without running a frame: the screen size must already be up to date when the pump
    // returns.
    pump_->Pump();
    EXPECT_EQ(Screen::Width(), window.DrawableSize().x);
    EXPECT_EQ(Screen::Height(), window.DrawableSize().y);
    EXPECT_EQ(Screen::Width(), 400);
    // The window is shared with other tests, which count on kWidth by kHeight, so its size is put
    // back and pumped through.
    window.SetSize(kWidth, kHeight);
    pump_->Pump();
    EXPECT_EQ(Screen::Width(), kWidth);
}

TEST_F(WindowInputTest, QuitEndsTheLoopAndRunsTheQuitCallbacksOnce) {
    MakeCamera({0.0f, 0.0f, -5.0f});
    Make("Probe")->AddComponent<QuitProbe>();
    QuitProbe::quits = 0;
    platform::LoopOptions options;
    options.sound = false;
    options.maxFrames = 600;  // a safety net: the quit should end it at once
    platform::WindowLoop loop(*SharedWindow(), engine, options);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(loop.Run(), 0);
    EXPECT_EQ(QuitProbe::quits, 1);
    // The quit was in the queue before Run() began, so the loop stops almost at once, far from the
    // 600 frames allowed.
    EXPECT_LT(Time::FrameCount(), 3);
    // The loop has already run the quit callbacks; quitting the engine again must not run them a
    // second time.
    engine.Quit();
    EXPECT_EQ(QuitProbe::quits, 1);
}

TEST_F(WindowInputTest, PauseKeyFreezesTheSceneWhileTheLoopGoesOn) {
    MakeCamera({0.0f, 0.0f, -5.0f});
    platform::LoopOptions options;
    options.sound = false;
    // The limit counts turns of the loop, not scene frames. It ends Run() here although the paused
    // scene does not advance at all.
    options.maxFrames = 5;
    platform::WindowLoop loop(*SharedWindow(), engine, options);
    // Pushed before Run(), so the loop's first pump finds it and the pause takes hold before any
    // scene frame has run.
    PushKey(SDL_KEYDOWN, SDLK_p);
    loop.Run();
    EXPECT_TRUE(loop.Paused());
    EXPECT_EQ(Time::FrameCount(), 0) << "a paused game runs no frames";
    EXPECT_FALSE(Input::GetKey(KeyCode::P));
}

}  // namespace
}  // namespace ck::test
