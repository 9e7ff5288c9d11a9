#pragma once
// Shared by the action and system tests: an engine per test with a seeded generator, a
// trace of what listeners saw, and templates made by code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/event.hpp"
#include "engine/math/random.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::framework::test {

class ActionTest : public ck::test::EngineTest {
  protected:
    void SetUp() override { Random::InitState(1234); }

    // Appends `label` to the trace every time `event` fires.
    template <class... A>
    void Note(Event<A...>& event, std::string label) {
        event.AddListener([this, label](const A&...) { trace.push_back(label); });
    }

    static void Wire(EventBase& event, Object* target, const char* operation,
                     ListenerArgument argument = ListenerArgument::None) {
        std::string error;
        ASSERT_TRUE(event.AddWiredListener(target, operation, argument, {}, &error)) << error;
    }

    // A dormant template root in the engine's template scene.
    Entity* MakeTemplate(const std::string& name) {
        return engine.TemplateScene().CreateEntity(name);
    }

    // Runs frames until `done` holds or `maxSeconds` of frames of `dt` have passed; returns
    // the scaled time it held at (or -1).
    template <class Pred>
    double RunUntil(Pred done, double maxSeconds, float dt = 0.01f) {
        const int frames = static_cast<int>(maxSeconds / dt) + 1;
        for (int i = 0; i < frames; ++i) {
            engine.RunFrames(1, dt);
            if (done())
                return Time::TimeSinceStart();
        }
        return -1.0;
    }

    std::vector<std::string> trace;
};

}  // namespace ck::framework::test
