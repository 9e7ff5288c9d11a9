#pragma once
// A fresh engine per test with the log captured (console muted).
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace ck::test {

class EngineTest : public ::testing::Test {
  protected:
    LogCapture log;
    Engine engine;

    Scene& scene() { return engine.ActiveScene(); }
    Entity* Make(const std::string& name = "Entity", Transform* parent = nullptr) {
        return scene().CreateEntity(name, parent);
    }
    void Frames(int n, float dt = 1.0f / 60.0f) { engine.RunFrames(n, dt); }
};

}  // namespace ck::test
