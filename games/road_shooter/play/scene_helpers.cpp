/*
 * Keeps small HUD and feedback pieces up to date: money text rewritten on request, an entity
 * swelled and settled, a delayed destroy, and a marker following a tagged target. ScalePop needs
 * its base scale from Awake before Play, since each step scales from it. ScreenMarker does its
 * work in LateUpdate in a fixed order: find a target, test that it lives, project it, then move
 * the marker.
 */
#include "games/road_shooter/play/scene_helpers.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/coro.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"

namespace ck::road_shooter {

void MoneyLabel::Refresh() {
    if (gameData && text)
        text->SetText(prefix + std::to_string(gameData->Data()->money));
}

void ScalePop::Play() {
    _elapsed = 0.0f;
    _playing = true;
    // Applies t = 0 at once, where the sine is 0, so a replay in mid-swell snaps back to the base
    // scale.
    Step();
}

void ScalePop::Update() {
    if (!_playing)
        return;
    _elapsed += Time::DeltaTime();
    Step();
}

void ScalePop::Step() {
    // A duration of 0 ends here too, before the division below.
    if (_elapsed >= duration) {
        _playing = false;
        GetTransform().SetLocalScale(_baseScale);
        return;
    }
    const float t = _elapsed / duration;
    // Up fast, down with a small bounce.
    const float swell = std::sin(t * 3.14159265f) * (1.0f - t * 0.5f);
    // Scales from the base, not the current scale, so steps don't add up: with amount 0.3, halfway
    // gives a swell of 0.75 and a factor of 1.225.
    GetTransform().SetLocalScale(_baseScale * (1.0f + amount * swell));
}

// Without this an entity disabled in mid-swell would keep its swollen scale.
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
void ScreenMarker::Show(bool shown) {
    // `_shown` begins as true, so the hide from Start gets past this test and does reach the
    // marker.
    if (shown == _shown)
        return;
    _shown = shown;
    if (marker)
        marker->SetActive(shown);
}

void ScreenMarker::LateUpdate() {
    if (!_target && !targetTag.empty()) {
        // The clock starts at 0, so the first search runs at once; a failed one waits a full
        // searchInterval.
        _searchClock -= Time::DeltaTime();
        if (_searchClock <= 0.0f) {
            _searchClock = searchInterval;
            if (Entity* found = Engine::Current().FindWithTag(targetTag)) {
                _target = found;
                _health = found->GetComponent<DamageableAttribute>();
                if (healthBar && _health) {
                    healthBar->SetMinValue(0.0f);
                    // With _maxHp 0 and currentHp 14 the bar's full value is 14; with both 0 it is
                    // 1, which keeps its range from being empty.
                    const int full = _health->_maxHp > 0 ? _health->_maxHp : _health->currentHp;
                    healthBar->SetMaxValue(static_cast<float>(std::max(full, 1)));
                }
            }
        }
    }
    Entity* target = _target.TryGet();
    DamageableAttribute* health = _health.TryGet();
    // A target without a DamageableAttribute counts as alive while it is active in the hierarchy.
    const bool alive = target && target->ActiveInHierarchy() && (!health || health->IsAlive());
    if (!alive || !camera) {
        Show(false);
        return;
    }
    const Vector3 screen =
        camera->WorldToScreenPoint(target->GetTransform().Position() + worldOffset);
    // A point behind the camera still yields x and y, so depth has to decide.
    if (screen.z <= 0.0f) {
        Show(false);
        return;
    }
    Show(true);
    if (healthBar && health)
        healthBar->SetValue(static_cast<float>(health->currentHp));
    if (follower)
        follower->UpdatePosition(Vector2(screen.x, screen.y));
}

CK_REGISTER_TYPE(ScreenMarker, "Casualkit.RoadShooter.ScreenMarker") {
    type.Base<Component>()
        .Field("camera", &ScreenMarker::camera)
        .Field("targetTag", &ScreenMarker::targetTag)
        .Field("worldOffset", &ScreenMarker::worldOffset)
        .Field("follower", &ScreenMarker::follower)
        .Field("marker", &ScreenMarker::marker)
        .Field("healthBar", &ScreenMarker::healthBar)
        .Field("searchInterval", &ScreenMarker::searchInterval);
}
CK_REGISTER_TYPE(ScalePop, "Casualkit.RoadShooter.ScalePop") {
    type.Base<Component>()
        .Field("amount", &ScalePop::amount)
        .Field("duration", &ScalePop::duration)
        .Operation("Play", &ScalePop::Play);
}

}  // namespace ck::road_shooter
