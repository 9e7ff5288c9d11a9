#include "framework/services/fps_counter_helper.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"

namespace ck::framework {

namespace {
constexpr float kMeasurePeriod = 0.5f;
// Above any game UI.
constexpr int kOverlaySortingOrder = 32767;
// The translucent dark of a plain box.
constexpr ck::Color kBoxColor{0.0f, 0.0f, 0.0f, 0.5f};

// Pins an element to its parent's top-left corner, `rect` given from that corner, y down.
void PlaceFromTopLeft(RectTransform& rt, const Rect& rect) {
    rt.SetAnchorMin({0.0f, 1.0f});
    rt.SetAnchorMax({0.0f, 1.0f});
    rt.SetPivot({0.0f, 1.0f});
    rt.SetSizeDelta({rect.width, rect.height});
    rt.SetAnchoredPosition({rect.x, -rect.y});
}
}  // namespace

FpsCounterHelper::Layout FpsCounterHelper::ComputeLayout(int screenWidth, int screenHeight) {
    Layout layout;
    layout.screenLongSide = std::max(screenWidth, screenHeight);
    layout.boxRect = Rect(1.0f, 1.0f, static_cast<float>(layout.screenLongSide / 10),
                          static_cast<float>(layout.screenLongSide / 30));
    layout.fontSize = static_cast<int>(static_cast<double>(layout.screenLongSide) / 36.8);
    return layout;
}

double FpsCounterHelper::MeasureRate(int frameCount, float elapsedTime) {
    const double rate = static_cast<double>(frameCount) / static_cast<double>(elapsedTime);
    return std::round(rate * 10.0) / 10.0;  // std::round takes halves away from zero
}

std::string FpsCounterHelper::FormatLabel(double frameRate) {
    // fmt's default for a double is the shortest text that reads back the same value, with
    // no decimal point for whole numbers.
    return fmt::format(" {}fps", frameRate);
}

FpsCounterHelper::FpsCounterHelper() {
    style.textColor = ck::Color::white;
    style.alignment = TextAnchor::UpperLeft;
}

void FpsCounterHelper::Awake() {
    Engine::Current().DontDestroyOnLoad(GetEntity());
    LayOut();
}

void FpsCounterHelper::Update() {
    ++frameCount;
    elapsedTime += Time::DeltaTime();
    if (elapsedTime > kMeasurePeriod) {
        frameRate = MeasureRate(frameCount, elapsedTime);
        frameCount = 0;
        elapsedTime = 0.0f;
        if (std::max(Screen::Width(), Screen::Height()) != screenLongSide)
            LayOut();
    }
    Draw();
}

void FpsCounterHelper::OnDestroy() {
    // The overlay sits under this component's entity and goes with it; nothing to do unless
    // only the component is destroyed.
    if (Entity* overlay = _overlay.TryGet()) {
        if (!overlay->IsDestroyPending())
            Engine::Current().Destroy(overlay);
    }
}

void FpsCounterHelper::LayOut() {
    const Layout layout = ComputeLayout(Screen::Width(), Screen::Height());
    screenLongSide = layout.screenLongSide;
    boxRect = layout.boxRect;
    style.fontSize = layout.fontSize;
    if (!_overlay)
        BuildOverlay();
    Image* image = _box.TryGet();
    Text* text = _label.TryGet();
    if (!image || !text)
        return;
    PlaceFromTopLeft(*image->GetRectTransform(), boxRect);
    PlaceFromTopLeft(*text->GetRectTransform(), boxRect);
    text->fontSize = style.fontSize;
    text->color = style.textColor;
    text->alignment = style.alignment;
    Draw();
}

void FpsCounterHelper::BuildOverlay() {
    Scene* scene = GetEntity().GetScene();
    if (!scene)
        return;
    Entity* overlay = scene->CreateEntity("FpsCounterOverlay", &GetEntity().GetTransform());
    auto* canvas = overlay->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = kOverlaySortingOrder;
    canvas->overrideSorting = true;
    canvas->scaleFactor = 1.0f;  // one canvas unit per pixel, as the layout is in pixels

    Entity* box = scene->CreateEntity("Box", &overlay->GetTransform());
    auto* image = box->AddComponent<Image>();
    image->color = kBoxColor;
    image->raycastTarget = false;  // a development overlay never takes a touch

    Entity* label = scene->CreateEntity("Label", &overlay->GetTransform());
    auto* text = label->AddComponent<Text>();
    text->raycastTarget = false;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    text->verticalOverflow = VerticalWrapMode::Overflow;

    _overlay = overlay;
    _box = image;
    _label = text;
}

void FpsCounterHelper::Draw() {
    if (Text* text = _label.TryGet())
        text->SetText(FormatLabel(frameRate));
}

CK_REGISTER_TYPE(FpsCounterHelper, "Brovik.Core.Services.FpsCounterHelper") {
    type.Base<Component>();
}

}  // namespace ck::framework
