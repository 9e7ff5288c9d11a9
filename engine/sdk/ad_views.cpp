/*
 * Builds the UI entities for the simulated ads: one overlay canvas, the fullscreen test ad, and
 * the banner and MREC boxes. AdSdk calls in when it needs something drawn and keeps the references
 * it gets back; the buttons call AdSdk for taps and closing. State and timing stay in AdSdk, which
 * later changes the status text and visibility through those references. Sizes and offsets are in
 * the canvas's 720 by 1280 reference units.
 */
#include "engine/sdk/ad_views.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic_raycaster.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace ck::sdk {

namespace {

const Color kCard{0.10f, 0.55f, 0.95f, 1.0f};
const Color kRewardCard{0.98f, 0.62f, 0.10f, 1.0f};
const Color kMark{1.0f, 0.85f, 0.10f, 1.0f};

// Adds a RectTransform only when the entity has none, so Place and Stretch can be used before or
// after other UI components are added.
RectTransform* Rect(Entity* e) {
    auto* rt = e->GetComponent<RectTransform>();
    return rt ? rt : e->AddComponent<RectTransform>();
}

Entity* Child(Entity& parent, const std::string& name) {
    return parent.GetScene()->CreateEntity(name, &parent.GetTransform());
}

// The anchor is also the pivot, so `position` is the offset between matching corners: anchor (1,
// 1) with position (-24, -24) puts the top right corner 24 units inside the parent's.
void Place(Entity* e, Vector2 anchor, Vector2 position, Vector2 size) {
    RectTransform* rt = Rect(e);
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
}

// With the anchors at opposite corners, sizeDelta is relative to the parent's size, so zero fills
// it exactly.
void Stretch(Entity* e) {
    RectTransform* rt = Rect(e);
    rt->anchorMin = Vector2(0.0f);
    rt->anchorMax = Vector2(1.0f);
    rt->sizeDelta = Vector2(0.0f);
    rt->anchoredPosition = Vector2(0.0f);
}

Image* Panel(Entity* e, const Color& color) {
    auto* image = e->AddComponent<Image>();
    image->color = color;
    return image;
}

Text* Label(Entity& parent, const std::string& text, int size, const Color& color,
            FontStyle style = FontStyle::Normal) {
    Entity* e = Child(parent, "Label");
    auto* label = e->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->fontStyle = style;
    label->color = color;
    label->alignment = TextAnchor::MiddleCenter;
    // Lets a tap on the text reach the button behind it.
    label->raycastTarget = false;
    Stretch(e);
    return label;
}

Vector2 Anchor(AdScreenPosition position) {
    switch (position) {
        case AdScreenPosition::TopLeft:
            return {0.0f, 1.0f};
        case AdScreenPosition::TopCenter:
            return {0.5f, 1.0f};
        case AdScreenPosition::TopRight:
            return {1.0f, 1.0f};
        case AdScreenPosition::Centered:
            return {0.5f, 0.5f};
        case AdScreenPosition::CenterLeft:
            return {0.0f, 0.5f};
        case AdScreenPosition::CenterRight:
            return {1.0f, 0.5f};
        case AdScreenPosition::BottomLeft:
            return {0.0f, 0.0f};
        case AdScreenPosition::BottomCenter:
            return {0.5f, 0.0f};
        case AdScreenPosition::BottomRight:
            return {1.0f, 0.0f};
    }
    // For a value outside the enum; the same spot as BottomCenter.
    return {0.5f, 0.0f};
}

}  // namespace

Ref<Entity> AdViews::MakeOverlay() {
    Engine& engine = Engine::Current();
    Entity* root = engine.ActiveScene().CreateEntity("AdSdk Overlay");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = Vector2(720.0f, 1280.0f);
    scaler->matchWidthOrHeight = 0.5f;
    root->AddComponent<GraphicRaycaster>();
    // Keeps the overlay through scene loads, since AdSdk holds on to one overlay for its ads.
    engine.DontDestroyOnLoad(*root);
    return Ref<Entity>(root);
}

void AdViews::ShowFullscreen(AdSdk& sdk, Entity& overlay, AdFormat format, Ref<Entity>& view,
                             Ref<Text>& status, Ref<Entity>& closeButton) {
    // Any format but Interstitial gets the rewarded look; AdSdk::Show admits only the three
    // fullscreen formats.
    const bool rewarded = format != AdFormat::Interstitial;
    Entity* root = Child(overlay, "Test Ad");
    Stretch(root);
    Panel(root, Color{0.02f, 0.02f, 0.06f, 0.92f});  // also stops taps reaching the game

    Entity* card = Child(*root, "Ad Card");
    Place(card, {0.5f, 0.5f}, {0.0f, 20.0f}, {560.0f, 760.0f});
    auto* cardImage = Panel(card, rewarded ? kRewardCard : kCard);
    auto* click = card->AddComponent<Button>();
    click->targetGraphic = cardImage;
    // The SDK is captured by reference, so it has to outlive the buttons built here.
    click->onClick.AddListener([&sdk] { sdk.ClickShownAd(); });

    Entity* mark = Child(*card, "Test Mark");
    Place(mark, {0.5f, 1.0f}, {0.0f, -40.0f}, {300.0f, 70.0f});
    Panel(mark, kMark)->raycastTarget = false;
    Label(*mark, "TEST AD", 40, Color{0.1f, 0.1f, 0.1f, 1.0f}, FontStyle::Bold);

    Entity* title = Child(*card, "Title");
    Place(title, {0.5f, 0.5f}, {0.0f, 90.0f}, {520.0f, 120.0f});
    Label(*title, rewarded ? "Rewarded video" : "Interstitial", 54, Color::white, FontStyle::Bold);

    Entity* body = Child(*card, "Body");
    Place(body, {0.5f, 0.5f}, {0.0f, -10.0f}, {520.0f, 80.0f});
    Label(*body, "Simulated by casualkit's ad SDK", 26, Color{1, 1, 1, 0.85f});

    Entity* line = Child(*card, "Status");
    Place(line, {0.5f, 0.0f}, {0.0f, 60.0f}, {520.0f, 70.0f});
    // Starts empty; AdSdk::Show calls UpdateShownAd right afterwards to fill it in.
    status = Ref<Text>(Label(*line, "", 34, Color::white, FontStyle::Bold));

    Entity* close = Child(*root, "Close");
    // A child of the root, not the card, so it sits in the corner of the screen. Rewarded ads get
    // 220 units to fit the word "Close"; an interstitial has just the cross in a 96 unit square.
    Place(close, {1.0f, 1.0f}, {-24.0f, -24.0f}, {rewarded ? 220.0f : 96.0f, 96.0f});
    auto* closeImage = Panel(close, Color{1, 1, 1, 0.92f});
    auto* closeButtonComponent = close->AddComponent<Button>();
    closeButtonComponent->targetGraphic = closeImage;
    closeButtonComponent->onClick.AddListener([&sdk] { sdk.CloseShownAd(); });
    Label(*close, rewarded ? "Close \u2715" : "\u2715", 40, Color{0.1f, 0.1f, 0.1f, 1.0f},
          FontStyle::Bold);

    view = Ref<Entity>(root);
    closeButton = Ref<Entity>(close);
}

Ref<Entity> AdViews::MakePlacement(AdSdk& sdk, Entity& overlay, const std::string& unit,
                                   AdFormat format, AdScreenPosition position) {
    const bool mrec = format == AdFormat::MRec;
    Entity* root = Child(overlay, mrec ? "Test MREC" : "Test Banner");
    // A MREC anchored to the bottom is raised 110 units, which clears a 100 unit high banner there
    // by 10, so both can be up together.
    const Vector2 anchor = Anchor(position);
    // A banner spans the width of a phone held upright, as real ones do.
    Place(root, anchor, {0.0f, mrec && anchor.y == 0.0f ? 110.0f : 0.0f},
          mrec ? Vector2(300.0f, 250.0f) : Vector2(720.0f, 100.0f));
    auto* image = Panel(root, Color::black);
    auto* button = root->AddComponent<Button>();
    button->targetGraphic = image;
    // The unit id is copied into the listener because the parameter is a reference that may not
    // outlast this call. A MREC gets no listener, and ClickBanner ignores that format anyway.
    if (!mrec)
        button->onClick.AddListener([&sdk, unit] { sdk.ClickBanner(unit); });

    // The inner panel leaves a border in the background colour: 640 by 80 inside 720 by 100 gives
    // 40 units at the sides and 10 above and below, and a MREC has 6 all round.
    Entity* inner = Child(*root, "Ad");
    Place(inner, {0.5f, 0.5f}, {0.0f, 0.0f},
          mrec ? Vector2(288.0f, 238.0f) : Vector2(640.0f, 80.0f));
    Panel(inner, mrec ? Color{0.55f, 0.25f, 0.9f, 1.0f} : Color{0.15f, 0.7f, 0.35f, 1.0f})
        ->raycastTarget = false;
    Label(*inner, mrec ? "TEST AD\nMREC 300\u00d7250" : "TEST AD \u00b7 banner", mrec ? 34 : 32,
          Color::white, FontStyle::Bold);
    return Ref<Entity>(root);
}

// Recolours the root's image only, which shows as the border around the inner panel.
void AdViews::StylePlacement(Entity& view, const Color& background) {
    if (auto* image = view.GetComponent<Image>())
        image->color = background;
}

}  // namespace ck::sdk
