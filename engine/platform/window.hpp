#pragma once
// The desktop window: SDL2 with an OpenGL ES 3.0 context, resizable and high-DPI aware.
// With `offscreen` it opens on SDL's offscreen driver (an EGL pbuffer, nothing shown) for
// shots and tests; the renderer then draws into a framebuffer object of its own.
#include <memory>
#include <string>

#include "engine/math/types.hpp"

struct SDL_Window;

namespace ck::platform {

struct WindowOptions {
    std::string title = "casualkit";
    // In window points; a high-DPI display gives more drawable pixels.
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    bool fullscreen = false;
    bool offscreen = false;
};

// A window of `width` x `height` points shrunk, keeping its shape, to fit an area of
// `roomWidth` x `roomHeight` (a display's usable area, less a margin for its frame).
struct FittedSize {
    int width = 0;
    int height = 0;
    bool shrunk = false;
    // "the 720x1280 window does not fit the display (1920x1040 free): shown at 529x940"
    // when shrunk, else empty.
    std::string note;
};
FittedSize FitWindow(int width, int height, int roomWidth, int roomHeight);

class Window {
  public:
    // Starts SDL video, opens the window and makes a GL ES 3.0 context current. Returns
    // nullptr with `error` saying why when it cannot.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Handle() const { return window_; }
    // Size in window points and in drawable pixels.
    glm::ivec2 Size() const;
    glm::ivec2 DrawableSize() const;
    // Drawable pixels per window point (1 without high DPI).
    Vector2 PixelScale() const;
    // The display's dots per inch, 96 when SDL cannot tell.
    float Dpi() const;
    bool IsOffscreen() const { return offscreen_; }
    // Whether swapping waits for the display (asked for and granted).
    bool VsyncActive() const { return vsync_; }
    const std::string& Driver() const { return driver_; }
    // "OpenGL ES 3.2 Mesa ..." as the context reports it.
    std::string GlVersion() const;
    // The refresh rate of the window's display, 60 when unknown.
    int RefreshRate() const;

    // What FitWindow said when the window had to shrink to fit the display, else empty.
    const std::string& FitNote() const { return fitNote_; }

    void MakeCurrent();
    void Swap();
    void SetTitle(const std::string& title);
    void SetSize(int width, int height);

  private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    std::string driver_;
    bool offscreen_ = false;
    bool vsync_ = false;
    std::string fitNote_;
};

}  // namespace ck::platform
