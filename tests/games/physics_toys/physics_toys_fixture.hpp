#pragma once
// Shared set-up for the physics toys' tests: a main camera on the negative z side looking
// along +z at a 720 x 1280 screen, blocks that break into pieces made in code, and frames of
// exactly one physics step.
#include <string>

#include "demos/destruction/destructible_attribute.hpp"
#include "demos/destruction/fractured_block.hpp"
#include "engine/core/engine.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screen.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::physics_toys::test {

class PhysicsToysTest : public ck::test::EngineTest {
  protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        Random::InitState(9);
        Screen::SetResolution(720, 1280);
        DataFolder::SetOverride(folder.Path());
    }
    void TearDown() override {
        PreferenceStore::CloseDefault();
        DataFolder::ClearOverride();
    }
    void Steps(int n) { Frames(n, kStep); }

    Entity* Template(const std::string& name) { return engine.TemplateScene().CreateEntity(name); }

    Camera* MakeCamera() {
        Entity* e = Make("Main Camera");
        e->SetTag("MainCamera");
        e->GetTransform().SetPosition({0, 0, -10});
        return e->AddComponent<Camera>();
    }

    // A block that floats (kinematic) at `at`, with its broken version made in code.
    demos::DestructibleAttribute* Block(const Vector3& at, const std::string& name = "Block") {
        scene().BeginBatch();
        Entity* e = Make(name);
        e->GetTransform().SetPosition(at);
        e->AddComponent<MeshFilter>();
        e->AddComponent<MeshRenderer>();
        e->AddComponent<BoxCollider>();
        e->AddComponent<Rigidbody>()->isKinematic = true;
        auto* d = e->AddComponent<demos::DestructibleAttribute>();
        e->AddComponent<demos::FracturedBlock>()->pieces = 3;
        scene().EndBatch();
        return d;
    }

    ck::testing::ScratchFolder folder;
};

}  // namespace ck::physics_toys::test
