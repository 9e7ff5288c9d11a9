#include "engine/platform/window.hpp"

#include <algorithm>

#include <GLES3/gl3.h>
#include <SDL.h>

#include "engine/platform/video_driver.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace ck::platform {
namespace {

// The GL driver keeps a few of its allocations past its unloading at exit. Kept loaded, its
// code still names them, so the leak check's suppressions for the driver apply; unloaded, the
// report would blame an unknown module and fail the program.
void KeepGlDriverLoaded() {
#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "mesa") ||
                         std::strstr(name, "libLLVM") || std::strstr(name, "libgallium")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

FittedSize FitWindow(int width, int height, int roomWidth, int roomHeight) {
    FittedSize out{width, height, false, {}};
    if (width <= 0 || height <= 0 || roomWidth <= 0 || roomHeight <= 0)
        return out;
    const double k = std::min(
        {1.0, static_cast<double>(roomWidth) / width, static_cast<double>(roomHeight) / height});
    if (k >= 1.0)
        return out;
    out.width = std::max(1, static_cast<int>(width * k));
    out.height = std::max(1, static_cast<int>(height * k));
    out.shrunk = true;
    out.note = "the " + std::to_string(width) + "x" + std::to_string(height) +
               " window does not fit the display (" + std::to_string(roomWidth) + "x" +
               std::to_string(roomHeight) + " free): shown at " + std::to_string(out.width) + "x" +
               std::to_string(out.height);
    return out;
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    const std::string driver = SelectVideoDriver(options.offscreen);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = "cannot start the \"" + driver + "\" video driver: " + SDL_GetError();
        return nullptr;
    }
    // Controllers are optional: a machine without them still gets a window.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi)
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.offscreen)
        flags |= SDL_WINDOW_HIDDEN;

    std::unique_ptr<Window> w(new Window());
    w->driver_ = driver;
    w->offscreen_ = options.offscreen || driver == "offscreen";
    // A portrait phone screen is taller than most desktop displays: shrink the window to
    // fit the usable area, keeping its shape (offscreen targets keep their exact size).
    int width = options.width, height = options.height;
    SDL_Rect usable;
    if (!w->offscreen_ && !options.fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
        usable.w > 0 && usable.h > 0) {
        // A margin for the window's frame and title bar.
        const FittedSize fit = FitWindow(width, height, static_cast<int>(usable.w * 0.95),
                                         static_cast<int>(usable.h * 0.92));
        width = fit.width;
        height = fit.height;
        w->fitNote_ = fit.note;
    }
#ifdef __EMSCRIPTEN__
    // The page lays the canvas out; the window takes the size it was given there, so no
    // shrinking to tell about.
    double cssWidth = 0.0, cssHeight = 0.0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) ==
            EMSCRIPTEN_RESULT_SUCCESS &&
        cssWidth >= 1.0 && cssHeight >= 1.0) {
        width = static_cast<int>(cssWidth);
        height = static_cast<int>(cssHeight);
        w->fitNote_.clear();
    }
#endif
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    KeepGlDriverLoaded();
#ifdef __EMSCRIPTEN__
    w->vsync_ = true;  // the browser draws once per display frame
#else
    // The offscreen driver has nothing to wait for; pacing falls to the frame clock.
    w->vsync_ = options.vsync && !w->offscreen_ && SDL_GL_SetSwapInterval(1) == 0;
    if (!w->vsync_)
        SDL_GL_SetSwapInterval(0);
#endif
    return w;
}

Window::~Window() {
    // The context is unbound, then deleted, while the window it was made for still exists.
    if (context_) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_)
        SDL_DestroyWindow(window_);
    // Paired with Open's init calls; SDL counts them, so other windows keep theirs.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // Without a usable drawable size the size in points stands in, which makes PixelScale 1.
    if (w <= 0 || h <= 0)
        return Size();
    return {w, h};
}

// A 1280x720 window with a 2560x1440 drawable gives {2, 2}. A window without a size gives 1, which
// avoids dividing by zero.
Vector2 Window::PixelScale() const {
    const glm::ivec2 points = Size();
    const glm::ivec2 pixels = DrawableSize();
    if (points.x <= 0 || points.y <= 0)
        return {1.0f, 1.0f};
    return {static_cast<float>(pixels.x) / static_cast<float>(points.x),
            static_cast<float>(pixels.y) / static_cast<float>(points.y)};
}

float Window::Dpi() const {
    float ddpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f)
        return ddpi;
    return 96.0f;
}

std::string Window::GlVersion() const {
    // Needs a current context; glGetString gives null without one, and that becomes an empty
    // string.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version ? version : "";
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // SDL reports a rate of 0 when the mode does not specify one, hence the last test.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void Window::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

void Window::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
}

}  // namespace ck::platform
