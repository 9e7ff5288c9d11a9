#include "games/road_shooter/play/scene_helpers.hpp"

#include <cmath>

#include "engine/core/coro.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::road_shooter {

void FollowTarget::Snap() {
    if (!target)
        return;
    GetTransform().SetPosition(target->Position() + offset);
    GetTransform().LookAt(target->Position() + lookOffset);
}

void FollowTarget::LateUpdate() {
    if (!target)
        return;
    const Vector3 goal = target->Position() + offset;
    if (sharpness <= 0.0f) {
        Snap();
        return;
    }
    // Frame-rate independent catch-up.
    const float blend = 1.0f - std::exp(-sharpness * Time::DeltaTime());
    const Vector3 now = GetTransform().Position();
    GetTransform().SetPosition(now + (goal - now) * blend);
    GetTransform().LookAt(GetTransform().Position() - offset + lookOffset);
}

void MoneyLabel::Refresh() {
    if (gameData && text)
        text->SetText(prefix + std::to_string(gameData->Data()->money));
}

void ScalePop::Play() {
    _elapsed = 0.0f;
    _playing = true;
    Step();
}

void ScalePop::Update() {
    if (!_playing)
        return;
    _elapsed += Time::DeltaTime();
    Step();
}

void ScalePop::Step() {
    if (_elapsed >= duration) {
        _playing = false;
        GetTransform().SetLocalScale(_baseScale);
        return;
    }
    const float t = _elapsed / duration;
    // Up fast, down with a small bounce.
    const float swell = std::sin(t * 3.14159265f) * (1.0f - t * 0.5f);
    GetTransform().SetLocalScale(_baseScale * (1.0f + amount * swell));
}

void ScalePop::OnDisable() {
    if (_playing) {
        _playing = false;
        GetTransform().SetLocalScale(_baseScale);
    }
}

void Lifetime::Start() {
    Destroy(&GetEntity(), seconds);
}

CK_REGISTER_TYPE(Lifetime, "Casualkit.RoadShooter.Lifetime") {
    type.Base<Component>().Field("seconds", &Lifetime::seconds);
}
CK_REGISTER_TYPE(FollowTarget, "Casualkit.RoadShooter.FollowTarget") {
    type.Base<Component>()
        .Field("target", &FollowTarget::target)
        .Field("offset", &FollowTarget::offset)
        .Field("lookOffset", &FollowTarget::lookOffset)
        .Field("sharpness", &FollowTarget::sharpness)
        .Operation("Snap", &FollowTarget::Snap)
        .Operation("SetOffset", &FollowTarget::SetOffset);
}
CK_REGISTER_TYPE(MoneyLabel, "Casualkit.RoadShooter.MoneyLabel") {
    type.Base<Component>()
        .Field("gameData", &MoneyLabel::gameData)
        .Field("text", &MoneyLabel::text)
        .Field("prefix", &MoneyLabel::prefix)
        .Operation("Refresh", &MoneyLabel::Refresh);
}
CK_REGISTER_TYPE(PanelSwitch, "Casualkit.RoadShooter.PanelSwitch") {
    type.Base<Component>()
        .Field("target", &PanelSwitch::target)
        .Operation("Show", &PanelSwitch::Show)
        .Operation("Hide", &PanelSwitch::Hide);
}
CK_REGISTER_TYPE(ScalePop, "Casualkit.RoadShooter.ScalePop") {
    type.Base<Component>()
        .Field("amount", &ScalePop::amount)
        .Field("duration", &ScalePop::duration)
        .Operation("Play", &ScalePop::Play);
}

}  // namespace ck::road_shooter
