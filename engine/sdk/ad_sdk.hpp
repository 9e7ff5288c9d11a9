#pragma once
// The ad-mediation SDK stand-in: initialisation with a key, consent, and per ad unit
// load / ready / show for interstitial, rewarded and rewarded-interstitial ads, banner and MREC
// create / show / hide. The ad network is simulated in-process (AdSimulation): a load fills or
// fails after its latency, as the fill rate, forced failures and the seed say.
//
// Notifications are queued and delivered on the main thread at the start of a later frame
// (EngineModule::OnFrameStart), never from inside the call that caused them. A shown ad hands
// out, in this order: displayed, clicked (per click), received reward (rewarded kinds, once,
// only when watched to the end), hidden. Showing an ad that is not ready gives
// "failed to display" with kNotReadyError instead.
//
// Shown ads, the banner and the MREC are drawn over the game by the UI toolkit, in the
// persistent scene, plainly marked as test ads. Unless a player is present (SetPlayerPresent,
// the windowed commands) a shown ad closes itself after its duration, so bots can play; a
// rewarded ad that closes itself was watched to the end.
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "engine/core/engine_module.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/math/color.hpp"

namespace ck {
class Entity;
class Text;
}  // namespace ck

namespace ck::sdk {

enum class AdFormat : int {
    Interstitial = 0,
    Rewarded = 1,
    RewardedInterstitial = 2,
    Banner = 3,
    MRec = 4
};
std::string_view AdFormatName(AdFormat format);

enum class AdScreenPosition : int {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    CenterLeft = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

// What the initialised notification carries (the game does not read it).
struct AdSdkConfiguration {
    bool testMode = true;
    std::string countryCode = "ZZ";
};

struct AdReward {
    std::string label = "coins";
    int amount = 1;
};

// The simulated network. Read from the settings (ads_fill_rate, ads_load_latency,
// ads_error_code, ads_seed) when the module is made; change it freely afterwards.
struct AdSimulation {
    float fillRate = 1.0f;     // share of loads that fill, 0..1
    float loadLatency = 0.5f;  // seconds from a load request to its notification
    int errorCode = 204;       // the code of a failed load (no fill)
    std::uint32_t seed = 1;    // of the fill draws
    int failNextLoads = 0;     // this many loads fail whatever the fill rate says
    float initLatency = 0.1f;  // seconds from InitializeSdk to the initialised notification
    float interstitialCloseAfter = 2.0f;  // the close button appears after this
    float interstitialDuration = 4.0f;    // without a player it closes itself after this
    float rewardedDuration = 5.0f;        // the countdown to the reward
    float bannerRetry = 5.0f;             // a banner that failed to fill tries again after this
    static AdSimulation FromSettings();
};

class AdSdk final : public EngineModule {
  public:
    static constexpr int kNotReadyError = -24;
    static constexpr int kAlreadyShowingError = -23;

    struct FullscreenEvents {
        Event<std::string> loaded;
        Event<std::string, int> loadFailed;
        Event<std::string, int> displayFailed;
        Event<std::string> displayed;
        Event<std::string> clicked;
        Event<std::string> hidden;
        Event<std::string, AdReward> receivedReward;  // rewarded kinds only
    };
    struct BannerEvents {
        Event<std::string> loaded;
        Event<std::string> clicked;
    };

    AdSdk();
    ~AdSdk() override;

    // The module of the current engine (made on first use).
    static AdSdk& Get();
    // Whether someone watches: shown ads then wait for their close button. Process-wide; the
    // windowed commands turn it on.
    static void SetPlayerPresent(bool present);
    static bool PlayerPresent();

    AdSimulation& Simulation() { return simulation_; }
    // Reseeds the fill draws from Simulation().seed.
    void Reseed();

    // --- Initialisation and consent. ---
    bool IsInitialized() const { return initialized_; }
    // InitializeSdk was called and the initialised notification is still to come.
    bool IsInitializing() const { return initializing_; }
    void SetSdkKey(std::string key) { sdkKey_ = std::move(key); }
    bool HasSdkKey() const { return !sdkKey_.empty(); }
    Event<AdSdkConfiguration> onSdkInitialized;
    void InitializeSdk();
    void SetHasUserConsent(bool consent) { consent_ = consent; }
    bool HasUserConsent() const { return consent_; }

    // --- Full-screen formats, keyed by ad unit id. ---
    FullscreenEvents& Events(AdFormat format);
    void Load(AdFormat format, const std::string& unit);
    bool IsReady(AdFormat format, const std::string& unit) const;
    void Show(AdFormat format, const std::string& unit);

    // --- Banner and MREC. ---
    BannerEvents banner;
    void CreateBanner(const std::string& unit, AdScreenPosition position);
    void SetBannerBackgroundColor(const std::string& unit, const Color& color);
    void ShowBanner(const std::string& unit);
    void HideBanner(const std::string& unit);
    void CreateMRec(const std::string& unit, AdScreenPosition position);
    void ShowMRec(const std::string& unit);
    void HideMRec(const std::string& unit);
    bool IsBannerVisible(const std::string& unit) const;
    bool IsMRecVisible(const std::string& unit) const;
    // The player taps the banner.
    void ClickBanner(const std::string& unit);

    // --- The ad on screen (the overlay's buttons call these; so may tests). ---
    bool IsShowingAd() const { return shown_.active; }
    AdFormat ShownFormat() const { return shown_.format; }
    // Seconds the shown ad has been on screen.
    double ShownSeconds() const;
    // The close button: ignored while an interstitial's button is not there yet. A rewarded
    // ad closed before its countdown ends gives no reward.
    void CloseShownAd();
    void ClickShownAd();

    // Counts of what happened, for panels and tests.
    int LoadRequests(AdFormat format) const;
    std::size_t PendingNotifications() const { return pending_.size(); }

    void OnFrameStart() override;

  private:
    struct Unit {
        AdFormat format = AdFormat::Interstitial;
        bool loading = false;
        bool ready = false;
    };
    struct Placement {
        AdFormat format = AdFormat::Banner;
        AdScreenPosition position = AdScreenPosition::BottomCenter;
        Color background = Color::black;
        bool loaded = false;
        bool loading = false;
        bool visible = false;
        Ref<Entity> view;
    };
    struct ShownAd {
        bool active = false;
        AdFormat format = AdFormat::Interstitial;
        std::string unit;
        double shownAt = 0;
        bool rewarded = false;  // the reward was handed out
        Ref<Entity> view;
        Ref<Text> status;
        Ref<Entity> closeButton;
    };

    void Queue(double delay, std::function<void()> fire);
    bool DrawFill();
    double Now() const;
    void StartPlacementLoad(const std::string& unit, Placement& placement, double delay);
    void UpdateShownAd();
    void FinishShownAd();
    void RefreshPlacementView(const std::string& unit, Placement& placement);
    Entity& OverlayRoot();

    AdSimulation simulation_;
    std::mt19937 random_;
    std::string sdkKey_;
    bool initialized_ = false;
    bool initializing_ = false;
    bool consent_ = false;
    FullscreenEvents interstitial_, rewarded_, rewardedInterstitial_;
    std::map<std::string, Unit> units_;
    std::map<std::string, Placement> placements_;
    ShownAd shown_;
    int loadRequests_[5] = {0, 0, 0, 0, 0};
    std::map<std::pair<double, std::uint64_t>, std::function<void()>> pending_;
    std::uint64_t nextSeq_ = 0;
    Ref<Entity> overlay_;
};

}  // namespace ck::sdk
