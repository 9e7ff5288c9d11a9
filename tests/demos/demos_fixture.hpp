#pragma once
// Shared set-up for the demo components' tests: a main camera on the negative z side
// looking along +z, and dormant templates.
#include <string>

#include "engine/core/engine.hpp"
#include "engine/math/random.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::demos::test {

class DemosTest : public ck::test::EngineTest {
  protected:
    void SetUp() override {
        Random::InitState(5);
        Screen::SetResolution(720, 1280);
    }

    Entity* Template(const std::string& name) { return engine.TemplateScene().CreateEntity(name); }

    Camera* MakeCamera(const Vector3& at = {0, 0, -10}) {
        Entity* e = Make("Main Camera");
        e->SetTag("MainCamera");
        e->GetTransform().SetPosition(at);
        return e->AddComponent<Camera>();
    }
};

}  // namespace ck::demos::test
