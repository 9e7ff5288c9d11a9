/*
 * Checks how materials store their properties and who owns the copies that renderers make of them.
 * Properties are looked up by name or by id and fall back to the shader's defaults until set.
 * Reading a renderer's shared material returns the object in the slot, while asking for its own
 * material swaps in a copy that later calls return again. Such copies outlive their renderer and
 * go when they are destroyed or when another scene is loaded. The last test writes a material's
 * registered fields to JSON and reads them back into another one.
 */
#include <gtest/gtest.h>

#include "engine/core/type_registry.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/renderer.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/math_expect.hpp"

namespace ck::test {
namespace {

class MaterialTest : public EngineTest {
  protected:
    // A material asset as the asset database would hold it; the test owns it.
    Material* Asset(const char* name, const char* shader = "Lit") {
        assets_.push_back(std::make_unique<Material>(shader));
        assets_.back()->SetName(name);
        return assets_.back().get();
    }
    MeshRenderer* Renderer(const char* name, Material* shared) {
        auto* r = Make(name)->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(shared);
        return r;
    }
    // Holds the assets through pointers, so the addresses given out by Asset() stay valid when the
    // vector grows. The renderers only refer to them.
    std::vector<std::unique_ptr<Material>> assets_;
};

TEST_F(MaterialTest, PropertiesByNameAndIdWithShaderDefaults) {
    Material* m = Asset("Body");
    const int baseColor = Shader::PropertyToID("_BaseColor");
    // Asking again for the same name must give the same id, since callers may keep an id and mix
    // it with lookups by name.
    EXPECT_EQ(Shader::PropertyToID("_BaseColor"), baseColor);
    EXPECT_NE(Shader::PropertyToID("_EmissionColor"), baseColor);
    EXPECT_EQ(Shader::IDToName(baseColor), "_BaseColor");

    // The shader's defaults until the material sets its own.
    EXPECT_TRUE(m->HasProperty("_BaseColor"));
    EXPECT_EQ(m->GetColor(baseColor), Color::white);
    EXPECT_EQ(m->GetColor("_EmissionColor"), Color::black);
    // Lit does not declare this property, so it counts as absent and reads as zero until SetFloat
    // below adds it.
    EXPECT_FALSE(m->HasProperty("_Rotation"));
    EXPECT_EQ(m->GetFloat("_Rotation"), 0.0f);

    m->SetColor(baseColor, Color::red);
    EXPECT_EQ(m->GetColor("_BaseColor"), Color::red);
    EXPECT_EQ(m->MainColor(), Color::red);
    m->SetFloat("_Rotation", 12.5f);
    EXPECT_TRUE(m->HasProperty(Shader::PropertyToID("_Rotation")));
    EXPECT_EQ(m->GetFloat(Shader::PropertyToID("_Rotation")), 12.5f);
    m->SetVector("_Tiling", {2, 3, 0, 0});
    EXPECT_EQ(m->GetVector("_Tiling"), Vector4(2, 3, 0, 0));

    m->EnableKeyword("_EMISSION");
    // Enabled twice on purpose: the keyword is stored once, so a single DisableKeyword is enough
    // to turn it off.
    m->EnableKeyword("_EMISSION");
    EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(m->keywords.size(), 1u);
    m->DisableKeyword("_EMISSION");
    EXPECT_FALSE(m->IsKeywordEnabled("_EMISSION"));
}

TEST_F(MaterialTest, MainColourFollowsTheShader) {
    Material* lit = Asset("Lit");
    Material* sprite = Asset("Sprite", "Sprite");
    Material* custom = Asset("Custom", "Custom/Thing");
    // The main colour is written to whichever property the shader uses for it: _BaseColor for Lit,
    // _Color for Sprite.
    lit->SetMainColor(Color::green);
    sprite->SetMainColor(Color::blue);
    EXPECT_EQ(lit->GetColor("_BaseColor"), Color::green);
    EXPECT_FALSE(sprite->HasProperty("_BaseColor"));
    EXPECT_EQ(sprite->GetColor("_Color"), Color::blue);
    // An unknown shader has no properties: the main colour reads white until set.
    EXPECT_EQ(custom->MainColor(), Color::white);
    custom->SetMainColor(Color::yellow);
    // With a shader that declares nothing, the main colour goes to _BaseColor.
    EXPECT_EQ(custom->GetColor("_BaseColor"), Color::yellow);
    // The sky's rotation starts at the skybox shader's default.
    Material* sky = Asset("Sky", "Skybox");
    EXPECT_TRUE(sky->HasProperty("_Rotation"));
    EXPECT_EQ(sky->GetFloat("_Rotation"), 0.0f);
}

TEST_F(MaterialTest, InstancesAreOwnCopiesWhileSharedMaterialsAreShared) {
    Material* shared = Asset("Paint");
    shared->SetColor("_BaseColor", Color::gray);
    MeshRenderer* a = Renderer("A", shared);
    MeshRenderer* b = Renderer("B", shared);

    // Shared access: the same asset, changes reach every user.
    EXPECT_EQ(a->SharedMaterial(), shared);
    EXPECT_EQ(b->SharedMaterial(), shared);

    // Own access: a copy, made once.
    Material* mine = a->Material();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, shared);
    EXPECT_EQ(a->Material(), mine);
    // The copy has taken the asset's place in the slot, so shared access on this renderer now
    // returns the copy too, while B still points at the asset.
    EXPECT_EQ(a->SharedMaterial(), mine);
    EXPECT_EQ(mine->GetName(), "Paint (Instance)");
    EXPECT_EQ(mine->GetColor("_BaseColor"), Color::gray);
    mine->SetColor("_BaseColor", Color::red);
    EXPECT_EQ(shared->GetColor("_BaseColor"), Color::gray);
    EXPECT_EQ(b->SharedMaterial()->GetColor("_BaseColor"), Color::gray);

    // The other renderer's copy is another one.
    Material* theirs = b->Material();
    EXPECT_NE(theirs, mine);
    EXPECT_NE(theirs, shared);

    // Every slot gets its own copy; empty slots stay empty.
    Material* second = Asset("Trim");
    // One slot of each kind: a copy this renderer already owns, a plain asset and an empty slot.
    // Materials() keeps the first, copies the second and leaves the third empty.
    a->SetSharedMaterials({Ref<Material>(mine), Ref<Material>(second), Ref<Material>()});
    std::vector<Ref<Material>> all = a->Materials();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Get(), mine);
    EXPECT_NE(all[1].Get(), second);
    EXPECT_EQ(all[1]->GetName(), "Trim (Instance)");
    EXPECT_FALSE(all[2]);
}

TEST_F(MaterialTest, ClonesShareInstancesUntilTheyAskForTheirOwn) {
    MeshRenderer* a = Renderer("A", Asset("Paint"));
    Material* mine = a->Material();
    Entity* copy = Instantiate(a->GetEntity());
    auto* c = copy->GetComponent<MeshRenderer>();
    // Instantiate copies the reference and not the material, so both renderers draw with A's
    // instance at first.
    EXPECT_EQ(c->SharedMaterial(), mine);
    // The instance in the slot was made for A, so the clone gets a further copy when it asks for
    // its own, and A keeps the one it had.
    Material* cloneOwn = c->Material();
    EXPECT_NE(cloneOwn, mine);
    EXPECT_EQ(a->Material(), mine);
}

TEST_F(MaterialTest, InstancesOutliveTheirRendererUntilDestroyedOrUnloaded) {
    MeshRenderer* a = Renderer("A", Asset("Paint"));
    MeshRenderer* piece = Renderer("Piece", nullptr);
    // A Ref turns false once its object is destroyed, which lets the test watch the material's
    // life without touching freed memory.
    Ref<Material> mine(a->Material());
    // Broken pieces take the block's materials, then the block's renderer goes.
    piece->SetSharedMaterials(a->SharedMaterials());
    Destroy(a);
    // Destroy takes effect at the end of a frame, so one has to run before the renderer is really
    // gone.
    Frames(1);
    ASSERT_TRUE(mine);
    EXPECT_EQ(piece->SharedMaterial(), mine.Get());

    // Destroying the instance frees it at the end of the frame.
    Ref<Material> other(piece->Materials()[0]);
    ASSERT_NE(other.Get(), mine.Get());
    Destroy(other.Get());
    EXPECT_TRUE(other);
    Frames(1);
    EXPECT_FALSE(other);

    // Loading another scene frees the instances the old one made.
    engine.RegisterScene("Next", [](Scene&, std::string&) { return true; });
    ASSERT_TRUE(engine.LoadSceneNow("Next"));
    EXPECT_FALSE(mine);
}

TEST_F(MaterialTest, FieldsRoundTripThroughTheRegistry) {
    const TypeInfo* type = TypeRegistry::Instance().Find("Engine.Material");
    ASSERT_NE(type, nullptr);
    Material* m = Asset("Sky", "Skybox");
    m->SetFloat("_Rotation", 45);
    m->SetColor("_Tint", Color::cyan);
    m->EnableKeyword("_SUNDISK");
    WriteContext w;
    Json json = Json::object();
    for (const FieldInfo* f : type->AllFields())
        json[f->name] = f->write(m, w);

    // Starts with a different shader from the one written, so the check on Skybox passes only if
    // the shader field was really read back.
    Material* back = Asset("Copy", "Lit");
    ReadContext r;
    for (const FieldInfo* f : type->AllFields())
        ASSERT_TRUE(f->read(back, json[f->name], r)) << f->name;
    EXPECT_EQ(back->shader, "Skybox");
    EXPECT_EQ(back->GetFloat("_Rotation"), 45.0f);
    EXPECT_EQ(back->GetColor("_Tint"), Color::cyan);
    EXPECT_TRUE(back->IsKeywordEnabled("_SUNDISK"));
}

}  // namespace
}  // namespace ck::test
