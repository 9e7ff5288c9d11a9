/*
 * Plays a scene in a window, or steps it headless when no display or window can be had. RunPlay
 * opens the window, sets the screen size, starts the session, and then wires hot reload, the
 * inspector and the input hooks onto one window loop. Those parts live together in a shared
 * Running object, because the hooks hold references into it and may be called after RunPlay's own
 * locals are gone. A run that records input has to come back from the loop so that SaveRecording
 * can write the script; other runs are handed to the hosted loop along with their state.
 */
#include "app/play_command.hpp"

#include <fmt/format.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "app/hot_reload.hpp"
#include "app/inspector_panel.hpp"
#include "engine/core/log.hpp"
#include "engine/gpu/gpu_renderer.hpp"
#include "engine/input/input_script.hpp"
#include "engine/platform/video_driver.hpp"
#include "engine/platform/window.hpp"
#include "engine/platform/window_loop.hpp"
#include "engine/render/screen.hpp"
#include "engine/sdk/ad_sdk.hpp"
#include "engine/sdk/analytics_reporter.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ck::app {

// The steps are a fixed 1/60 s instead of real time, so the default 180 frames ask for 3 seconds
// of play however fast they compute. The result is RunHeadless's exit code, so falling back is not
// in itself a failure.
int RunWithoutDisplay(const std::string& scene, const std::string& why, int frames,
                      const EngineSetup& setup, const std::string& more) {
    std::cout << fmt::format(
                     "casualkit: {}; running '{}' headless instead.\n"
                     "  (A window needs X11 or Wayland; `casualkit shot` renders pictures without "
                     "one.)\n",
                     why, scene)
              << more;
    SessionOptions session;
    session.scene = scene;
    session.setup = setup;
    return RunHeadless(session, frames, 1.0f / 60.0f);
}

bool SaveRecording(InputRecorder& recorder, const std::string& path) {
    // Recording ends before the save, so the script written and the event count printed describe
    // the same finished list.
    recorder.Stop();
    try {
        recorder.Save(path);
        std::cout << fmt::format("casualkit: recorded {} input events into {}\n",
                                 recorder.Script().Events().size(), path);
        return true;
    } catch (const std::exception& e) {
        // A failed save becomes a message and false rather than an exception; RunPlay turns that
        // into exit status 1.
        std::cerr << "casualkit: cannot save the recording: " << e.what() << "\n";
        return false;
    }
}

int RunPlay(const PlayOptions& options) {
    if (!platform::DisplayAvailable()) {
        return RunWithoutDisplay(options.scene, "no display found", options.headlessFrames,
                                 options.setup);
    }
    platform::WindowOptions windowOptions;
    windowOptions.title = "casualkit - " + options.scene;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.fullscreen = options.fullscreen;
    windowOptions.vsync = options.vsync;
    std::string error;
    std::unique_ptr<platform::Window> window = platform::Window::Open(windowOptions, error);
    // A display can be present and still give no window, so this is a second way into the headless
    // fallback, this time carrying the reason that Open reported.
    if (!window) {
        return RunWithoutDisplay(options.scene, "no window could be opened (" + error + ")",
                                 options.headlessFrames, options.setup);
    }
    Log::Info(fmt::format("Window {}x{} on {} ({}){}", window->DrawableSize().x,
                          window->DrawableSize().y, window->Driver(), window->GlVersion(),
                          window->VsyncActive() ? ", vsync" : ""));
    if (!window->FitNote().empty())
        std::cout << "casualkit: " << window->FitNote() << "\n";
    // Someone watches: shown ads wait for their close button.
    sdk::AdSdk::SetPlayerPresent(true);
    // Held together so the browser, which drives the frames itself, can keep them.
    struct Running {
        // Members are destroyed in reverse order: the report connection, inspector, reloader and
        // loop go before the engine they were built on, and the window goes last. Keep that in
        // mind when adding or moving a member.
        std::unique_ptr<platform::Window> window;
        std::unique_ptr<Engine> engine;
        std::optional<InputRecorder> recorder;
        std::unique_ptr<platform::WindowLoop> loop;
        std::unique_ptr<HotReload> reload;
        std::unique_ptr<InspectorModel> inspector;
        InspectorPanel panel;
        bool inspecting = false;
        std::function<void(const ReloadResult&)> show;
        Connection reports;
    };
    auto running = std::make_shared<Running>();
    // The local `window` is null from here on; later code has to go through running->window.
    running->window = std::move(window);
    running->engine = std::make_unique<Engine>();
    Engine& engine = *running->engine;
    // The first frame lays out for the window's real size.
    const glm::ivec2 pixels = running->window->DrawableSize();
    Screen::SetResolution(pixels.x, pixels.y);
    // The fields are filled by position, so this list must follow the order in which
    // SessionOptions declares them.
    SessionOptions session{options.scene, options.seed, options.inputScript, options.setup};
    // The engine, loaded scene and input script must be in place before the recorder, loop,
    // reloader and inspector are built on that engine.
    if (!StartSession(engine, session))
        return 1;
    platform::LoopOptions loop;
    loop.showFrameRate = options.showFrameRate;
    loop.sound = options.sound;
    if (!options.recordScript.empty())
        running->recorder.emplace(engine);
    running->loop = std::make_unique<platform::WindowLoop>(*running->window, engine, loop);
    platform::WindowLoop& windowLoop = *running->loop;
    // Saving a scene, template or data-asset file reloads it in place; F5 by hand.
    running->reload = std::make_unique<HotReload>(engine);
    HotReload& reload = *running->reload;
    // Shared by the file poll and F5. A result that is neither reloaded nor refused shows nothing,
    // which lets the frame hook pass on each poll without checking it first.
    running->show = [&windowLoop](const ReloadResult& r) {
        if (r.reloaded) {
            windowLoop.ShowNotice(fmt::format("reloaded ({:.0f} ms)", r.milliseconds), 1.5);
        } else if (r.refused) {
            std::string text = "edit refused: the scene keeps running\n";
            // The notice holds at most 8 problems while stderr gets the full list: with 11
            // problems the window shows 8 lines and then "... and 3 more".
            for (std::size_t i = 0; i < r.problems.size() && i < 8; ++i)
                text += r.problems[i] + "\n";
            if (r.problems.size() > 8)
                text += fmt::format("... and {} more\n", r.problems.size() - 8);
            for (const std::string& p : r.problems)
                std::cerr << p << "\n";
            windowLoop.ShowNotice(text, 8.0);
        }
    };
    // A reference to the stored function, not a copy. The hooks capture it by reference, so it
    // must name the member inside Running, which outlives this call when the loop is hosted.
    auto& show = running->show;
    // F2: the inspector. Hidden, it costs a flag test a frame.
    running->inspector = std::make_unique<InspectorModel>(engine);
    // A raw pointer on purpose: the loop belongs to Running, so a hook that held the shared_ptr
    // would form a cycle and keep the whole group alive for good.
    Running* state = running.get();
    windowLoop.SetFrameHook([&show, &reload, state](double now) {
        // Polling comes before the inspector's refresh, so after a reload the panel is drawn from
        // the new state of the scene in the same frame.
        show(reload.Poll(now));
        if (state->inspecting) {
            state->inspector->Refresh();
            gpu::GpuRenderer::Get().SetOverlayDrawing(
                state->panel.Draw(*state->inspector, Screen::Size()));
        }
    });
    // F5 and F2 are claimed here by returning true. Other keys are offered to the inspector while
    // it is open, and its answer is passed back.
    windowLoop.SetKeyHook([&show, &reload, state](KeyCode key) {
        if (key == KeyCode::F5) {
            show(reload.ReloadNow());
            return true;
        }
        if (key == KeyCode::F2) {
            state->inspecting = !state->inspecting;
            if (state->inspecting) {
                state->inspector->StartRecording();
                // Refreshed at once so that a key or click arriving before the next frame hook
                // meets an up-to-date model.
                state->inspector->Refresh();
            } else {
                state->inspector->StopRecording();
                // The frame hook stops supplying a drawing once the flag is off, so the last panel
                // has to be replaced with an empty one here.
                gpu::GpuRenderer::Get().SetOverlayDrawing({});
            }
            return true;
        }
        return state->inspecting && state->inspector->OnKey(key);
    });
    windowLoop.SetPointerHook([state](const platform::PointerInput& input) {
        if (!state->inspecting)
            return false;
        const Vector2 screen = Screen::Size();
        if (input.kind == platform::PointerInput::Kind::Wheel)
            return state->panel.Wheel(*state->inspector, input.position, input.wheel, screen);
        // The panel gets the press first. If it declines, the press belongs to the game view,
        // where button 0 also changes the selection; false is returned in either case.
        if (state->panel.Press(*state->inspector, input.position, screen))
            return true;
        // A click in the game view selects what is under it and still plays.
        if (input.button == 0)
            state->inspector->SelectAt(input.position);
        return false;
    });
    if (!running->window->FitNote().empty())
        windowLoop.ShowNotice(running->window->FitNote());
#ifdef __EMSCRIPTEN__
    // The page hears each analytics event by name (a playable ends its round on one).
    running->reports = sdk::AnalyticsReporter::OnAnyReport(
        [](const std::string& name, const sdk::AnalyticsParameters&) {
            // `$0` is the address of the name's characters, valid just for this call, so
            // UTF8ToString copies them into a JavaScript string at once. A page that defines no
            // ckEvent hears nothing.
            EM_ASM(
                {
                    if (Module.ckEvent)
                        Module.ckEvent(UTF8ToString($0));
                },
                name.c_str());
        });
#endif
    // RunHosted takes over the shared state, since a browser may go on calling frames after this
    // function is done. With a recorder the plain Run is used, because the save below needs
    // control back.
    if (!running->recorder)
        return platform::WindowLoop::RunHosted(std::move(running), windowLoop);
    int status = windowLoop.Run();
    // A lost recording makes the command fail even when the play session itself ended well.
    if (!SaveRecording(*running->recorder, options.recordScript))
        status = 1;
    return status;
}

}  // namespace ck::app
