#pragma once
// How the ad SDK stand-in draws its ads: UI-toolkit entities in the persistent scene, on a
// canvas above every other, each plainly marked as a test ad.
#include <string>

#include "engine/core/object.hpp"
#include "engine/math/color.hpp"
#include "engine/sdk/ad_sdk.hpp"

namespace ck {
class Entity;
class Text;
}  // namespace ck

namespace ck::sdk {

class AdViews {
  public:
    static constexpr int kSortingOrder = 32500;

    // The overlay canvas (laid out for a phone held upright, 720 x 1280).
    static Ref<Entity> MakeOverlay();
    // A full-screen ad: a dimmed backdrop, the ad card (a click on it is an ad click), a
    // status line and the close button.
    static void ShowFullscreen(AdSdk& sdk, Entity& overlay, AdFormat format, Ref<Entity>& view,
                               Ref<Text>& status, Ref<Entity>& closeButton);
    // A banner (a strip 320 wide, 50 high) or an MREC (300 x 250) at its screen position.
    static Ref<Entity> MakePlacement(AdSdk& sdk, Entity& overlay, const std::string& unit,
                                     AdFormat format, AdScreenPosition position);
    static void StylePlacement(Entity& view, const Color& background);
};

}  // namespace ck::sdk
