/*
 * Spawns short-lived text labels under a root canvas and animates them by age. Show resolves the
 * canvas, converts the anchor to canvas units, builds the label entity and records it in the live
 * list with its start point. Update then recomputes scale, height and alpha from the age alone and
 * destroys labels whose life is over. The labels are children of the canvas, not of this entity,
 * so OnDisable has to destroy them itself.
 */
#include "engine/juice/floating_text.hpp"

#include <fmt/format.h>
#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/juice/ease.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"

namespace ck {
namespace {
// The share of the life spent popping in, and the share at the end spent fading.
constexpr float kPop = 0.18f;
constexpr float kFade = 0.4f;
}  // namespace

// An explicitly set canvas wins over the nearest one among the parents; either way the label goes
// on its root canvas. Null when neither exists.
Canvas* FloatingText::TargetCanvas() {
    if (Canvas* c = canvas.TryGet())
        return c->RootCanvas();
    if (Canvas* c = GetEntity().GetComponentInParent<Canvas>())
        return c->RootCanvas();
    return nullptr;
}

Vector2 FloatingText::AnchorPoint(const Canvas& target) {
    Transform* t = anchor.TryGet();
    if (!t)
        t = &GetTransform();
    Vector2 screen;
    if (auto* rt = t->GetEntity().GetComponent<RectTransform>()) {
        const auto corners = rt->GetWorldCorners();
        // Corners 0 and 2 are diagonally opposite, so their mean is the centre whatever the pivot.
        const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
        // Overlay canvases: world space is screen pixels.
        screen = Vector2(centre);
    } else if (Camera* camera = Camera::Main()) {
        screen = Vector2(camera->WorldToScreenPoint(t->Position()));
    } else {
        screen = Vector2(0.0f);
    }
    // Converts pixels to canvas units: pixel (960, 540) at scale factor 2 becomes (480, 270). The
    // lower bound avoids dividing by zero.
    return screen / std::max(target.ScaleFactor(), 1e-4f);
}

void FloatingText::Show(const std::string& value) {
    Canvas* target = TargetCanvas();
    if (!target) {
        Log::Warning("FloatingText has no canvas to show on", this);
        return;
    }
    Scene* scene = GetEntity().GetScene();
    if (!scene)
        return;
    // Alternating sides, a little further each time, read as a spray rather than a pile.
    const float side =
        (count_ % 2 == 0 ? 1.0f : -1.0f) * static_cast<float>((count_ % 3) + 1) / 3.0f;
    // The pattern repeats every six calls and is not random: with a spread of 24 the shifts are
    // +8, -16, +24, -8, +16, -24.
    ++count_;
    const Vector2 start = AnchorPoint(*target) + offset + Vector2(side * spread, 0.0f);
    Entity* e = scene->CreateEntity("Floating Text", &target->GetTransform());
    auto* rt = e->AddComponent<RectTransform>();
    // Both anchors sit at the parent's bottom-left corner, the origin that the start point is
    // measured from, and the centred pivot puts the middle of the label on that point.
    rt->anchorMin = Vector2(0.0f);
    rt->anchorMax = Vector2(0.0f);
    rt->pivot = Vector2(0.5f);
    // Only a nominal box, 336 by 89.6 at font size 56; longer text spills over it evenly because
    // it is centred and set to overflow.
    rt->SetSizeDelta(
        Vector2(static_cast<float>(fontSize) * 6.0f, static_cast<float>(fontSize) * 1.6f));
    rt->SetAnchoredPosition(start);
    auto* text = e->AddComponent<Text>();
    text->text = value;
    text->fontSize = fontSize;
    text->fontStyle = FontStyle::Bold;
    text->alignment = TextAnchor::MiddleCenter;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    text->verticalOverflow = VerticalWrapMode::Overflow;
    text->color = color;
    text->outlineColor = outlineColor;
    text->outlineWidth = outlineWidth;
    // Keeps a popup from catching pointer hits meant for the UI beneath it.
    text->raycastTarget = false;
    // Equals the scale Update computes at age zero, so the label does not flash at full size
    // before its first update.
    e->GetTransform().SetLocalScale(Vector3(0.4f, 0.4f, 1.0f));
    live_.push_back({Ref<Entity>(e), Ref<Text>(text), start, 0.0f});
}

void FloatingText::ShowNumber(int number) {
    Show(fmt::format("{}{}", prefix, number));
}

std::vector<Text*> FloatingText::LiveLabels() const {
    std::vector<Text*> out;
    // A label may have been destroyed elsewhere since the last Update, so dead references are
    // skipped.
    for (const Popup& p : live_) {
        if (Text* t = p.text.TryGet())
            out.push_back(t);
    }
    return out;
}

void FloatingText::Update() {
    if (live_.empty())
        return;
    const float dt = unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // The floor keeps the division below valid for a zero or negative lifetime.
    const float life = std::max(lifetime, 0.05f);
    // Compacts the list in place: survivors are written back at out, which never passes i, so
    // their oldest-first order holds.
    std::size_t out = 0;
    for (std::size_t i = 0; i < live_.size(); ++i) {
        Popup p = live_[i];
        Entity* e = p.entity.TryGet();
        Text* text = p.text.TryGet();
        if (!e || !text)
            continue;
        p.age += dt;
        const float t = p.age / life;
        if (t >= 1.0f) {
            Engine::Current().Destroy(e);
            continue;
        }
        // Past the first 18% of the life the argument exceeds 1 and EaseValue clamps it, leaving
        // the scale at 1. Halfway through the pop the curve gives about 1.088, a scale of about
        // 1.05.
        const float pop = EaseValue(Ease::OutBack, t / kPop);
        const float s = 0.4f + 0.6f * pop;
        e->GetTransform().SetLocalScale(Vector3(s, s, 1.0f));
        if (auto* rt = e->GetComponent<RectTransform>())
            rt->SetAnchoredPosition(p.start + Vector2(0.0f, rise * EaseValue(Ease::OutCubic, t)));
        // Stays at 1 until 60% of the life has passed, then falls linearly: t = 0.8 gives 0.5.
        const float fade = std::clamp((1.0f - t) / kFade, 0.0f, 1.0f);
        // Scaled from the component's colour and not from the label's own alpha, which would
        // compound the fade every frame.
        text->color.a = color.a * fade;
        live_[out++] = p;
    }
    live_.resize(out);
}

void FloatingText::OnDisable() {
    for (Popup& p : live_) {
        if (Entity* e = p.entity.TryGet())
            Engine::Current().Destroy(e);
    }
    live_.clear();
}

CK_REGISTER_TYPE(FloatingText, "Engine.FloatingText") {
    type.Base<Component>()
        .Field("canvas", &FloatingText::canvas)
        .Field("anchor", &FloatingText::anchor)
        .Field("offset", &FloatingText::offset)
        .Field("prefix", &FloatingText::prefix)
        .Field("fontSize", &FloatingText::fontSize)
        .Field("color", &FloatingText::color)
        .Field("outlineColor", &FloatingText::outlineColor)
        .Field("outlineWidth", &FloatingText::outlineWidth)
        .Field("rise", &FloatingText::rise)
        .Field("lifetime", &FloatingText::lifetime)
        .Field("spread", &FloatingText::spread)
        .Field("unscaledTime", &FloatingText::unscaledTime)
        .Operation("Show", &FloatingText::Show)
        .Operation("ShowNumber", &FloatingText::ShowNumber);
}

}  // namespace ck
