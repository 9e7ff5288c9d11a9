#pragma once
// Tests that draw: one offscreen window (SDL's offscreen driver, an EGL pbuffer) for the
// whole program, a fresh engine per test with its renderer drawing into an offscreen
// target, and small builders for scenes made in code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/gpu/gpu_renderer.hpp"
#include "engine/gpu/image.hpp"
#include "engine/math/rotation.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic_raycaster.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace ck::test {

// The program's one offscreen window; nullptr (with the reason) when GL ES cannot start.
inline platform::Window* SharedWindow(std::string* why = nullptr) {
    static std::string error;
    // Kept open until the process ends: tearing the GL driver down at exit makes the leak
    // checker report the driver's own allocations.
    static platform::Window* window = [] {
        platform::WindowOptions options;
        options.offscreen = true;
        options.width = 320;
        options.height = 240;
        options.title = "casualkit tests";
        return platform::Window::Open(options, error).release();
    }();
    if (why)
        *why = error;
    return window;
}

class GpuTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override {
        std::string why;
        platform::Window* window = SharedWindow(&why);
        ASSERT_NE(window, nullptr) << "no GL ES context on the offscreen driver: " << why;
        window->MakeCurrent();
        Screen::SetResolution(kWidth, kHeight);
        ASSERT_TRUE(Renderer().AttachOffscreen(kWidth, kHeight)) << Renderer().Error();
    }

    gpu::GpuRenderer& Renderer() { return gpu::GpuRenderer::Get(); }
    Scene& scene() { return engine.ActiveScene(); }
    Entity* Make(const std::string& name = "Entity", Transform* parent = nullptr) {
        return scene().CreateEntity(name, parent);
    }
    // Runs frames and reads the picture of the last one.
    gpu::Image Shot(int frames = 1, float dt = 1.0f / 60.0f) {
        engine.RunFrames(frames, dt);
        return Renderer().ReadPixels();
    }

    // A main camera at `position` looking at `target`.
    Camera* MakeCamera(const Vector3& position, const Vector3& target = Vector3(0.0f),
                       CameraClearFlags clear = CameraClearFlags::Skybox) {
        Entity* e = Make("Main Camera");
        e->SetTag("MainCamera");
        e->GetTransform().SetPosition(position);
        e->GetTransform().LookAt(target);
        auto* camera = e->AddComponent<Camera>();
        camera->clearFlags = clear;
        return camera;
    }
    // The sky material (owned by the render world), installed in RenderSettings.
    Material* MakeSky(float rotation = 0.0f) {
        auto material = std::make_unique<Material>("Skybox");
        material->SetName("Sky");
        material->SetFloat("_Rotation", rotation);
        Material* sky = RenderWorld::Get().Adopt(std::move(material), &scene());
        RenderSettings::SetSkybox(sky);
        return sky;
    }
    Light* MakeSun(const Vector3& euler = {50.0f, -30.0f, 0.0f}, float intensity = 1.0f) {
        Entity* e = Make("Sun");
        e->GetTransform().SetEulerAngles(euler);
        auto* light = e->AddComponent<Light>();
        light->type = LightType::Directional;
        light->intensity = intensity;
        return light;
    }
    // A primitive with its own Lit material of that colour.
    Entity* MakeShape(PrimitiveType type, const Color& color, const Vector3& position) {
        Entity* e = CreatePrimitive(type);
        e->GetTransform().SetPosition(position);
        e->GetComponent<MeshRenderer>()->Material()->SetColor("_BaseColor", color);
        return e;
    }
    Canvas* MakeOverlayCanvas() {
        Entity* e = Make("Canvas");
        auto* canvas = e->AddComponent<Canvas>();
        e->AddComponent<GraphicRaycaster>();
        Canvas::ForceUpdateCanvases();
        return canvas;
    }
    // An element anchored at the canvas's bottom-left corner: `position` is its
    // bottom-left corner in screen pixels.
    RectTransform* Place(Entity* element, Vector2 position, Vector2 size) {
        auto* rt = element->GetComponent<RectTransform>();
        if (!rt)
            rt = element->AddComponent<RectTransform>();
        rt->anchorMin = Vector2(0.0f);
        rt->anchorMax = Vector2(0.0f);
        rt->pivot = Vector2(0.0f);
        rt->anchoredPosition = position;
        rt->SetSizeDelta(size);
        return rt;
    }
    Text* MakeLabel(Component* parent, const std::string& text, Vector2 position, Vector2 size,
                    int fontSize = 24, const Color& color = Color::black) {
        Entity* e = Make("Label", &parent->GetTransform());
        auto* label = e->AddComponent<Text>();
        label->text = text;
        label->fontSize = fontSize;
        label->color = color;
        Place(e, position, size);
        return label;
    }
    Image* MakeImage(Component* parent, Vector2 position, Vector2 size, const Color& color) {
        Entity* e = Make("Image", &parent->GetTransform());
        auto* image = e->AddComponent<Image>();
        image->color = color;
        Place(e, position, size);
        return image;
    }

    LogCapture log;
    Engine engine;
};

// Pixel helpers: screen coordinates (y up).
inline bool Near(const gpu::Rgba8& p, int r, int g, int b, int tolerance = 24) {
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
           std::abs(p.b - b) <= tolerance;
}
// Pixels in [x0, x1) x [y0, y1) for which `test` holds.
template <class Pred>
int CountPixels(const gpu::Image& image, int x0, int y0, int x1, int y1, Pred test) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (test(image.AtScreen(x, y)))
                ++n;
        }
    }
    return n;
}
// Writes the picture into $CASUALKIT_KEEP_SHOTS (a folder) when it is set, to look at.
inline void KeepShot(const gpu::Image& image, const std::string& name) {
    if (const char* dir = std::getenv("CASUALKIT_KEEP_SHOTS"); dir && *dir)
        image.WritePng(std::filesystem::path(dir) / (name + ".png"));
}

}  // namespace ck::test
