/*
 * Holds the run's supporting components: the saved level number and its enemy tuning, small scene
 * effects, a bot that plays the game and a spawner that keeps a crowd alive. RoadLevel is the
 * shared source of the level, which LevelGate and AutoPlayer read in Awake. The bot works through
 * the same pads, buttons and joystick values as the rest of the scene: it buys and upgrades during
 * Pause, steers during Start and presses a restart button after the end. The other components act
 * on their own.
 */
#include "games/road_shooter/play/run_helpers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/gpu/gpu_renderer.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_script.hpp"
#include "engine/juice/floating_text.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/storage/preference_store.hpp"
#include "framework/attributes/common/marker_attributes.hpp"
#include "games/road_shooter/attributes/damage_attributes.hpp"

namespace ck::road_shooter {

int RoadLevel::Current() {
    // A missing key reads as level 1, and the clamp also covers stored values out of range: 0
    // reads as 1, and anything above kLevels reads as kLevels.
    return std::clamp(PreferenceStore::Default().GetInt(kKey, 1), 1, kLevels);
}

void RoadLevel::SetCurrent(int level) {
    PreferenceStore::Default().SetInt(kKey, std::clamp(level, 1, kLevels));
}

void RoadLevel::Advance() {
    // Wraps after the last level: kLevels % kLevels + 1 is 1, while a lower level L gives L + 1.
    SetCurrent(Current() % kLevels + 1);
}

void RoadLevel::Awake() {
    // Levels count from 1 and the tuning lists from 0, so level 3 uses entry 2.
    const size_t i = static_cast<size_t>(Current() - 1);
    auto tune = [i](EnemyData* data, const std::vector<float>& speed, const std::vector<int>& hp) {
        if (!data)
            return;
        // A list too short for this level leaves the asset's value as it is. Speeds are listed as
        // positive numbers and stored along negative z: 2 becomes (0, 0, -2). The write goes into
        // the data asset, so everything that reads this asset sees it.
        if (i < speed.size())
            data->Data()->selfSpeed = Vector3(0.0f, 0.0f, -speed[i]);
        if (i < hp.size())
            data->Data()->maxHp = hp[i];
    };
    tune(grunt.TryGet(), gruntSpeed, gruntHp);
    tune(brute.TryGet(), bruteSpeed, bruteHp);
    if (label)
        label->SetText("LEVEL " + std::to_string(Current()));
}

void LevelGate::Awake() {
    // The level is compared once, in Awake: with minLevel 3 the entity goes on levels 1 and 2 and
    // stays from 3 on. A later change of level does not bring it back.
    if (RoadLevel::Current() < minLevel)
        Destroy(&GetEntity());
}

// Compares the state at the moment of the call and subscribes to nothing, so a state reached later
// needs another call.
void WhenGameState::Check() {
    if (gameStateRealtimeData && gameStateRealtimeData->State() == state)
        onMatch.Invoke();
}

void MoneyPopup::Start() {
    if (auto* popups = FindObjectOfType<FloatingText>()) {
        // The FloatingText found is shared by the scene, so it is pointed at this transform before
        // the number is requested.
        popups->anchor = &GetTransform();
        popups->ShowNumber(amount);
    }
}

void Scatter::Start() {
    Transform& t = GetTransform();
    // Only direct children with a rigid body are thrown; deeper pieces are not visited.
    for (int i = 0; i < t.ChildCount(); ++i) {
        Entity& piece = t.GetChild(i)->GetEntity();
        if (auto* body = piece.GetComponent<Rigidbody>()) {
            Vector3 out = piece.GetTransform().Position() - t.Position();
            out.y = 0.0f;
            // A piece right above or below the centre has no outward direction once y is dropped,
            // so it gets a random one. That may itself be almost zero, hence the second check
            // before normalising, which would otherwise divide by zero.
            if (glm::length(out) < 1e-3f)
                out = Vector3(Random::Range(-1.0f, 1.0f), 0.0f, Random::Range(-1.0f, 1.0f));
            if (glm::length(out) > 1e-6f)
                out = glm::normalize(out);
            // With speed 5 and up 4, a piece leaves at 3 to 6 sideways and 2.8 to 5.2 upwards.
            body->SetVelocity(out * speed * Random::Range(0.6f, 1.2f) +
                              Vector3(0.0f, up * Random::Range(0.7f, 1.3f), 0.0f));
            body->SetAngularVelocity(Random::InsideUnitSphere() * 8.0f);
        }
    }
}

namespace {

// A player module with an empty script does not count as playback.
bool ScriptPlays() {
    const InputScriptPlayer* player = Engine::Current().FindModule<InputScriptPlayer>();
    return player && !player->Script().Events().empty();
}

}  // namespace

void AutoPlayer::Awake() {
    // The level is read before a victory moves it on.
    _level = RoadLevel::Current();
    // A recorded On or Off overrides the authored active flag. Unset can only turn the bot on;
    // otherwise the authored value stands.
    switch (engaged_) {
        case Engagement::On:
            active = true;
            break;
        case Engagement::Off:
            active = false;
            break;
        case Engagement::Unset:
            // A script being played back is a person's session: the bot keeps out of it.
            if (playHeadless && !gpu::GpuRenderer::InWindow() && !ScriptPlays())
                active = true;
            break;
    }
}

void AutoPlayer::SetActive(bool value) {
    active = value;
    // The choice is recorded as well as applied, since Awake consults it before the authored
    // value. Switching off also centres the joystick, or the last steering command would stay in
    // force.
    SetEngaged(value);
    if (!active && joystick) {
        joystick->horizontal = 0.0f;
        joystick->vertical = 0.0f;
    }
}

void AutoPlayer::Update() {
    // The key is read before the active test, so that it can also switch an inactive bot on.
    if (toggleKey != KeyCode::None && Input::GetKeyDown(toggleKey))
        SetActive(!active);
    if (!active || !gameStateRealtimeData)
        return;
    const GameState state = gameStateRealtimeData->State();
    if (state != _lastState) {
        _lastState = state;
        // The clock measures time within the current state, so thinkTime and restartDelay count
        // from the change and not from the scene's start.
        _clock = 0.0f;
        if (state == GameState::Victory || state == GameState::Lose)
            Log::Info(fmt::format("AutoPlayer: level {} {}, money {}", _level,
                                  state == GameState::Victory ? "won" : "lost",
                                  gameData ? gameData->Data()->money : 0));
    }
    _clock += Time::DeltaTime();
    switch (state) {
        case GameState::Pause:
            Build();
            return;
        case GameState::Start:
            Steer();
            return;
        case GameState::Lose:
        case GameState::Victory:
            if (joystick) {
                joystick->horizontal = 0.0f;
                joystick->vertical = 0.0f;
            }
            // Presses the first usable button once. If none is enabled yet, _restarted stays false
            // and the search repeats on the next frame.
            if (!_restarted && _clock >= restartDelay) {
                for (const Ref<Button>& button : restartButtons) {
                    if (button && button->IsActiveAndEnabled()) {
                        _restarted = true;
                        button->Press();
                        return;
                    }
                }
            }
            return;
    }
}

void AutoPlayer::Build() {
    if (_started || _clock < thinkTime)
        return;
    // Restarting the clock here spaces the steps, so there is at most one press per thinkTime.
    _clock = 0.0f;
    // Per gun pad: one tap (a purchase the money cannot pay is refused by the shop), then
    // UPGRADE while it is offered: the part just bought is the selected one.
    const int perPad = 1 + upgradesPerGun;
    // With 2 pads and 2 upgrades per gun, perPad is 3 and steps is 6: taps 0 and 3 go to pads 0
    // and 1, and taps 1, 2, 4 and 5 press the upgrade button.
    const int steps = static_cast<int>(gunPads.size()) * perPad;
    if (_taps < steps) {
        const int step = _taps % perPad;
        if (step == 0) {
            if (CheckIfPlaceholderEmpty* pad =
                    gunPads[static_cast<size_t>(_taps / perPad)].TryGet())
                pad->DoAction();
        } else if (upgradeButton) {
            upgradeButton->Press();
        }
        // The tap counts even when the pad or button is missing, so a gap in the wiring cannot
        // hold up the start.
        ++_taps;
        return;
    }
    if (startButton) {
        _started = true;
        startButton->Press();
    }
}

DamageableAttribute* AutoPlayer::PickTarget() const {
    const Vector3 from = car ? car->Position() : Vector3(0.0f);
    // Enemies in the car's lane come first (they end the run), then the nearest other.
    float best = std::numeric_limits<float>::max();
    DamageableAttribute* pick = nullptr;
    for (DamageableAttribute* d : FindObjectsOfType<DamageableAttribute>()) {
        if (!d->IsAlive() || !d->GetComponent<framework::EnemyAttribute>())
            continue;
        const Vector3 p = d->GetTransform().Position();
        const float ahead = p.z - from.z;
        if (ahead < 0.5f || ahead > range)
            continue;
        const bool inLane = std::abs(p.x - from.x) < laneHalfWidth;
        // Adding range puts every enemy outside the lane behind all those in it: with range 40,
        // one in the lane 30 ahead scores 30 and beats one beside it 5 ahead, which scores 45.
        const float score = ahead + (inLane ? 0.0f : range);
        if (score < best) {
            best = score;
            pick = d;
        }
    }
    return pick;
}

Vector3 AutoPlayer::AimPoint() {
    const Vector3 from = car ? car->Position() : Vector3(0.0f);
    // A new look around now and then: the scan walks every damageable of the scene.
    _searchClock -= Time::DeltaTime();
    DamageableAttribute* target = _target.TryGet();
    // The current target is kept until it dies, comes closer than the 0.5 that PickTarget also
    // requires, or the search interval runs out; the last case lets a more urgent enemy take over.
    if (!target || !target->IsAlive() || target->GetTransform().Position().z < from.z + 0.5f ||
        _searchClock <= 0.0f) {
        target = PickTarget();
        _target = target;
        _searchClock = searchInterval;
    }
    if (!target)
        return from + Vector3(0.0f, 0.0f, 18.0f);
    // For a target 10 ahead, the point lies 0.8 nearer to the car and 0.7 above the target's
    // position.
    const Vector3 p = target->GetTransform().Position();
    // A little short of it: it walks towards the bullets.
    return p + Vector3(0.0f, 0.7f, -0.08f * (p.z - from.z));
}

void AutoPlayer::Steer() {
    // The speed test also protects the divisions below.
    if (!joystick || !aim || !mainCamera || aim->speed <= 0.0f)
        return;
    const Vector3 screen = mainCamera->WorldToScreenPoint(AimPoint());
    const Vector2 delta = Vector2(screen.x, screen.y) - aim->CurrentPosition();
    // Full deflection is used while the aim is far off, and it eases as the gap closes: at speed
    // 200, a gap of 500 gives 1 and a gap of 50 gives 0.25.
    joystick->horizontal = std::clamp(delta.x / aim->speed, -1.0f, 1.0f);
    joystick->vertical = std::clamp(delta.y / aim->speed, -1.0f, 1.0f);
}

int StressSpawner::Alive() const {
    int alive = 0;
    // Slots outlive their entities, so the size of _live would overstate the count.
    for (const Ref<Entity>& e : _live)
        if (e)
            ++alive;
    return alive;
}

void StressSpawner::Update() {
    if (!prefab)
        return;
    // The slot list only grows; lowering count during play leaves the existing slots in use.
    if (_live.size() < static_cast<size_t>(count))
        _live.resize(static_cast<size_t>(count));
    // Limits spawns per frame, not removals: with count 100 and perFrame 10, filling up takes ten
    // frames.
    int budget = perFrame;
    for (Ref<Entity>& e : _live) {
        if (e && e->GetTransform().Position().z < recycleZ) {
            Destroy(e.TryGet());
            // Emptying the slot lets this same pass refill it if budget remains; otherwise a later
            // frame does.
            e = Ref<Entity>();
        }
        if (e || budget <= 0)
            continue;
        const Vector3 at(Random::Range(areaMin.x, areaMax.x), Random::Range(areaMin.y, areaMax.y),
                         Random::Range(areaMin.z, areaMax.z));
        e = Instantiate(*prefab, at, prefab->GetTransform().Rotation(), parent.TryGet());
        ++_made;
        --budget;
    }
}

CK_REGISTER_TYPE(StressSpawner, "Casualkit.RoadShooter.StressSpawner") {
    type.Base<Component>()
        .Field("prefab", &StressSpawner::prefab)
        .Field("count", &StressSpawner::count)
        .Field("areaMin", &StressSpawner::areaMin)
        .Field("areaMax", &StressSpawner::areaMax)
        .Field("recycleZ", &StressSpawner::recycleZ)
        .Field("perFrame", &StressSpawner::perFrame)
        .Field("parent", &StressSpawner::parent);
}
CK_REGISTER_TYPE(RoadLevel, "Casualkit.RoadShooter.RoadLevel") {
    type.Base<Component>()
        .Field("grunt", &RoadLevel::grunt)
        .Field("brute", &RoadLevel::brute)
        .Field("gruntSpeed", &RoadLevel::gruntSpeed)
        .Field("gruntHp", &RoadLevel::gruntHp)
        .Field("bruteSpeed", &RoadLevel::bruteSpeed)
        .Field("bruteHp", &RoadLevel::bruteHp)
        .Field("label", &RoadLevel::label)
        .Operation("Advance", &RoadLevel::Advance);
}
CK_REGISTER_TYPE(LevelGate, "Casualkit.RoadShooter.LevelGate") {
    type.Base<Component>().Field("minLevel", &LevelGate::minLevel);
}
CK_REGISTER_TYPE(WhenGameState, "Casualkit.RoadShooter.WhenGameState") {
    type.Base<Component>()
        .Field("gameStateRealtimeData", &WhenGameState::gameStateRealtimeData)
        .Field("state", &WhenGameState::state)
        .Field("checkOnStart", &WhenGameState::checkOnStart)
        .Field("onMatch", &WhenGameState::onMatch)
        .Operation("Check", &WhenGameState::Check);
}
CK_REGISTER_TYPE(MoneyPopup, "Casualkit.RoadShooter.MoneyPopup") {
    type.Base<Component>().Field("amount", &MoneyPopup::amount);
}
CK_REGISTER_TYPE(Scatter, "Casualkit.RoadShooter.Scatter") {
    type.Base<Component>().Field("speed", &Scatter::speed).Field("up", &Scatter::up);
}
// The active field sets the authored default, whereas the SetActive operation also records the
// choice and releases the joystick. The bot's progress, such as its taps and clock, is not
// registered.
CK_REGISTER_TYPE(AutoPlayer, "Casualkit.RoadShooter.AutoPlayer") {
    type.Base<Component>()
        .Field("active", &AutoPlayer::active)
        .Field("playHeadless", &AutoPlayer::playHeadless)
        .Field("toggleKey", &AutoPlayer::toggleKey)
        .Field("gameStateRealtimeData", &AutoPlayer::gameStateRealtimeData)
        .Field("gameData", &AutoPlayer::gameData)
        .Field("gunPads", &AutoPlayer::gunPads)
        .Field("upgradeButton", &AutoPlayer::upgradeButton)
        .Field("upgradesPerGun", &AutoPlayer::upgradesPerGun)
        .Field("startButton", &AutoPlayer::startButton)
        .Field("restartButtons", &AutoPlayer::restartButtons)
        .Field("joystick", &AutoPlayer::joystick)
        .Field("aim", &AutoPlayer::aim)
        .Field("mainCamera", &AutoPlayer::mainCamera)
        .Field("car", &AutoPlayer::car)
        .Field("range", &AutoPlayer::range)
        .Field("laneHalfWidth", &AutoPlayer::laneHalfWidth)
        .Field("searchInterval", &AutoPlayer::searchInterval)
        .Field("thinkTime", &AutoPlayer::thinkTime)
        .Field("restartDelay", &AutoPlayer::restartDelay)
        .Operation("SetActive", &AutoPlayer::SetActive);
}

}  // namespace ck::road_shooter
