/*
 * Builds a small scene in code that shows its progress through the log. One entity spins and logs
 * its turns from Update, while a second counts physics steps in FixedUpdate and a routine started
 * in Start logs the running total. Registering the scene only stores a builder, which creates both
 * entities when it runs.
 */
#include "demos/builtin/builtin_scenes.hpp"

#include <fmt/format.h>

#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"

namespace ck::demos {

// Turns its entity about y and reports each full turn.
class DemoSpinner : public Component {
  public:
    float degreesPerSecond = 180.0f;

    void Update() override {
        float before = turned_;
        turned_ += degreesPerSecond * Time::DeltaTime();
        GetTransform().Rotate(glm::vec3(0, 1, 0), degreesPerSecond * Time::DeltaTime());
        // Truncating to whole turns makes a crossing visible: going from 350 to 370 degrees
        // changes the count from 0 to 1 and logs once. A frame that spans several turns also logs
        // once, with the latest count.
        if (static_cast<int>(turned_ / 360.0f) != static_cast<int>(before / 360.0f)) {
            Log::Info(fmt::format("{} completed turn {} at frame {}", GetEntity().GetName(),
                                  static_cast<int>(turned_ / 360.0f), Time::FrameCount()),
                      this);
        }
    }

  private:
    // Total degrees turned, not wrapped at 360, since the turn number is derived from it.
    float turned_ = 0;
};

// Counts physics steps and says so once a second of game time.
class DemoStepCounter : public Component {
  public:
    void FixedUpdate() override { ++steps_; }
    void Start() override { StartRoutine(Report()); }

  private:
    Routine Report() {
        while (true) {
            co_await WaitForSeconds{1.0f};
            Log::Info(
                fmt::format("{} physics steps after {:.2f} s", steps_, Time::TimeSinceStart()),
                this);
        }
    }
    int steps_ = 0;
};

CK_REGISTER_TYPE(DemoSpinner, "Casualkit.Demo.DemoSpinner") {
    type.Base<Component>().Field("degreesPerSecond", &DemoSpinner::degreesPerSecond);
}
CK_REGISTER_TYPE(DemoStepCounter, "Casualkit.Demo.DemoStepCounter") {
    type.Base<Component>();
}

void RegisterBuiltinScenes(Engine& engine) {
    engine.RegisterScene(kHeadlessDemoScene, [](Scene& scene, std::string&) {
        Entity* root = scene.CreateEntity("Spinner");
        root->AddComponent<DemoSpinner>()->degreesPerSecond = 360.0f;
        Entity* clock = scene.CreateEntity("Clock");
        clock->AddComponent<DemoStepCounter>();
        return true;
    });
}

}  // namespace ck::demos
