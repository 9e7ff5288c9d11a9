#pragma once
// Developer settings the SDK stand-ins read: the ad SDK key, ad unit ids, the privacy-policy
// address, the simulated ad network and forced reachability. None has a built-in value, and
// none is ever written to the log (they may be secrets).
//
// Resolution, first match wins:
//   1. a value set by code for the whole process (tests, tools): SdkSettings::Set,
//   2. the environment variable CASUALKIT_<NAME in upper case>, e.g. CASUALKIT_AD_SDK_KEY,
//   3. the settings file: a JSON object of strings, at $CASUALKIT_SETTINGS, else
//      $XDG_CONFIG_HOME/casualkit/settings.json, else $HOME/.config/casualkit/settings.json.
//      A file that others may read is still used, with a warning naming the file only.
// An empty value counts as unset.
#include <optional>
#include <string>
#include <string_view>

namespace ck::sdk {

class SdkSettings {
  public:
    // The names the stand-ins read.
    static constexpr std::string_view kAdSdkKey = "ad_sdk_key";
    static constexpr std::string_view kAdUnitInterstitial = "ad_unit_interstitial";
    static constexpr std::string_view kAdUnitRewarded = "ad_unit_rewarded";
    static constexpr std::string_view kAdUnitRewardedInterstitial = "ad_unit_rewarded_interstitial";
    static constexpr std::string_view kAdUnitBanner = "ad_unit_banner";
    static constexpr std::string_view kAdUnitMRec = "ad_unit_mrec";
    static constexpr std::string_view kPrivacyPolicyUrl = "privacy_policy_url";
    // "online" or "offline": overrides what the operating system says about the network.
    static constexpr std::string_view kNetwork = "network";
    // The simulated ad network (see ad_sdk.hpp): fill rate 0..1, load latency in seconds,
    // the error code of a failed load, the seed of its draws.
    static constexpr std::string_view kAdsFillRate = "ads_fill_rate";
    static constexpr std::string_view kAdsLoadLatency = "ads_load_latency";
    static constexpr std::string_view kAdsErrorCode = "ads_error_code";
    static constexpr std::string_view kAdsSeed = "ads_seed";

    // The value, or nullopt when no source has a non-empty one.
    static std::optional<std::string> Get(std::string_view name);
    static std::string GetOr(std::string_view name, std::string_view fallback);

    // Process-wide values that win over the environment and the file; Clear drops them all.
    static void Set(std::string_view name, std::string_view value);
    static void Unset(std::string_view name);
    static void Clear();

    // The environment variable that holds `name`.
    static std::string EnvironmentName(std::string_view name);
    // Where the settings file is looked for (empty when no rule applies).
    static std::string FilePath();
    // Forgets the file read so far, so that the next Get reads it again.
    static void Reload();
};

}  // namespace ck::sdk
