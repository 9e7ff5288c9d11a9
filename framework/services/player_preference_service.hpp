#pragma once
// The player's name, score, cash, first-launch flag and sound and vibration switches, kept in
// the preference store under fixed keys. Every member is static: no instance is needed.
//
// Keys that were never written read as: empty name, score and cash 0, first launch true,
// sound and vibration off. Negative (and non-finite) score or cash is refused with an error
// line and the stored value stays. No write asks the store to flush.
#include <string>
#include <string_view>

#include "framework/bases/base_service.hpp"

namespace ck::framework {

class PlayerPreferenceService : public BaseService {
  public:
    static std::string PlayerName();
    static void SetPlayerName(const std::string& value);

    static float PlayerScore() { return GetPlayerScore(); }
    static float GetPlayerScore();
    static void SetPlayerScore(float value);

    static float PlayerCashAmount();
    static void SetPlayerCashAmount(float value);

    // True while the game counts as never launched (stored 0, or nothing stored).
    static bool FirstLaunch();
    static void SetFirstLaunch(bool value);

    static bool SoundEnabled();
    static void SetSoundEnabled(bool value);

    static bool VibrationEnabled();
    static void SetVibrationEnabled(bool value);

  private:
    static constexpr std::string_view kPlayerName = "playerName";
    static constexpr std::string_view kPlayerCashAmount = "playerCashAmount";
    static constexpr std::string_view kPlayerScore = "playerScore";
    static constexpr std::string_view kFirstLaunch = "firstLaunch";
    static constexpr std::string_view kSoundEnabled = "soundEnabled";
    static constexpr std::string_view kVibrationEnabled = "vibrationEnabled";
};

}  // namespace ck::framework
