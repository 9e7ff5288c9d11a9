/*
 * Runs the round as a countdown driven by spawns. Start fills _left, each counted Spawned call
 * lowers it, and reaching 0 arms the _settle timer, which Update runs down before announcing the
 * end once. While flicks remain, Update also times how long the spawn point has been empty and
 * requests a ball; _supplying marks that request so that Spawned does not charge it as a flick.
 */
#include "games/flick_merge/scene/flick_round.hpp"

#include <fmt/format.h>

#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/physics/rigidbody.hpp"
#include "games/flick_merge/systems/respawn_system.hpp"

namespace ck::flick_merge {

void FlickRound::Start() {
    _left = flicks;
    if (roundOverPanel)
        roundOverPanel->SetActive(false);
    Show();
}

void FlickRound::Spawned() {
    // The flag covers one spawn: the next Spawned call clears it and leaves the count alone.
    if (_supplying) {
        _supplying = false;
        return;
    }
    if (_left > 0)
        --_left;
    // A further spawn while _left is already 0 starts the settling time afresh, giving the new
    // ball its full share.
    if (_left == 0)
        _settle = settleSeconds;
    Show();
}

bool FlickRound::BallWaiting() const {
    const Entity* point = spawnPoint.TryGet();
    // Without a spawn point the answer is "waiting", which holds _empty at 0 and so turns resupply
    // off.
    if (!point)
        return true;
    for (Transform* child : point->GetTransform().Children()) {
        // A flicked ball may still be a child of the point, but its body is no longer kinematic,
        // so it does not count as waiting.
        const auto* body = child->GetEntity().GetComponent<Rigidbody>();
        if (body && body->isKinematic)
            return true;
    }
    return false;
}

void FlickRound::Update() {
    if (!_over && _left > 0) {
        _empty = BallWaiting() ? 0.0f : _empty + Time::DeltaTime();
        // The respawn system delivers after a delay, so _supplying blocks further requests until
        // Spawned has run.
        if (_empty >= resupplySeconds && !_supplying) {
            _supplying = true;
            _empty = 0.0f;
            RespawnSystem::SpawnStatic();
        }
    }
    if (_over || _left > 0)
        return;
    _settle -= Time::DeltaTime();
    if (_settle > 0.0f)
        return;
    // Set before the event, so listeners already see Over() as true and later frames return early
    // instead of firing again.
    _over = true;
    if (roundOverPanel)
        roundOverPanel->SetActive(true);
    onRoundOver.Invoke();
}

void FlickRound::Show() {
    if (flicksText)
        flicksText->SetText(fmt::format(fmt::runtime(format), _left));
}

CK_REGISTER_TYPE(FlickRound, "Casualkit.FlickMerge.FlickRound") {
    type.Base<Component>()
        .Field("flicks", &FlickRound::flicks)
        .Field("settleSeconds", &FlickRound::settleSeconds)
        .Field("flicksText", &FlickRound::flicksText)
        .Field("format", &FlickRound::format)
        .Field("roundOverPanel", &FlickRound::roundOverPanel)
        .Field("spawnPoint", &FlickRound::spawnPoint)
        .Field("resupplySeconds", &FlickRound::resupplySeconds)
        .Field("onRoundOver", &FlickRound::onRoundOver)
        .Operation("Spawned", &FlickRound::Spawned);
}

}  // namespace ck::flick_merge
