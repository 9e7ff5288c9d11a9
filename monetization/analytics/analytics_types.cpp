/*
 * Maps each analytics enumeration to its wire names and registers the same names with the type
 * registry. A WireName overload converts its value to an integer and looks it up by position in
 * its own constant table through NameAt. The registration below it lists the names again with
 * explicit integers, so each enumeration is spelled out in three places: the header, the table and
 * the registration. A new or renamed value has to be changed in all three, as nothing here
 * compares them.
 */
#include "monetization/analytics/analytics_types.hpp"

#include <array>

#include "engine/core/type_registry.hpp"

namespace ck::monetization::analytics {

namespace {
// N is deduced from the table, so the bound follows its declared size. The views returned point to
// string literals, which live as long as the program, so callers may keep them.
template <std::size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& names, int value) {
    // The sign is tested before the cast, because -1 as std::size_t would become a huge number. A
    // value outside the table gives an empty view, not an error: with 3 names, 2 returns the last
    // one and 3 returns nothing.
    return value >= 0 && static_cast<std::size_t>(value) < N
               ? names[static_cast<std::size_t>(value)]
               : std::string_view();
}
}  // namespace

// The position in the table is the enumerator's integer: AdParams::result is 2 and yields
// kNames[2], "result". Reordering the table would send wrong names without a compile error.
std::string_view WireName(AdParams value) {
    static constexpr std::array<std::string_view, 4> kNames{"ad_type", "placement", "result",
                                                            "connection"};
    return NameAt(kNames, static_cast<int>(value));
}
// Pairs each name with its integer explicitly, so the order of this list carries no meaning,
// unlike that of the table above.
CK_REGISTER_ENUM(AdParams, "Brovik.ZenthaAnalytics.Types.AdParams",
                 {{"ad_type", 0}, {"placement", 1}, {"result", 2}, {"connection", 3}});

// The size is written by hand. A longer list than 10 does not compile, but a shorter one does, and
// its missing tail would read as empty names. special_offer is 6 and takes the seventh entry.
std::string_view WireName(AdPlacement value) {
    static constexpr std::array<std::string_view, 10> kNames{"ad_on_replay",
                                                             "get_health",
                                                             "get_shop_entry",
                                                             "continue_play",
                                                             "additional_reward_on_lose",
                                                             "additional_reward_on_win",
                                                             "special_offer",
                                                             "unlock_character",
                                                             "unlock_level",
                                                             "get_character_speed_ability"};
    return NameAt(kNames, static_cast<int>(value));
}
CK_REGISTER_ENUM(AdPlacement, "Brovik.ZenthaAnalytics.Types.AdPlacement",
                 {{"ad_on_replay", 0},
                  {"get_health", 1},
                  {"get_shop_entry", 2},
                  {"continue_play", 3},
                  {"additional_reward_on_lose", 4},
                  {"additional_reward_on_win", 5},
                  {"special_offer", 6},
                  {"unlock_character", 7},
                  {"unlock_level", 8},
                  {"get_character_speed_ability", 9}});

// The table follows the integers, not the course of an ad: start is 3 and comes after
// failed_to_display, which is 2.
std::string_view WireName(AdResult value) {
    static constexpr std::array<std::string_view, 7> kNames{
        "success", "not_available", "failed_to_display", "start", "watched", "clicked", "canceled"};
    return NameAt(kNames, static_cast<int>(value));
}
CK_REGISTER_ENUM(AdResult, "Brovik.ZenthaAnalytics.Types.AdResult",
                 {{"success", 0},
                  {"not_available", 1},
                  {"failed_to_display", 2},
                  {"start", 3},
                  {"watched", 4},
                  {"clicked", 5},
                  {"canceled", 6}});

// static_cast<AdType>(3) is a legal value of this enumeration but lies just past banner, so it
// yields an empty name.
std::string_view WireName(AdType value) {
    static constexpr std::array<std::string_view, 3> kNames{"interstitial", "rewarded", "banner"};
    return NameAt(kNames, static_cast<int>(value));
}
CK_REGISTER_ENUM(AdType, "Brovik.ZenthaAnalytics.Types.AdType",
                 {{"interstitial", 0}, {"rewarded", 1}, {"banner", 2}});

// The same text is also entry 2 of the VideoAdsEventNames table; on the wire the two events share
// one name.
std::string_view WireName(BannerAdsEventNames value) {
    static constexpr std::array<std::string_view, 1> kNames{"video_ads_watch"};
    return NameAt(kNames, static_cast<int>(value));
}
CK_REGISTER_ENUM(BannerAdsEventNames, "Brovik.ZenthaAnalytics.Types.BannerAdsEventNames",
                 {{"video_ads_watch", 0}});

std::string_view WireName(BannerPlacement value) {
    static constexpr std::array<std::string_view, 2> kNames{"top", "bottom"};
    return NameAt(kNames, static_cast<int>(value));
}
CK_REGISTER_ENUM(BannerPlacement, "Brovik.ZenthaAnalytics.Types.BannerPlacement",
                 {{"top", 0}, {"bottom", 1}});

// These are general events; level and ad events have enumerations and tables of their own.
std::string_view WireName(EventNames value) {
    static constexpr std::array<std::string_view, 7> kNames{
        "payment_succeed", "rate_us", "tutorial", "technical", "level_up", "errors", "skin_unlock"};
    return NameAt(kNames, static_cast<int>(value));
}
CK_REGISTER_ENUM(EventNames, "Brovik.ZenthaAnalytics.Types.EventNames",
                 {{"payment_succeed", 0},
                  {"rate_us", 1},
                  {"tutorial", 2},
                  {"technical", 3},
                  {"level_up", 4},
                  {"errors", 5},
                  {"skin_unlock", 6}});

// "normal" is 1 here and 0 in LevelType. The argument's type selects the overload and with it the
// table, so equal names do not collide.
std::string_view WireName(LevelDifficult value) {
    static constexpr std::array<std::string_view, 3> kNames{"easy", "normal", "hard"};
    return NameAt(kNames, static_cast<int>(value));
}
CK_REGISTER_ENUM(LevelDifficult, "Brovik.ZenthaAnalytics.Types.LevelDifficult",
                 {{"easy", 0}, {"normal", 1}, {"hard", 2}});

std::string_view WireName(LevelEventNames value) {
    static constexpr std::array<std::string_view, 2> kNames{"level_start", "level_finish"};
    return NameAt(kNames, static_cast<int>(value));
}
CK_REGISTER_ENUM(LevelEventNames, "Brovik.ZenthaAnalytics.Types.LevelEventNames",
                 {{"level_start", 0}, {"level_finish", 1}});

// The first row of the table holds 0 to 5 and the second starts at level_type, 6, so progress, 9,
// is the fourth name of the second row. A name inserted in the middle would shift those after it.
std::string_view WireName(LevelParams value) {
    static constexpr std::array<std::string_view, 11> kNames{
        "level_number", "level_name", "level_count", "level_diff", "level_loop", "level_random",
        "level_type",   "result",     "time",        "progress",   "continues"};
    return NameAt(kNames, static_cast<int>(value));
}
CK_REGISTER_ENUM(LevelParams, "Brovik.ZenthaAnalytics.Types.LevelParams",
                 {{"level_number", 0},
                  {"level_name", 1},
                  {"level_count", 2},
                  {"level_diff", 3},
                  {"level_loop", 4},
                  {"level_random", 5},
                  {"level_type", 6},
                  {"result", 7},
                  {"time", 8},
                  {"progress", 9},
                  {"continues", 10}});

// leave is a result of its own, so an abandoned level can be told from a lost one.
std::string_view WireName(LevelResult value) {
    static constexpr std::array<std::string_view, 3> kNames{"win", "lose", "leave"};
    return NameAt(kNames, static_cast<int>(value));
}
CK_REGISTER_ENUM(LevelResult, "Brovik.ZenthaAnalytics.Types.LevelResult",
                 {{"win", 0}, {"lose", 1}, {"leave", 2}});

std::string_view WireName(LevelType value) {
    static constexpr std::array<std::string_view, 3> kNames{"normal", "bonus", "boss"};
    return NameAt(kNames, static_cast<int>(value));
}
CK_REGISTER_ENUM(LevelType, "Brovik.ZenthaAnalytics.Types.LevelType",
                 {{"normal", 0}, {"bonus", 1}, {"boss", 2}});

// These are parameter names; the values for rarity, type and unlock type come from the three skin
// enumerations below.
std::string_view WireName(SkinParams value) {
    static constexpr std::array<std::string_view, 4> kNames{"skin_type", "skin_name", "skin_rarity",
                                                            "unlock_type"};
    return NameAt(kNames, static_cast<int>(value));
}
CK_REGISTER_ENUM(SkinParams, "Brovik.ZenthaAnalytics.Types.SkinParams",
                 {{"skin_type", 0}, {"skin_name", 1}, {"skin_rarity", 2}, {"unlock_type", 3}});

std::string_view WireName(SkinRarity value) {
    static constexpr std::array<std::string_view, 5> kNames{"common", "uncommon", "gold",
                                                            "platinum", "epic"};
    return NameAt(kNames, static_cast<int>(value));
}
CK_REGISTER_ENUM(SkinRarity, "Brovik.ZenthaAnalytics.Types.SkinRarity",
                 {{"common", 0}, {"uncommon", 1}, {"gold", 2}, {"platinum", 3}, {"epic", 4}});

std::string_view WireName(SkinType value) {
    static constexpr std::array<std::string_view, 4> kNames{"hero", "weapon", "armor", "level"};
    return NameAt(kNames, static_cast<int>(value));
}
CK_REGISTER_ENUM(SkinType, "Brovik.ZenthaAnalytics.Types.SkinType",
                 {{"hero", 0}, {"weapon", 1}, {"armor", 2}, {"level", 3}});

// The names alternate between random and specific for ads, currency and achievement: even integers
// are random, odd ones specific. 3, for example, is specific_currency.
std::string_view WireName(SkinUnlockType value) {
    static constexpr std::array<std::string_view, 6> kNames{
        "random_ads",        "specific_ads",       "random_currency",
        "specific_currency", "random_achievement", "specific_achievement"};
    return NameAt(kNames, static_cast<int>(value));
}
CK_REGISTER_ENUM(SkinUnlockType, "Brovik.ZenthaAnalytics.Types.SkinUnlockType",
                 {{"random_ads", 0},
                  {"specific_ads", 1},
                  {"random_currency", 2},
                  {"specific_currency", 3},
                  {"random_achievement", 4},
                  {"specific_achievement", 5}});

// A table of one name still goes through NameAt, so a value other than 0 gives an empty view here
// too.
std::string_view WireName(TutorialParams value) {
    static constexpr std::array<std::string_view, 1> kNames{"step_name"};
    return NameAt(kNames, static_cast<int>(value));
}
CK_REGISTER_ENUM(TutorialParams, "Brovik.ZenthaAnalytics.Types.TutorialParams", {{"step_name", 0}});

// video_ads_watch is 2 here but 0 in BannerAdsEventNames, so an integer means nothing without its
// enumeration.
std::string_view WireName(VideoAdsEventNames value) {
    static constexpr std::array<std::string_view, 3> kNames{"video_ads_available",
                                                            "video_ads_started", "video_ads_watch"};
    return NameAt(kNames, static_cast<int>(value));
}
CK_REGISTER_ENUM(VideoAdsEventNames, "Brovik.ZenthaAnalytics.Types.VideoAdsEventNames",
                 {{"video_ads_available", 0}, {"video_ads_started", 1}, {"video_ads_watch", 2}});

}  // namespace ck::monetization::analytics
