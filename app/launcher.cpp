/*
 * Runs the scene menu in a window of its own. RunLauncher opens the window, or falls back to a run
 * without a display, draws missing card pictures with short-lived engines, then loads the menu
 * scene and hands the frames to the window loop. LauncherMenu::Start builds one card for each
 * listed scene other than the menu; after that wheel, drag and resize go through Scroll, which
 * clamps the list's position, and ShowWhole, which hides cards not fully in view. A back button
 * kept across scene loads and the Escape key both lead back to the menu by its scene name.
 */
#include "app/launcher.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include "demos/builtin/builtin_scenes.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/gpu/gpu_renderer.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_script.hpp"
#include "engine/math/random.hpp"
#include "engine/platform/video_driver.hpp"
#include "engine/platform/window.hpp"
#include "engine/platform/window_loop.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/texture.hpp"
#include "engine/sdk/ad_sdk.hpp"
#include "engine/storage/data_folder.hpp"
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

// Makes the entity fill its parent: anchors on the parent's corners and no extra size. Adds the
// RectTransform if there is none yet.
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

// Creates a child text that fills the parent. It takes no raycasts, so a press on the words
// reaches the button underneath.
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
    // Stretched vertically: the height is the canvas's less 160 and the top sits 130 down, which
    // leaves 30 free at the bottom. A canvas 720 units high gives a viewport of 560.
    menuRect->anchorMax = Vector2(0.5f, 1.0f);
    menuRect->pivot = Vector2(0.5f, 1.0f);
    menuRect->anchoredPosition = Vector2(0.0f, -130.0f);
    menuRect->sizeDelta = Vector2(560.0f, -160.0f);
    menu->AddComponent<LauncherMenu>();
    return true;
}

}  // namespace

// The back button lives in the persistent scene so it outlasts scene loads.
Entity* MakeBackButton(Engine& engine, const std::string& launcherScene) {
    Entity* root = engine.ActiveScene().CreateEntity("Launcher Back");
    AddCanvas(root, 32000);
    // Sits on the root rather than on the button, since its Update switches the root's children on
    // and off and has to keep running while they are off.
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
    // Captured by value: the parameter is a reference, and the button outlives this call.
    b->onClick.AddListener([launcherScene] { SceneManager::LoadScene(launcherScene); });
    AddLabel(button, "\u25C0 Menu", 22, Color::white);
    // Hidden at first because the menu is the active scene; LauncherBackButton::Update shows it
    // once another scene is.
    button->SetActive(false);
    engine.DontDestroyOnLoad(*root);
    return button;
}

// The title for a scene whose card gives none: "space_race" becomes "Space race".
std::string LauncherMenu::DisplayName(const std::string& scene) {
    std::string name = scene;
    std::replace(name.begin(), name.end(), '_', ' ');
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// Builds the cards from the engine's build list and the scene cards read from the assets. Card
// positions come from rowHeight + spacing, and ShowWhole repeats that sum, so the two must change
// together.
void LauncherMenu::Start() {
    RectTransform* container = list.TryGet();
    if (!container) {
        Entity* e = GetEntity().GetScene()->CreateEntity("List", &GetTransform());
        container = e->AddComponent<RectTransform>();
        list = container;
    }
    // Hung from the viewport's top edge with the pivot there, so a positive y moves the list up
    // and brings later cards into view. Scroll relies on this.
    container->anchorMin = Vector2(0.0f, 1.0f);
    container->anchorMax = Vector2(1.0f, 1.0f);
    container->pivot = Vector2(0.5f, 1.0f);
    container->anchoredPosition = Vector2(0.0f);

    const std::string self = GetEntity().GetScene()->GetName();
    const std::vector<std::string>& scenes = Engine::Current().BuildList();
    const std::map<std::string, SceneCard> cards =
        AssetDatabase::Of(Engine::Current()).ReadSceneCards();
    Scene& scene = *GetEntity().GetScene();
    rows_ = 0;
    titles_.clear();
    descriptions_.clear();
    // At a rowHeight of 120 the pad is 8.4 and the picture 103.2 high by 58.05 wide; below a
    // rowHeight of about 114 the floor of 8 applies.
    const float pad = std::max(8.0f, rowHeight * 0.07f);
    // Pictures are portrait frames, 9:16.
    const float pictureHeight = rowHeight - 2.0f * pad;
    const float pictureWidth = pictureHeight * 9.0f / 16.0f;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const std::string& name = scenes[i];
        // Both names are checked because self can be the built-in menu's name, and the menu file's
        // scene must then still be left out.
        if (name == self || name == kLauncherScene)
            continue;
        const auto card = cards.find(name);
        const std::string title = card != cards.end() && !card->second.title.empty()
                                      ? card->second.title
                                      : DisplayName(name);
        const std::string about = card != cards.end() ? card->second.description : "";
        Entity* row = scene.CreateEntity("Scene " + name, &container->GetTransform());
        auto* image = row->AddComponent<Image>();
        image->color = buttonColor;
        auto* rt = row->GetComponent<RectTransform>();
        rt->anchorMin = Vector2(0.0f, 1.0f);
        rt->anchorMax = Vector2(1.0f, 1.0f);
        rt->pivot = Vector2(0.5f, 1.0f);
        // Lower cards have a more negative y: with rowHeight 120 and spacing 10 the third sits at
        // -260. rows_ counts cards made rather than scenes seen, so a skipped scene leaves no
        // hole.
        rt->anchoredPosition = Vector2(0.0f, -static_cast<float>(rows_) * (rowHeight + spacing));
        rt->sizeDelta = Vector2(0.0f, rowHeight);
        auto* button = row->AddComponent<Button>();
        button->targetGraphic = image;
        // Captured by value, because name refers into the list of scenes while the handler lives
        // on with the button.
        button->onClick.AddListener([name] { SceneManager::LoadScene(name); });

        // The picture: the cached frame of the scene, or its initial on a colour of its own.
        Entity* picture = scene.CreateEntity("Picture", &row->GetTransform());
        auto* pictureImage = picture->AddComponent<Image>();
        pictureImage->raycastTarget = false;
        auto* prt = picture->GetComponent<RectTransform>();
        prt->anchorMin = Vector2(0.0f, 0.5f);
        prt->anchorMax = Vector2(0.0f, 0.5f);
        prt->pivot = Vector2(0.0f, 0.5f);
        prt->anchoredPosition = Vector2(pad, 0.0f);
        prt->sizeDelta = Vector2(pictureWidth, pictureHeight);
        const std::filesystem::path file = PicturePath(name);
        std::error_code ec;
        // With an error_code a file that is missing or cannot be examined gives false instead of
        // an exception, and the card falls back to the initial.
        if (std::filesystem::is_regular_file(file, ec)) {
            auto texture = std::make_unique<Texture>();
            texture->path = file.string();
            texture->wrapMode = TextureWrapMode::Clamp;
            auto sprite = std::make_unique<Sprite>();
            sprite->texture = RenderWorld::Get().Adopt(std::move(texture), &scene);
            pictureImage->sprite = RenderWorld::Get().Adopt(std::move(sprite), &scene);
            pictureImage->color = Color::white;
        } else {
            // Derived from the name, so a card keeps its colour throughout a run: a hash of 725
            // leaves 5, a hue of 5/360.
            const float hue = static_cast<float>(std::hash<std::string>{}(name) % 360) / 360.0f;
            pictureImage->color = HSVToRGB(hue, 0.45f, 0.85f);
            Text* initial = AddLabel(picture, title.substr(0, 1), fontSize * 2, Color::white);
            initial->fontStyle = FontStyle::Bold;
        }

        // Title over the line about it, right of the picture.
        const float left = pad * 2.0f + pictureWidth;
        // Narrows a label that AddLabel stretched over the whole row: from and to are fractions of
        // the row's height, and left clears the picture. The anchors go first because the offsets
        // are measured from them.
        auto place = [&](Text* label, float from, float to) {
            auto* lrt = label->GetComponent<RectTransform>();
            lrt->anchorMin = Vector2(0.0f, from);
            lrt->anchorMax = Vector2(1.0f, to);
            lrt->pivot = Vector2(0.5f);
            lrt->SetOffsetMin(Vector2(left, 0.0f));
            lrt->SetOffsetMax(Vector2(-pad, 0.0f));
            label->alignment = TextAnchor::MiddleLeft;
            label->shrinkToFit = true;
            label->minFontSize = 12;
        };
        // The build index: `casualkit play N` opens the same scene.
        Text* titleLabel = AddLabel(row, fmt::format("{}  {}", i, title), fontSize, textColor);
        titleLabel->fontStyle = FontStyle::Bold;
        place(titleLabel, about.empty() ? 0.1f : 0.55f, 0.92f);
        titles_.push_back(titleLabel);
        if (!about.empty()) {
            Text* aboutLabel = AddLabel(row, about, descriptionSize, descriptionColor);
            place(aboutLabel, 0.08f, 0.55f);
            // Has to follow place, which sets MiddleLeft.
            aboutLabel->alignment = TextAnchor::UpperLeft;
            descriptions_.push_back(aboutLabel);
        }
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
    // No spacing follows the last card: 5 cards of 120 with spacing 10 make 640. With no cards,
    // the row holding emptyText still needs the height of one.
    contentHeight_ = std::max(1, rows_) * (rowHeight + spacing) - spacing;
    container->SetSizeDelta(Vector2(0.0f, contentHeight_));
    ShowWhole();
}

// DrawMissingPictures writes and Start reads through this one name. Slashes become dashes, so a
// scene "a/b" gives the single file a-b.png rather than a subfolder.
std::filesystem::path LauncherMenu::PicturePath(const std::string& scene) {
    std::string file = scene;
    std::replace(file.begin(), file.end(), '/', '-');
    return DataFolder::Path() / "thumbnails" / (file + ".png");
}

// Saves one frame of each scene that has no picture file yet and returns how many were written. A
// scene that fails is passed over and, its file still missing, tried again on a later run. The
// size is 9:16, the shape of the cards' pictures.
int DrawMissingPictures(const std::vector<std::string>& scenes, const EngineSetup& setup) {
    constexpr int kWidth = 270, kHeight = 480;
    int drawn = 0;
    for (const std::string& scene : scenes) {
        const std::filesystem::path file = LauncherMenu::PicturePath(scene);
        std::error_code ec;
        if (scene == kLauncherScene || std::filesystem::exists(file, ec))
            continue;
        if (drawn == 0)
            std::cout << "casualkit: drawing the launcher's pictures (once)\n" << std::flush;
        Engine engine;
        Screen::SetResolution(kWidth, kHeight);
        SessionOptions session{scene, 1u, "", setup};
        LogCapture quiet;
        if (!StartSession(engine, session))
            continue;
        // Forty steps, two thirds of a second of game time, take the scene past its opening state
        // before the offscreen target is attached and one more frame is run for the picture.
        engine.RunFrames(40, 1.0f / 60.0f);
        gpu::GpuRenderer& renderer = gpu::GpuRenderer::Get();
        if (!renderer.AttachOffscreen(kWidth, kHeight))
            continue;
        engine.RunFrames(1, 1.0f / 60.0f);
        // Creating the folder or writing the file may throw. Caught here, a failure costs this one
        // picture, and the Detach and Quit below still run.
        try {
            std::filesystem::create_directories(file.parent_path());
            renderer.ReadPixels().WritePng(file);
            ++drawn;
        } catch (const std::exception&) {
            // No picture: the card shows the scene's initial instead.
        }
        renderer.Detach();
        engine.Quit();
    }
    return drawn;
}

// Moves the list by canvas units, positive towards later cards, between 0 and the height that does
// not fit: content of 640 in a viewport of 560 leaves 80. When everything fits, room is 0 and the
// list stays at the top. A call with 0 just clamps again and refreshes what is shown.
void LauncherMenu::Scroll(float by) {
    RectTransform* container = list.TryGet();
    auto* viewport = GetComponent<RectTransform>();
    if (!container || !viewport)
        return;
    const float room = std::max(0.0f, contentHeight_ - viewport->GetRect().height);
    Vector2 p = container->anchoredPosition;
    p.y = std::clamp(p.y + by, 0.0f, room);
    container->SetAnchoredPosition(p);
    ShowWhole();
}

// Counts on the container's children being the cards in the order Start made them, since a card's
// place is worked out from its index alone.
void LauncherMenu::ShowWhole() {
    RectTransform* container = list.TryGet();
    auto* viewport = GetComponent<RectTransform>();
    if (!container || !viewport)
        return;
    // Nothing masks the list, so a card shows only while all of it is in view.
    const float scroll = container->anchoredPosition.y;
    const float height = viewport->GetRect().height;
    int i = 0, above = 0, below = 0;
    for (Transform* child : container->GetTransform().Children()) {
        const float top = static_cast<float>(i) * (rowHeight + spacing) - scroll;
        // Half a unit of slack absorbs rounding. With cards of 120, spacing 10, scroll 65 and
        // height 560, card 0 starts at -65 and card 4 ends at 575, so both are hidden and cards 1
        // to 3 show.
        const bool whole = top >= -0.5f && top + rowHeight <= height + 0.5f;
        if (child->GetEntity().ActiveSelf() != whole)
            child->GetEntity().SetActive(whole);
        if (!whole)
            ++(top < 0.0f ? above : below);
        ++i;
    }
    if (Text* hint = moreHint.TryGet()) {
        // Cards hidden below take precedence; those above are mentioned once the end is reached.
        // With nothing hidden the hint is emptied.
        const std::string text = below > 0   ? fmt::format("\u25BC {} more: drag or scroll", below)
                                 : above > 0 ? fmt::format("\u25B2 {} above", above)
                                             : std::string();
        if (hint->text != text)
            hint->SetText(text);
    }
}

void LauncherMenu::Update() {
    const float wheel = Input::MouseScrollDelta().y;
    // Negated, so a positive wheel delta goes back towards the first card. One notch is half the
    // distance between cards: 65 units when that is 130.
    if (wheel != 0.0f)
        Scroll(-wheel * (rowHeight + spacing) * 0.5f);
    // The viewport's height follows the screen.
    if (auto* viewport = GetComponent<RectTransform>();
        viewport && viewport->GetRect().height != viewportHeight_) {
        // Remembered, so this runs only on a change. Scroll(0) then clamps again: if the room
        // shrinks from 80 to 20, a list at 80 moves to 20 and the visible cards are worked out
        // anew.
        viewportHeight_ = viewport->GetRect().height;
        Scroll(0.0f);
    }
}

void LauncherMenu::OnDrag(PointerEventData& eventData) {
    // Pointer deltas are screen pixels; the list moves in canvas units.
    float scale = 1.0f;
    // The walk does not stop at a match but goes on to the root, so the outermost canvas's factor
    // is used; 1 stays if there is none. A drag of 30 pixels at a factor of 1.5 moves the list 20
    // units.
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
        .Field("descriptionSize", &LauncherMenu::descriptionSize)
        .Field("buttonColor", &LauncherMenu::buttonColor)
        .Field("textColor", &LauncherMenu::textColor)
        .Field("descriptionColor", &LauncherMenu::descriptionColor)
        .Field("emptyText", &LauncherMenu::emptyText)
        .Field("moreHint", &LauncherMenu::moreHint);
}
CK_REGISTER_TYPE(LauncherBackButton, "Casualkit.App.LauncherBackButton") {
    type.Base<Component>().Field("launcherScene", &LauncherBackButton::launcherScene);
}

// Returns 1 when the setup, the menu, the input script or saving the recording fails, otherwise
// the status of the loop or of the run without a display.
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
    windowOptions.vsync = options.vsync;
    std::string error;
    std::unique_ptr<platform::Window> window = platform::Window::Open(windowOptions, error);
    if (!window) {
        return RunWithoutDisplay(demos::kHeadlessDemoScene,
                                 "no window could be opened (" + error + ")",
                                 options.headlessFrames, options.setup, kCommandsHint);
    }
    if (!window->FitNote().empty())
        std::cout << "casualkit: " << window->FitNote() << "\n";
#ifndef __EMSCRIPTEN__
    // In the browser, drawing every scene first would hold the page back for many seconds:
    // there the cards show the scenes' initials.
    {
        // The cards' pictures, drawn once into the data folder.
        Engine lister;
        // The engine above serves just to learn the scene names and is shut down before
        // DrawMissingPictures starts engines of its own. The const reference keeps the chosen
        // setup alive to the end of the block.
        const EngineSetup& setup = options.setup ? options.setup : EngineSetup(DefaultEngineSetup);
        std::vector<std::string> scenes;
        // If the setup fails the list stays empty, no pictures are drawn and the launcher carries
        // on.
        if (setup(lister))
            scenes = lister.BuildList();
        lister.Quit();
        DrawMissingPictures(scenes, setup);
    }
#endif
    // Someone watches: shown ads wait for their close button.
    sdk::AdSdk::SetPlayerPresent(true);
    // Held together so the browser, which drives the frames itself, can keep them.
    struct Running {
        // Members are destroyed in reverse order, so the loop, which is built on the other two,
        // goes first, then the engine, then the window.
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
    // Checked in this order so that a load is attempted only for a path that resolves and exists.
    // A menu file that is there but fails to load leads to the fallback as well.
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
    // Seeded after the menu is loaded, so random draws made while loading it do not shift the
    // sequence that follows.
    if (options.seed)
        Random::InitState(*options.seed);
    if (!options.inputScript.empty()) {
        try {
            AttachInputScript(engine, std::filesystem::path(options.inputScript));
        } catch (const std::exception& e) {
            std::cerr << "casualkit: " << e.what() << "\n";
            return 1;
        }
    }

    platform::LoopOptions loop;
    loop.showFrameRate = options.showFrameRate;
    loop.sound = options.sound;
    running->loop = std::make_unique<platform::WindowLoop>(*running->window, engine, loop);
    if (!running->window->FitNote().empty())
        running->loop->ShowNotice(running->window->FitNote());
    // Escape quits from the menu and returns to the menu from any other scene. The reference to
    // engine holds because running owns both the engine and the loop that keeps this hook;
    // menuName is copied.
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
#ifndef __EMSCRIPTEN__
    if (!options.recordScript.empty()) {
        // Saved once the window closes, so the recording holds the whole session.
        InputRecorder recorder(engine);
        int status = windowLoop.Run();
        // A recording that could not be saved makes the status 1 even if the loop itself ended
        // well.
        if (!SaveRecording(recorder, options.recordScript))
            status = 1;
        return status;
    }
#endif
    // Hands over ownership of the window, engine and loop, so they last while the frames are
    // driven from outside this function. windowLoop was taken earlier because running is given up
    // here.
    return platform::WindowLoop::RunHosted(std::move(running), windowLoop);
}

}  // namespace ck::app
