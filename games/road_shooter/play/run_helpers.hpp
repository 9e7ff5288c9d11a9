#pragma once
// The scene's run helpers: the level being played (three, getting harder), a gate on the game
// state for things made in the middle of a run, broken pieces flying apart, and the bot that
// plays the game by itself (B toggles it).
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/object.hpp"
#include "engine/input/key_code.hpp"
#include "engine/math/types.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "framework/events/wired_event.hpp"
#include "games/road_shooter/actions/part_actions.hpp"
#include "games/road_shooter/attributes/damage_attributes.hpp"
#include "games/road_shooter/data/game_models.hpp"
#include "games/road_shooter/data/realtime_data.hpp"
#include "games/road_shooter/systems/move_shooting_target_system.hpp"
#include "input/joystick/joystick_attribute.hpp"

namespace ck::road_shooter {

// Which of the three levels is played, kept in the preferences ("road_shooter_level"): a
// victory moves on, after the third back to the first. Each level sets the enemies' speed
// and health before the road is built.
class RoadLevel : public Component {
  public:
    static constexpr int kLevels = 3;
    static constexpr const char* kKey = "road_shooter_level";

    Ref<EnemyData> grunt;
    Ref<EnemyData> brute;
    // Per level, first to third.
    std::vector<float> gruntSpeed{1.2f, 1.6f, 2.0f};
    std::vector<int> gruntHp{4, 6, 6};
    std::vector<float> bruteSpeed{1.0f, 1.2f, 1.4f};
    std::vector<int> bruteHp{14, 18, 22};
    Ref<Text> label;

    // 1 to kLevels.
    static int Current();
    static void SetCurrent(int level);
    void Advance();
    void Awake() override;
};

// Destroys its entity when the level played is below minLevel: the extra enemies of the
// harder levels sit in the chunks with a gate each.
class LevelGate : public Component {
  public:
    int minLevel = 1;

    void Awake() override;
};

// Raises onMatch when Check runs (and on its first frame when checkOnStart) while the game
// is in `state`: what a chunk made mid-run needs to start, a contact needs to end the run once.
class WhenGameState : public Component {
  public:
    Ref<GameStateRealtimeData> gameStateRealtimeData;
    GameState state = GameState::Start;
    bool checkOnStart = false;
    framework::WiredEvent<> onMatch;

    void Check();
    void Start() override {
        if (checkOnStart)
            Check();
    }
};

// Pops "+amount" over its entity through the scene's floating text on its first frame: a
// kill's money shown where the enemy fell.
class MoneyPopup : public Component {
  public:
    int amount = 0;

    void Start() override;
};

// Throws the rigid bodies of the direct children outwards and up on its first frame.
class Scatter : public Component {
  public:
    float speed = 4.0f;
    float up = 3.0f;

    void Start() override;
};

// Plays by itself: taps the gun pads while money lasts and upgrades each new gun, presses START,
// steers the aiming joystick towards the nearest living enemy ahead, and presses the restart button
// a moment after the run ends. Headless (no window: `run`, `shot`) it plays from the start unless
// playHeadless is off or an input script plays a recorded session; in a window a person plays
// until the toggle key hands the game over. The toggle key switches it on and off, and that
// choice is kept across the scene's reloads, so it plays level after level.
class AutoPlayer : public Component {
  public:
    // Whether the bot was switched on or off (by the toggle key or SetActive): kept across scene
    // loads. Until then the bot plays where no window is.
    static bool Engaged() { return engaged_ == Engagement::On; }
    static void SetEngaged(bool value) { engaged_ = value ? Engagement::On : Engagement::Off; }
    // Back to the default of a fresh program.
    static void ForgetEngaged() { engaged_ = Engagement::Unset; }

    bool active = false;
    // Whether it plays by itself where no window is and no input script plays (until
    // switched off).
    bool playHeadless = true;
    KeyCode toggleKey = KeyCode::B;
    Ref<GameStateRealtimeData> gameStateRealtimeData;
    // Read for the log line at the end of a run.
    Ref<GameData> gameData;
    std::vector<Ref<CheckIfPlaceholderEmpty>> gunPads;
    Ref<Button> upgradeButton;
    int upgradesPerGun = 4;
    Ref<Button> startButton;
    std::vector<Ref<Button>> restartButtons;
    Ref<input::JoystickAttribute> joystick;
    Ref<MoveShootingTargetSystem> aim;
    Ref<Camera> mainCamera;
    Ref<Transform> car;
    float range = 45.0f;
    // Enemies closer to the car's line than this reach it.
    float laneHalfWidth = 1.9f;
    // Seconds between looks for a better target (the current one is kept while it lives).
    float searchInterval = 0.25f;
    float thinkTime = 0.4f;
    float restartDelay = 2.5f;

    void SetActive(bool value);
    void Awake() override;
    void Update() override;

  private:
    void Build();
    void Steer();
    DamageableAttribute* PickTarget() const;
    Vector3 AimPoint();

    enum class Engagement { Unset, On, Off };
    static inline Engagement engaged_ = Engagement::Unset;
    Ref<DamageableAttribute> _target;
    float _searchClock = 0.0f;
    float _clock = 0.0f;
    GameState _lastState = GameState::Pause;
    int _level = 1;
    int _taps = 0;
    bool _started = false;
    bool _restarted = false;
};

// Keeps `count` clones of `prefab` in play inside an area (the stress scene's endless crowd):
// clones killed or gone past `recycleZ` are replaced by new ones at random spots of the area.
class StressSpawner : public Component {
  public:
    Ref<Entity> prefab;
    int count = 0;
    Vector3 areaMin{0.0f};
    Vector3 areaMax{0.0f};
    float recycleZ = -5.0f;
    // Replacements made per frame at most, so a wave of kills spreads over a few frames.
    int perFrame = 8;
    Ref<Transform> parent;

    int Alive() const;
    int Made() const { return _made; }
    void Update() override;

  private:
    std::vector<Ref<Entity>> _live;
    int _made = 0;
};

}  // namespace ck::road_shooter
