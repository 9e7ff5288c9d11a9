/*
 * Boots a real scene on top of the engine fixture and turns a test's gestures into a JSON input
 * script. A test calls Load first, builds events with Tap and Drag in screen coordinates, which
 * ScreenOf can supply from world positions, passes them to Play and advances the clock with RunTo.
 * Load redirects the data folder to a scratch one, and TearDown undoes that.
 */
#pragma once
// Loads a shipped scene from assets/ on a 720 x 1280 screen, headless, with a fresh data
// folder, and helps a test play it with scripted input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_script.hpp"
#include "engine/math/random.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "engine/ui/event_system.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::flick_merge::test {

class FlickSceneTest : public ck::test::EngineTest {
  protected:
    // The data folder and the seed are set before anything is installed or loaded, so loading
    // already uses them. A failed ASSERT leaves only this method, not the calling test.
    void Load(const std::string& scene, int seed = 3) {
        AssetRoot::ClearOverride();
        DataFolder::SetOverride(folder.Path());
        Random::InitState(seed);
        Screen::SetResolution(720, 1280);
        ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
        engine.GetModule<EventSystem>();
        ASSERT_TRUE(engine.LoadSceneNow(scene)) << ::testing::PrintToString(log.Messages());
    }
    void TearDown() override {
        // Closed while the scratch folder is still the data folder, before the override is lifted.
        PreferenceStore::CloseDefault();
        DataFolder::ClearOverride();
    }
    // Takes a point on the unscaled clock, not a duration; a time already past runs no frame. The
    // 1e-6 keeps rounding from adding one.
    void RunTo(double seconds) {
        while (Time::UnscaledTimeSinceStart() + 1e-6 < seconds)
            Frames(1, 1.0f / 60.0f);
    }
    Vector2 ScreenOf(const Vector3& world) const {
        const Vector3 p = Camera::Main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    static std::string Tap(double time, const Vector2& at, double duration = 0.05) {
        return "{\"time\": " + std::to_string(time) + ", \"type\": \"tap\", \"position\": [" +
               std::to_string(at.x) + ", " + std::to_string(at.y) +
               "], \"duration\": " + std::to_string(duration) + "}";
    }
    static std::string Drag(double time, const Vector2& from, const Vector2& to, double duration) {
        return "{\"time\": " + std::to_string(time) + ", \"type\": \"drag\", \"from\": [" +
               std::to_string(from.x) + ", " + std::to_string(from.y) + "], \"to\": [" +
               std::to_string(to.x) + ", " + std::to_string(to.y) +
               "], \"duration\": " + std::to_string(duration) + ", \"steps\": 8}";
    }
    // A comma goes before each event but the first; an empty list gives "[]".
    void Play(const std::vector<std::string>& events) {
        std::string s = "[";
        for (const std::string& e : events)
            s += (s.size() > 1 ? "," : "") + e;
        AttachInputScript(engine, InputScript::FromJson(s + "]"));
    }
    std::vector<std::string> Errors() const { return log.Messages(LogLevel::Error); }

    ck::testing::ScratchFolder folder;
};

}  // namespace ck::flick_merge::test
