/*
 * Simulates an ad network inside the process and reports results through events. Calls such as
 * Load, Show and CreateBanner change state at once but put their notices in pending_, a map
 * ordered by due time and then by sequence number, from which OnFrameStart takes what has fallen
 * due. Fullscreen ads are tracked in units_, with at most one of them on screen in shown_; banners
 * and MRECs share placements_ and one code path. UpdateShownAd drives the ad on screen from
 * unscaled time, and AdViews builds what is drawn.
 */
#include "engine/sdk/ad_sdk.hpp"

#include <charconv>
#include <cstdlib>

#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/sdk/ad_views.hpp"
#include "engine/sdk/settings.hpp"
#include "engine/ui/text.hpp"

namespace ck::sdk {

namespace {

// Kept outside AdSdk, so setting it neither needs an engine nor creates the module.
bool playerPresent = false;

// Leaves `out` as it was when the setting is absent or malformed, so the caller's default stands.
// The whole text has to parse: "80%" is rejected, not read as 80.
template <class T>
void ReadSetting(std::string_view name, T& out) {
    auto text = SdkSettings::Get(name);
    if (!text)
        return;
    if constexpr (std::is_floating_point_v<T>) {
        char* end = nullptr;
        const double value = std::strtod(text->c_str(), &end);
        // strtod also accepts "inf" and "nan"; isfinite keeps them out.
        if (end == text->c_str() + text->size() && std::isfinite(value))
            out = static_cast<T>(value);
        else
            Log::Warning(fmt::format("Settings: {} is not a number; kept {}", name, out));
    } else {
        T value{};
        // A number too large for T is an error, and so is "-1" for the unsigned seed, which
        // therefore can't wrap round.
        auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (ec == std::errc() && end == text->data() + text->size())
            out = value;
        else
            Log::Warning(fmt::format("Settings: {} is not a whole number; kept {}", name, out));
    }
}

bool IsFullscreen(AdFormat format) {
    return format == AdFormat::Interstitial || format == AdFormat::Rewarded ||
           format == AdFormat::RewardedInterstitial;
}

bool GivesReward(AdFormat format) {
    return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

}  // namespace

std::string_view AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::RewardedInterstitial:
            return "rewarded interstitial";
        case AdFormat::Banner:
            return "banner";
        case AdFormat::MRec:
            return "MREC";
    }
    return "ad";
}

AdSimulation AdSimulation::FromSettings() {
    AdSimulation s;
    ReadSetting(SdkSettings::kAdsFillRate, s.fillRate);
    ReadSetting(SdkSettings::kAdsLoadLatency, s.loadLatency);
    ReadSetting(SdkSettings::kAdsErrorCode, s.errorCode);
    ReadSetting(SdkSettings::kAdsSeed, s.seed);
    // A fill rate of 1.5 becomes 1 and a negative latency becomes 0.
    s.fillRate = std::clamp(s.fillRate, 0.0f, 1.0f);
    s.loadLatency = std::max(0.0f, s.loadLatency);
    return s;
}

AdSdk::AdSdk() : simulation_(AdSimulation::FromSettings()) {
    Reseed();
}

AdSdk::~AdSdk() = default;

AdSdk& AdSdk::Get() {
    return Engine::Current().GetModule<AdSdk>();
}

void AdSdk::SetPlayerPresent(bool present) {
    playerPresent = present;
}

bool AdSdk::PlayerPresent() {
    return playerPresent;
}

void AdSdk::Reseed() {
    random_.seed(simulation_.seed);
}

double AdSdk::Now() const {
    return Time::UnscaledTimeSinceStart();
}

// Negative delays count as 0. The sequence number keeps entries with the same due time apart and
// in the order they were queued. Callbacks may capture `this` because pending_ belongs to the same
// object and is destroyed with it.
void AdSdk::Queue(double delay, std::function<void()> fire) {
    pending_.emplace(std::make_pair(Now() + std::max(0.0, delay), nextSeq_++), std::move(fire));
}

// Forced failures are used up first. Neither they nor a fill rate of 1 take a number from random_,
// so they don't shift the seeded sequence.
bool AdSdk::DrawFill() {
    if (simulation_.failNextLoads > 0) {
        --simulation_.failNextLoads;
        return false;
    }
    if (simulation_.fillRate >= 1.0f)
        return true;
    // At a fill rate of 0.3 a draw of 0.2 fills and one of 0.5 fails; at 0 nothing fills.
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_) < simulation_.fillRate;
}

void AdSdk::InitializeSdk() {
    if (initialized_ || initializing_)
        return;
    initializing_ = true;
    if (sdkKey_.empty())
        Log::Warning("AdMediationSDK: no SDK key set (setting ad_sdk_key); running as a test SDK");
    Queue(simulation_.initLatency, [this] {
        // Both flags change before the event, so a handler already sees IsInitialized() as true.
        initializing_ = false;
        initialized_ = true;
        onSdkInitialized.Invoke(AdSdkConfiguration{});
    });
}

AdSdk::FullscreenEvents& AdSdk::Events(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded:
            return rewarded_;
        case AdFormat::RewardedInterstitial:
            return rewardedInterstitial_;
        // Banner and MRec would land here too; Load and Show turn them away with IsFullscreen
        // first.
        default:
            return interstitial_;
    }
}

void AdSdk::Load(AdFormat format, const std::string& unit) {
    if (!IsFullscreen(format) || unit.empty())
        return;
    // Counts calls, not loads started: three calls in a row for an idle unit add 3 here but bring
    // one notification.
    ++loadRequests_[static_cast<int>(format)];
    Unit& u = units_[unit];
    u.format = format;
    if (u.loading || u.ready)
        return;  // one request at a time; a ready ad stays ready
    u.loading = true;
    // The outcome and error code are settled now and travel with the callback, so changing the
    // simulation affects later loads only.
    const bool fills = DrawFill();
    const int code = simulation_.errorCode;
    Queue(simulation_.loadLatency, [this, format, unit, fills, code] {
        Unit& v = units_[unit];
        // The state is updated before the event, so a loadFailed handler can call Load again
        // straight away.
        v.loading = false;
        v.ready = fills;
        if (fills)
            Events(format).loaded.Invoke(unit);
        else
            Events(format).loadFailed.Invoke(unit, code);
    });
}

bool AdSdk::IsReady(AdFormat format, const std::string& unit) const {
    auto it = units_.find(unit);
    return it != units_.end() && it->second.format == format && it->second.ready;
}

void AdSdk::Show(AdFormat format, const std::string& unit) {
    if (!IsFullscreen(format))
        return;
    // An ad already on screen decides the code, whether or not the requested unit is ready. A
    // refused unit that was ready stays ready.
    if (shown_.active || !IsReady(format, unit)) {
        const int code = shown_.active ? kAlreadyShowingError : kNotReadyError;
        Queue(0, [this, format, unit, code] { Events(format).displayFailed.Invoke(unit, code); });
        return;
    }
    // Showing uses the ad up; the unit needs another Load before the next Show.
    units_[unit].ready = false;
    shown_ = ShownAd{};
    shown_.active = true;
    shown_.format = format;
    shown_.unit = unit;
    shown_.shownAt = Now();
    AdViews::ShowFullscreen(*this, OverlayRoot(), shown_.format, shown_.view, shown_.status,
                            shown_.closeButton);
    // Fills in the status text and sets the close button now instead of leaving them until the
    // next frame.
    UpdateShownAd();
    Queue(0, [this, format, unit] { Events(format).displayed.Invoke(unit); });
}

double AdSdk::ShownSeconds() const {
    return shown_.active ? Now() - shown_.shownAt : 0.0;
}

void AdSdk::ClickShownAd() {
    if (!shown_.active)
        return;
    const AdFormat format = shown_.format;
    const std::string unit = shown_.unit;
    Queue(0, [this, format, unit] { Events(format).clicked.Invoke(unit); });
}

void AdSdk::CloseShownAd() {
    if (!shown_.active)
        return;
    if (shown_.format == AdFormat::Interstitial &&
        ShownSeconds() < simulation_.interstitialCloseAfter)
        return;
    FinishShownAd();
}

void AdSdk::FinishShownAd() {
    // Copied first, because the reset of shown_ clears both while the queued notice still needs
    // them. After the reset another ready ad can be shown, even before the hidden notice goes out.
    const AdFormat format = shown_.format;
    const std::string unit = shown_.unit;
    if (shown_.view)
        Engine::Current().DestroyImmediate(shown_.view.Get());
    shown_ = ShownAd{};
    Queue(0, [this, format, unit] { Events(format).hidden.Invoke(unit); });
}

void AdSdk::UpdateShownAd() {
    if (!shown_.active)
        return;
    const double seconds = ShownSeconds();
    const bool rewardedKind = GivesReward(shown_.format);
    // The condition stays true on later frames; the rewarded flag limits the reward to one per
    // shown ad.
    if (rewardedKind && !shown_.rewarded && seconds >= simulation_.rewardedDuration) {
        shown_.rewarded = true;
        const AdFormat format = shown_.format;
        const std::string unit = shown_.unit;
        Queue(0, [this, format, unit] { Events(format).receivedReward.Invoke(unit, AdReward{}); });
    }
    // Rewarded kinds can be closed from the start, at the cost of the reward.
    const float closeAfter = rewardedKind ? 0.0f : simulation_.interstitialCloseAfter;
    if (shown_.closeButton)
        shown_.closeButton->SetActive(seconds >= closeAfter);
    if (shown_.status) {
        // Times are rounded up, so the countdown doesn't reach 0 early: a 5 second reward at 3.2
        // seconds reads "Reward in 2 s".
        if (rewardedKind)
            shown_.status->text =
                shown_.rewarded ? std::string("Reward granted! Close the ad")
                                : fmt::format("Reward in {:.0f} s",
                                              std::ceil(simulation_.rewardedDuration - seconds));
        else
            shown_.status->text =
                seconds >= closeAfter
                    ? std::string("You may close the ad")
                    : fmt::format("Close in {:.0f} s", std::ceil(closeAfter - seconds));
    }
    // This comes last because FinishShownAd destroys the view and resets shown_. A rewarded ad can
    // close in the same call that grants its reward; that notice was queued first, so it arrives
    // before hidden.
    if (!playerPresent) {
        const double duration =
            rewardedKind ? simulation_.rewardedDuration : simulation_.interstitialDuration;
        if (seconds >= duration && (!rewardedKind || shown_.rewarded))
            FinishShownAd();
    }
}

void AdSdk::StartPlacementLoad(const std::string& unit, Placement& placement, double delay) {
    // Repeated create calls and retries stop here while a load is under way or once one has
    // filled.
    if (placement.loading || placement.loaded)
        return;
    placement.loading = true;
    ++loadRequests_[static_cast<int>(placement.format)];
    const bool fills = DrawFill();
    Queue(delay, [this, unit, fills] {
        auto it = placements_.find(unit);
        if (it == placements_.end())
            return;
        Placement& p = it->second;
        p.loading = false;
        if (!fills) {
            // loading is already false, so a create call during the wait can start its own load,
            // and the retry then stops at the guard above if that load is pending or has filled.
            // With the defaults a retry brings its result 5 + 0.5 seconds after this failure.
            Queue(simulation_.bannerRetry, [this, unit] {
                auto again = placements_.find(unit);
                if (again != placements_.end())
                    StartPlacementLoad(unit, again->second, simulation_.loadLatency);
            });
            return;
        }
        p.loaded = true;
        RefreshPlacementView(unit, p);
        if (p.format == AdFormat::Banner)
            banner.loaded.Invoke(unit);
    });
}

void AdSdk::CreateBanner(const std::string& unit, AdScreenPosition position) {
    if (unit.empty())
        return;
    Placement& p = placements_[unit];
    p.format = AdFormat::Banner;
    p.position = position;
    StartPlacementLoad(unit, p, simulation_.loadLatency);
}

void AdSdk::SetBannerBackgroundColor(const std::string& unit, const Color& color) {
    auto it = placements_.find(unit);
    if (it == placements_.end())
        return;
    it->second.background = color;
    RefreshPlacementView(unit, it->second);
}

void AdSdk::ShowBanner(const std::string& unit) {
    auto it = placements_.find(unit);
    if (it == placements_.end())
        return;
    it->second.visible = true;
    RefreshPlacementView(unit, it->second);
}

void AdSdk::HideBanner(const std::string& unit) {
    auto it = placements_.find(unit);
    if (it == placements_.end())
        return;
    it->second.visible = false;
    RefreshPlacementView(unit, it->second);
}

void AdSdk::CreateMRec(const std::string& unit, AdScreenPosition position) {
    if (unit.empty())
        return;
    Placement& p = placements_[unit];
    p.format = AdFormat::MRec;
    p.position = position;
    StartPlacementLoad(unit, p, simulation_.loadLatency);
}

// MRECs and banners share placements_, so the banner code works on either by its unit id.
void AdSdk::ShowMRec(const std::string& unit) {
    ShowBanner(unit);
}

void AdSdk::HideMRec(const std::string& unit) {
    HideBanner(unit);
}

bool AdSdk::IsBannerVisible(const std::string& unit) const {
    auto it = placements_.find(unit);
    return it != placements_.end() && it->second.format == AdFormat::Banner && it->second.visible &&
           it->second.loaded;
}

bool AdSdk::IsMRecVisible(const std::string& unit) const {
    auto it = placements_.find(unit);
    return it != placements_.end() && it->second.format == AdFormat::MRec && it->second.visible &&
           it->second.loaded;
}

void AdSdk::ClickBanner(const std::string& unit) {
    if (!IsBannerVisible(unit))
        return;
    Queue(0, [this, unit] { banner.clicked.Invoke(unit); });
}

// Brings the view in line with loaded and visible, which callers change first. The view is built
// when both first hold and is then switched on and off, so a ShowBanner made before the load
// finishes takes effect when it fills.
void AdSdk::RefreshPlacementView(const std::string& unit, Placement& placement) {
    const bool show = placement.loaded && placement.visible;
    if (!show) {
        if (placement.view)
            placement.view->SetActive(false);
        return;
    }
    if (!placement.view)
        placement.view = AdViews::MakePlacement(*this, OverlayRoot(), unit, placement.format,
                                                placement.position);
    AdViews::StylePlacement(*placement.view, placement.background);
    placement.view->SetActive(true);
}

Entity& AdSdk::OverlayRoot() {
    if (!overlay_)
        overlay_ = AdViews::MakeOverlay();
    return *overlay_;
}

int AdSdk::LoadRequests(AdFormat format) const {
    // The array has one slot for each AdFormat value, 0 to 4; a new format needs a larger array.
    return loadRequests_[static_cast<int>(format)];
}

void AdSdk::OnFrameStart() {
    // Runs before the queue is read, so a reward or hidden notice it raises goes out in this same
    // pass.
    UpdateShownAd();
    if (pending_.empty())
        return;
    // Only what was queued before this pass and is due: notices raised by these handlers wait
    // for the next frame.
    const double now = Now();
    const std::uint64_t limit = nextSeq_;
    // Due callbacks are moved out of pending_ before the first one runs, since a handler may call
    // Load or Show and insert into the map.
    std::vector<std::function<void()>> due;
    for (auto it = pending_.begin(); it != pending_.end() && it->first.first <= now;) {
        if (it->first.second < limit) {
            due.push_back(std::move(it->second));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& fire : due)
        Engine::Guard(nullptr, fire);
}

// These names and numbers repeat the enum in the header and have to change with it.
CK_REGISTER_ENUM(AdScreenPosition, "Engine.AdScreenPosition",
                 {{"TopLeft", 0},
                  {"TopCenter", 1},
                  {"TopRight", 2},
                  {"Centered", 3},
                  {"CenterLeft", 4},
                  {"CenterRight", 5},
                  {"BottomLeft", 6},
                  {"BottomCenter", 7},
                  {"BottomRight", 8}});

}  // namespace ck::sdk
