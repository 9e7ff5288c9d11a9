/*
 * Reads and writes the player's saved values in the default preference store, one key per value.
 * No copy is kept here, so each getter goes back to the store. Score and cash pass a shared check
 * before they are written, while the name is written as given and the switches are stored as the
 * integers 0 and 1.
 */
#include "framework/services/player_preference_service.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/storage/preference_store.hpp"

namespace ck::framework {

namespace {
// Looked up on each call, so no reference to the store is held between calls.
PreferenceStore& Store() {
    return PreferenceStore::Default();
}

// Negative amounts are refused as the game has always refused them; NaN and infinities would
// otherwise pass the "below 0" test and poison every later sum, so they are refused too.
bool Acceptable(float value, const char* what) {
    if (value < 0.0f) {
        Log::Error(fmt::format("Cant Set negative value to {}", what));
        return false;
    }
    // Only NaN and positive infinity are stopped here: negative infinity is already below 0 and is
    // reported as negative. Negative zero passes both tests.
    if (!std::isfinite(value)) {
        Log::Error(fmt::format("Cant Set non-finite value to {}", what));
        return false;
    }
    return true;
}
}  // namespace

std::string PlayerPreferenceService::PlayerName() {
    return Store().GetString(kPlayerName);
}
void PlayerPreferenceService::SetPlayerName(const std::string& value) {
    Store().SetString(kPlayerName, value);
}

float PlayerPreferenceService::GetPlayerScore() {
    return Store().GetFloat(kPlayerScore);
}
void PlayerPreferenceService::SetPlayerScore(float value) {
    if (Acceptable(value, "Score"))
        Store().SetFloat(kPlayerScore, value);
}

float PlayerPreferenceService::PlayerCashAmount() {
    return Store().GetFloat(kPlayerCashAmount);
}
void PlayerPreferenceService::SetPlayerCashAmount(float value) {
    if (Acceptable(value, "Cash"))
        Store().SetFloat(kPlayerCashAmount, value);
}

bool PlayerPreferenceService::FirstLaunch() {
    // The flag is stored inverted, so that a missing key, read as 0, means a first launch.
    // SetFirstLaunch(false) writes 1, after which this returns false.
    return Store().GetInt(kFirstLaunch) == 0;
}
void PlayerPreferenceService::SetFirstLaunch(bool value) {
    Store().SetInt(kFirstLaunch, value ? 0 : 1);
}

bool PlayerPreferenceService::SoundEnabled() {
    // Exactly 1 means on; 0, a missing key or another number such as 2 reads as off.
    return Store().GetInt(kSoundEnabled) == 1;
}
void PlayerPreferenceService::SetSoundEnabled(bool value) {
    Store().SetInt(kSoundEnabled, value ? 1 : 0);
}

bool PlayerPreferenceService::VibrationEnabled() {
    return Store().GetInt(kVibrationEnabled) == 1;
}
void PlayerPreferenceService::SetVibrationEnabled(bool value) {
    Store().SetInt(kVibrationEnabled, value ? 1 : 0);
}

CK_REGISTER_TYPE(PlayerPreferenceService, "Brovik.Core.Services.PlayerPreferenceService") {
    type.Base<BaseService>()
        .StaticOperation("SetPlayerName", &PlayerPreferenceService::SetPlayerName)
        .StaticOperation("SetPlayerScore", &PlayerPreferenceService::SetPlayerScore)
        .StaticOperation("SetPlayerCashAmount", &PlayerPreferenceService::SetPlayerCashAmount)
        .StaticOperation("SetFirstLaunch", &PlayerPreferenceService::SetFirstLaunch)
        .StaticOperation("SetSoundEnabled", &PlayerPreferenceService::SetSoundEnabled)
        .StaticOperation("SetVibrationEnabled", &PlayerPreferenceService::SetVibrationEnabled);
}

}  // namespace ck::framework
