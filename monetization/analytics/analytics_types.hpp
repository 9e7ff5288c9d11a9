/*
 * Declares the scoped enumerations of the analytics events and one WireName overload for each,
 * which turns a value into its text. The enumerators' integers run from 0 without gaps because the
 * tables behind WireName are indexed by them.
 */
#pragma once
// The analytics wire vocabulary: event names, parameter names and enumerated parameter values.
// What reaches the wire is a value's name, spelled exactly as declared here (WireName); the
// integers are the enumerations' own and are never sent.
#include <string_view>

namespace ck::monetization::analytics {

// The underlying type is fixed to int, so an int outside the list can be cast to the enumeration
// without undefined behaviour; WireName answers it with an empty view.
enum class AdParams : int { ad_type = 0, placement = 1, result = 2, connection = 3 };
enum class AdPlacement : int {
    ad_on_replay = 0,
    get_health = 1,
    get_shop_entry = 2,
    continue_play = 3,
    additional_reward_on_lose = 4,
    additional_reward_on_win = 5,
    special_offer = 6,
    unlock_character = 7,
    unlock_level = 8,
    get_character_speed_ability = 9
};
// success is 0, so a value-initialised AdResult reads as a success; set the result explicitly.
// LevelResult behaves alike with win.
enum class AdResult : int {
    success = 0,
    not_available = 1,
    failed_to_display = 2,
    start = 3,
    watched = 4,
    clicked = 5,
    canceled = 6
};
enum class AdType : int { interstitial = 0, rewarded = 1, banner = 2 };
enum class BannerAdsEventNames : int { video_ads_watch = 0 };
enum class BannerPlacement : int { top = 0, bottom = 1 };
enum class EventNames : int {
    payment_succeed = 0,
    rate_us = 1,
    tutorial = 2,
    technical = 3,
    level_up = 4,
    errors = 5,
    skin_unlock = 6
};
// Zero is easy, not normal, so LevelAttribute names its default of normal explicitly.
enum class LevelDifficult : int { easy = 0, normal = 1, hard = 2 };
enum class LevelEventNames : int { level_start = 0, level_finish = 1 };
// An enumerator's spelling is wire text: the difficulty parameter is level_diff, although the
// attribute's field is levelDifficult.
enum class LevelParams : int {
    level_number = 0,
    level_name = 1,
    level_count = 2,
    level_diff = 3,
    level_loop = 4,
    level_random = 5,
    level_type = 6,
    result = 7,
    time = 8,
    progress = 9,
    continues = 10
};
enum class LevelResult : int { win = 0, lose = 1, leave = 2 };
enum class LevelType : int { normal = 0, bonus = 1, boss = 2 };
enum class SkinParams : int { skin_type = 0, skin_name = 1, skin_rarity = 2, unlock_type = 3 };
enum class SkinRarity : int { common = 0, uncommon = 1, gold = 2, platinum = 3, epic = 4 };
enum class SkinType : int { hero = 0, weapon = 1, armor = 2, level = 3 };
enum class SkinUnlockType : int {
    random_ads = 0,
    specific_ads = 1,
    random_currency = 2,
    specific_currency = 3,
    random_achievement = 4,
    specific_achievement = 5
};
enum class TutorialParams : int { step_name = 0 };
enum class VideoAdsEventNames : int {
    video_ads_available = 0,
    video_ads_started = 1,
    video_ads_watch = 2
};
// Since the enumerations are scoped, a plain integer does not convert and matches no overload. A
// new enumeration needs an overload here and a table in the source file.
std::string_view WireName(AdParams value);
std::string_view WireName(AdPlacement value);
std::string_view WireName(AdResult value);
std::string_view WireName(AdType value);
std::string_view WireName(BannerAdsEventNames value);
std::string_view WireName(BannerPlacement value);
std::string_view WireName(EventNames value);
std::string_view WireName(LevelDifficult value);
std::string_view WireName(LevelEventNames value);
std::string_view WireName(LevelParams value);
std::string_view WireName(LevelResult value);
std::string_view WireName(LevelType value);
std::string_view WireName(SkinParams value);
std::string_view WireName(SkinRarity value);
std::string_view WireName(SkinType value);
std::string_view WireName(SkinUnlockType value);
std::string_view WireName(TutorialParams value);
std::string_view WireName(VideoAdsEventNames value);

}  // namespace ck::monetization::analytics
