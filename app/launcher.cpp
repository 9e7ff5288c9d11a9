#include "app/launcher.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>

#include "demos/builtin/builtin_scenes.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/video_driver.hpp"
#include "engine/platform/window.hpp"
#include "engine/platform/window_loop.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/sdk/ad_sdk.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic_raycaster.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace ck::app {
namespace {

constexpr const char* kCommandsHint =
    "  Run a scene:   casualkit run SCENE --frames N\n"
    "  More:          casualkit --help\n";

RectTransform* Stretch(Entity* e) {
    auto* rt = e->GetComponent<RectTransform>();
    if (!rt)
        rt = e->AddComponent<RectTransform>();
    rt->anchorMin = Vector2(0.0f);
    rt->anchorMax = Vector2(1.0f);
    rt->sizeDelta = Vector2(0.0f);
    rt->anchoredPosition = Vector2(0.0f);
    return rt;
}

Text* AddLabel(Entity* parent, const std::string& text, int size, const Color& color) {
    Entity* e = parent->GetScene()->CreateEntity("Label", &parent->GetTransform());
    auto* label = e->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->color = color;
    label->alignment = TextAnchor::MiddleCenter;
    label->raycastTarget = false;
    Stretch(e);
    return label;
}

Canvas* AddCanvas(Entity* e, int sortingOrder) {
    auto* canvas = e->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = e->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = Vector2(1280.0f, 720.0f);
    scaler->matchWidthOrHeight = 0.5f;
    e->AddComponent<GraphicRaycaster>();
    return canvas;
}

// The menu in code, for asset folders without launcher.scene.json.
bool BuildFallbackLauncher(Scene& scene, std::string&) {
    Entity* camera = scene.CreateEntity("Main Camera");
    camera->SetTag("MainCamera");
    auto* cam = camera->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color{0.12f, 0.17f, 0.28f, 1.0f};
    Entity* canvas = scene.CreateEntity("Canvas");
    AddCanvas(canvas, 0);
    Entity* title = scene.CreateEntity("Title", &canvas->GetTransform());
    auto* titleText = title->AddComponent<Text>();
    titleText->text = "casualkit";
    titleText->fontSize = 56;
    titleText->fontStyle = FontStyle::Bold;
    titleText->color = Color::white;
    titleText->alignment = TextAnchor::MiddleCenter;
    auto* rt = title->GetComponent<RectTransform>();
    rt->anchorMin = Vector2(0.0f, 1.0f);
    rt->anchorMax = Vector2(1.0f, 1.0f);
    rt->pivot = Vector2(0.5f, 1.0f);
    rt->anchoredPosition = Vector2(0.0f, -28.0f);
    rt->sizeDelta = Vector2(0.0f, 80.0f);
    Entity* menu = scene.CreateEntity("Scenes", &canvas->GetTransform());
    auto* menuRect = menu->AddComponent<RectTransform>();
    menuRect->anchorMin = Vector2(0.5f, 0.0f);
    menuRect->anchorMax = Vector2(0.5f, 1.0f);
    menuRect->pivot = Vector2(0.5f, 1.0f);
    menuRect->anchoredPosition = Vector2(0.0f, -130.0f);
    menuRect->sizeDelta = Vector2(560.0f, -160.0f);
    menu->AddComponent<LauncherMenu>();
    return true;
}

// The back button lives in the persistent scene so it outlasts scene loads.
void MakeBackButton(Engine& engine, const std::string& launcherScene) {
    Entity* root = engine.ActiveScene().CreateEntity("Launcher Back");
    AddCanvas(root, 32000);
    root->AddComponent<LauncherBackButton>()->launcherScene = launcherScene;
    Entity* button = engine.ActiveScene().CreateEntity("Back", &root->GetTransform());
    auto* image = button->AddComponent<Image>();
    image->color = Color{0.0f, 0.0f, 0.0f, 0.45f};
    auto* rt = button->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = Vector2(0.0f, 1.0f);
    rt->pivot = Vector2(0.0f, 1.0f);
    rt->anchoredPosition = Vector2(12.0f, -12.0f);
    rt->sizeDelta = Vector2(120.0f, 44.0f);
    auto* b = button->AddComponent<Button>();
    b->targetGraphic = image;
    b->onClick.AddListener([launcherScene] { SceneManager::LoadScene(launcherScene); });
    AddLabel(button, "\u25C0 Menu", 22, Color::white);
    button->SetActive(false);
    engine.DontDestroyOnLoad(*root);
}

}  // namespace

std::string LauncherMenu::DisplayName(const std::string& scene) {
    std::string name = scene;
    std::replace(name.begin(), name.end(), '_', ' ');
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

void LauncherMenu::Start() {
    RectTransform* container = list.TryGet();
    if (!container) {
        Entity* e = GetEntity().GetScene()->CreateEntity("List", &GetTransform());
        container = e->AddComponent<RectTransform>();
        list = container;
    }
    container->anchorMin = Vector2(0.0f, 1.0f);
    container->anchorMax = Vector2(1.0f, 1.0f);
    container->pivot = Vector2(0.5f, 1.0f);
    container->anchoredPosition = Vector2(0.0f);

    const std::string self = GetEntity().GetScene()->GetName();
    const std::vector<std::string>& scenes = Engine::Current().BuildList();
    rows_ = 0;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const std::string& scene = scenes[i];
        if (scene == self || scene == kLauncherScene)
            continue;
        Entity* row =
            GetEntity().GetScene()->CreateEntity("Scene " + scene, &container->GetTransform());
        auto* image = row->AddComponent<Image>();
        image->color = buttonColor;
        auto* rt = row->GetComponent<RectTransform>();
        rt->anchorMin = Vector2(0.0f, 1.0f);
        rt->anchorMax = Vector2(1.0f, 1.0f);
        rt->pivot = Vector2(0.5f, 1.0f);
        rt->anchoredPosition = Vector2(0.0f, -static_cast<float>(rows_) * (rowHeight + spacing));
        rt->sizeDelta = Vector2(0.0f, rowHeight);
        auto* button = row->AddComponent<Button>();
        button->targetGraphic = image;
        button->onClick.AddListener([scene] { SceneManager::LoadScene(scene); });
        AddLabel(row, fmt::format("{}   {}", i + 1, DisplayName(scene)), fontSize, textColor);
        ++rows_;
    }
    if (rows_ == 0) {
        Entity* row = GetEntity().GetScene()->CreateEntity("Empty", &container->GetTransform());
        auto* rt = row->AddComponent<RectTransform>();
        rt->anchorMin = Vector2(0.0f, 1.0f);
        rt->anchorMax = Vector2(1.0f, 1.0f);
        rt->pivot = Vector2(0.5f, 1.0f);
        rt->sizeDelta = Vector2(0.0f, rowHeight);
        AddLabel(row, emptyText, fontSize, Color::white);
    }
    contentHeight_ = std::max(1, rows_) * (rowHeight + spacing) - spacing;
    container->SetSizeDelta(Vector2(0.0f, contentHeight_));
}

void LauncherMenu::Scroll(float by) {
    RectTransform* container = list.TryGet();
    auto* viewport = GetComponent<RectTransform>();
    if (!container || !viewport)
        return;
    const float room = std::max(0.0f, contentHeight_ - viewport->GetRect().height);
    Vector2 p = container->anchoredPosition;
    p.y = std::clamp(p.y + by, 0.0f, room);
    container->SetAnchoredPosition(p);
}

void LauncherMenu::Update() {
    const float wheel = Input::MouseScrollDelta().y;
    if (wheel != 0.0f)
        Scroll(-wheel * (rowHeight + spacing) * 0.5f);
}

void LauncherMenu::OnDrag(PointerEventData& eventData) {
    // Pointer deltas are screen pixels; the list moves in canvas units.
    float scale = 1.0f;
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        if (const auto* c = t->GetEntity().GetComponent<Canvas>())
            scale = c->ScaleFactor();
    }
    Scroll(eventData.delta.y / scale);
}

void LauncherBackButton::Update() {
    const bool away = Engine::Current().ActiveScene().GetName() != launcherScene;
    for (Transform* child : GetTransform().Children()) {
        if (child->GetEntity().ActiveSelf() != away)
            child->GetEntity().SetActive(away);
    }
}

CK_REGISTER_TYPE(LauncherMenu, "Casualkit.App.LauncherMenu") {
    type.Base<Component>()
        .Field("list", &LauncherMenu::list)
        .Field("rowHeight", &LauncherMenu::rowHeight)
        .Field("spacing", &LauncherMenu::spacing)
        .Field("fontSize", &LauncherMenu::fontSize)
        .Field("buttonColor", &LauncherMenu::buttonColor)
        .Field("textColor", &LauncherMenu::textColor)
        .Field("emptyText", &LauncherMenu::emptyText);
}
CK_REGISTER_TYPE(LauncherBackButton, "Casualkit.App.LauncherBackButton") {
    type.Base<Component>().Field("launcherScene", &LauncherBackButton::launcherScene);
}

int RunLauncher(const LauncherOptions& options) {
    if (!platform::DisplayAvailable()) {
        return RunWithoutDisplay(demos::kHeadlessDemoScene, "no display found",
                                 options.headlessFrames, options.setup, kCommandsHint);
    }
    platform::WindowOptions windowOptions;
    windowOptions.title = "casualkit";
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.fullscreen = options.fullscreen;
    std::string error;
    std::unique_ptr<platform::Window> window = platform::Window::Open(windowOptions, error);
    if (!window) {
        return RunWithoutDisplay(demos::kHeadlessDemoScene,
                                 "no window could be opened (" + error + ")",
                                 options.headlessFrames, options.setup, kCommandsHint);
    }
    // Someone watches: shown ads wait for their close button.
    sdk::AdSdk::SetPlayerPresent(true);
    // Held together so the browser, which drives the frames itself, can keep them.
    struct Running {
        std::unique_ptr<platform::Window> window;
        std::unique_ptr<Engine> engine;
        std::unique_ptr<platform::WindowLoop> loop;
    };
    auto running = std::make_shared<Running>();
    running->window = std::move(window);
    running->engine = std::make_unique<Engine>();
    Engine& engine = *running->engine;
    const glm::ivec2 pixels = running->window->DrawableSize();
    Screen::SetResolution(pixels.x, pixels.y);
    const EngineSetup& setup = options.setup ? options.setup : EngineSetup(DefaultEngineSetup);
    if (!setup(engine))
        return 1;
    engine.RegisterScene(kBuiltinLauncherScene, BuildFallbackLauncher);
    // The shipped menu file when the asset folder has it, else the same menu in code.
    std::string launcher = kLauncherScene;
    if (AssetDatabase::Of(engine).ResolveScene(launcher).empty() ||
        !std::filesystem::exists(AssetDatabase::Of(engine).ResolveScene(launcher)) ||
        !engine.LoadSceneNow(launcher)) {
        launcher = kBuiltinLauncherScene;
        if (!engine.LoadSceneNow(launcher)) {
            std::cerr << "casualkit: the launcher could not be built\n";
            return 1;
        }
    }
    MakeBackButton(engine, engine.ActiveScene().GetName());
    const std::string menuName = engine.ActiveScene().GetName();

    platform::LoopOptions loop;
    loop.showFrameRate = options.showFrameRate;
    loop.sound = options.sound;
    running->loop = std::make_unique<platform::WindowLoop>(*running->window, engine, loop);
    running->loop->SetKeyHook([&engine, menuName](KeyCode key) {
        if (key != KeyCode::Escape)
            return false;
        if (engine.ActiveScene().GetName() == menuName)
            engine.RequestQuit();
        else
            engine.LoadScene(menuName);
        return true;
    });
    platform::WindowLoop& windowLoop = *running->loop;
    return platform::WindowLoop::RunHosted(std::move(running), windowLoop);
}

}  // namespace ck::app
