#pragma once
// `casualkit` with no command: the launcher, a menu of every scene in the build list
// (assets/build.json), one tap to open. Escape, Android's back key or the "< Menu" button
// in the corner comes back to the menu; Escape on the menu quits. Without a display it says
// so and runs the headless demo instead.
//
// The menu scene is assets/scenes/launcher.scene.json; when the asset folder has none, the
// same menu is built in code.
#include <filesystem>
#include <string>
#include <vector>

#include "app/play_command.hpp"
#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/math/color.hpp"
#include "engine/ui/pointer_handlers.hpp"

namespace ck {
class RectTransform;
class Text;
}  // namespace ck

namespace ck::app {

inline constexpr const char* kLauncherScene = "launcher";
inline constexpr const char* kBuiltinLauncherScene = "builtin:launcher";

struct LauncherOptions {
    // A phone held upright (the window shrinks to fit the display).
    int width = 720;
    int height = 1280;
    bool fullscreen = false;
    bool showFrameRate = false;
    bool sound = true;
    EngineSetup setup;         // DefaultEngineSetup when empty
    int headlessFrames = 180;  // of the headless demo, without a display
};

int RunLauncher(const LauncherOptions& options);

// Lists the build's scenes as large cards under `list` (made here when unset): a picture of
// the scene, its title and a line about it from the build list's "cards", the whole card one
// tap. Scrolled by dragging or the mouse wheel when they do not fit.
class LauncherMenu : public Component, public IDragHandler {
  public:
    Ref<RectTransform> list;
    float rowHeight = 64.0f;
    float spacing = 12.0f;
    int fontSize = 28;
    int descriptionSize = 20;
    Color buttonColor{1.0f, 1.0f, 1.0f, 0.92f};
    Color textColor{0.12f, 0.16f, 0.26f, 1.0f};
    Color descriptionColor{0.32f, 0.37f, 0.48f, 1.0f};
    // Shown when the build list has no scenes.
    std::string emptyText = "No scenes in assets/build.json";
    // Optional: says how many cards are out of view ("▼ 3 more: drag or scroll"), so a
    // player knows the list goes on.
    Ref<Text> moreHint;

    void Start() override;
    void Update() override;
    void OnDrag(PointerEventData& eventData) override;

    // "wiring_demo" -> "Wiring demo".
    static std::string DisplayName(const std::string& scene);
    // Where a scene's picture is kept: <data folder>/thumbnails/<scene>.png.
    static std::filesystem::path PicturePath(const std::string& scene);
    int Rows() const { return rows_; }
    // The cards' title and description labels, in list order.
    const std::vector<Text*>& Titles() const { return titles_; }
    const std::vector<Text*>& Descriptions() const { return descriptions_; }

  private:
    void Scroll(float by);
    void ShowWhole();
    float contentHeight_ = 0.0f;
    float viewportHeight_ = -1.0f;
    int rows_ = 0;
    std::vector<Text*> titles_;
    std::vector<Text*> descriptions_;
};

// Draws a picture of every listed scene that has none yet (offscreen, a portrait frame a
// moment into the scene) into PicturePath. Needs a current GL ES context. Returns how many
// it drew.
int DrawMissingPictures(const std::vector<std::string>& scenes, const EngineSetup& setup);

// The "< Menu" button of the launcher, shown while another scene runs.
class LauncherBackButton : public Component {
  public:
    std::string launcherScene = kLauncherScene;
    void Update() override;
};

}  // namespace ck::app
