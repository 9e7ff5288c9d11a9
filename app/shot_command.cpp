/*
 * Runs a scene for a fixed number of frames without a visible window and saves the final picture
 * as a PNG. Options are checked first, then the offscreen window is opened, the session started
 * and the frames stepped. The renderer gets its offscreen target just before the last frame. An
 * optional inspector overlay is drawn over that frame before the pixels are read back.
 */
#include "app/shot_command.hpp"

#include <fmt/format.h>

#include <iostream>
#include <optional>

#include "app/inspector_panel.hpp"
#include "engine/core/log.hpp"
#include "engine/gpu/gpu_renderer.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/screen.hpp"

namespace ck::app {

int RunShot(const ShotOptions& options) {
    if (options.out.empty()) {
        std::cerr << "casualkit: shot needs --out FILE.png\n";
        return 1;
    }
    if (options.frames < 1) {
        std::cerr << "casualkit: shot needs --frames of at least 1\n";
        return 1;
    }
    // The same 1..8192 range that ParseSize keeps, checked here too because ShotOptions can be
    // filled without going through it.
    if (options.width < 1 || options.height < 1 || options.width > 8192 || options.height > 8192) {
        std::cerr << fmt::format("casualkit: size {}x{} is out of range\n", options.width,
                                 options.height);
        return 1;
    }
    platform::WindowOptions windowOptions;
    windowOptions.offscreen = true;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.resizable = false;
    windowOptions.title = "casualkit shot";
    std::string error;
    std::unique_ptr<platform::Window> window = platform::Window::Open(windowOptions, error);
    if (!window) {
        std::cerr << "casualkit: cannot render offscreen: " << error << "\n";
        return 1;
    }
    // The inner block ends the engine's life before the window's, which was opened outside it.
    int status = 0;
    {
        Engine engine;
        // Layout reads the screen while the scene loads, so size it first.
        Screen::SetResolution(options.width, options.height);
        SessionOptions session{options.scene, options.seed, options.inputScript, options.setup};
        if (!StartSession(engine, session))
            return 1;
        gpu::GpuRenderer& renderer = gpu::GpuRenderer::Get();
        // Created before any frame runs, so recording spans the whole run. Giving an entity to
        // select is enough to turn the inspector on.
        std::optional<InspectorModel> inspector;
        if (options.inspector || !options.select.empty()) {
            inspector.emplace(engine);
            inspector->StartRecording();
        }
        // Drawing changes nothing in the scene, so only the last frame is drawn.
        engine.RunFrames(options.frames - 1, options.dt);
        // With frames = 60, 59 frames have run undrawn by now and one is left to draw; with frames
        // = 1, none have.
        if (!renderer.AttachOffscreen(options.width, options.height)) {
            std::cerr << "casualkit: cannot render offscreen: " << renderer.Error() << "\n";
            return 1;
        }
        engine.RunFrames(1, options.dt);
        if (inspector) {
            // Drawn over the last frame as it ended, as `play` shows it a frame on.
            inspector->Refresh();
            // A path that finds nothing ends the command without a picture. With no path the first
            // row is selected, or nothing when there are no rows.
            if (!options.select.empty()) {
                Entity* chosen = inspector->FindByPath(options.select);
                if (!chosen) {
                    std::cerr << fmt::format("casualkit: no entity '{}' in {} to select\n",
                                             options.select, options.scene);
                    return 1;
                }
                inspector->Select(chosen);
            } else if (!inspector->Rows().empty()) {
                inspector->Select(inspector->Rows().front().entity.TryGet());
            }
            // The overlay has to be set before this second render. No further RunFrames call
            // follows, so the scene stays at the requested frame.
            renderer.SetOverlayDrawing(InspectorPanel().Draw(*inspector, Screen::Size()));
            renderer.RenderFrame();
        }
        if (!renderer.Error().empty()) {
            std::cerr << "casualkit: the renderer failed: " << renderer.Error() << "\n";
            status = 1;
        } else {
            const gpu::Image image = renderer.ReadPixels();
            // WritePng reports failure by throwing, which becomes exit code 1 here.
            try {
                image.WritePng(options.out);
                std::cout << fmt::format("casualkit: wrote {} ({}x{}, frame {} of {})\n",
                                         options.out, image.Width(), image.Height(),
                                         Time::FrameCount(), options.scene);
            } catch (const std::exception& e) {
                std::cerr << "casualkit: cannot write " << options.out << ": " << e.what() << "\n";
                status = 1;
            }
        }
        engine.Quit();
    }
    return status;
}

}  // namespace ck::app
