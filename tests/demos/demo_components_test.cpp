// The demo components: destructible hits, the fractured block made in code, the time-scale
// switch, the hole demo, the sky rotator and the spawn-area demo.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demos/destruction/destructible_attribute.hpp"
#include "demos/destruction/fractured_block.hpp"
#include "demos/spawn_area/spawn_area_demo.hpp"
#include "demos/toys/hole_demo.hpp"
#include "demos/toys/rotate_skybox.hpp"
#include "demos/toys/time_scale.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_script.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/trail_renderer.hpp"
#include "tests/demos/demos_fixture.hpp"

namespace ck::demos::test {
namespace {

// An empty subclass, so that these tests report under their own suite name while they keep the
// seeded random state and the 720 x 1280 screen of the fixture.
class DestructibleTest : public DemosTest {};

// OnCollisionEnter is called directly with a hand-made Collision, so no physics step takes part.
// The cases pin the edge: a speed of exactly 5 is not reported and 5.01 is, so the comparison is
// strict. The last case repeats a reported speed on a destroyed block and expects silence.
TEST_F(DestructibleTest, AHitCountsOnlyAboveTheThresholdAndOnlyWhileIntact) {
    struct Case {
        float speed;
        bool destroyed;
        bool reported;
    };
    const std::vector<Case> cases = {
        {5.0f, false, false}, {5.01f, false, true}, {12.0f, false, true}, {12.0f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + (c.destroyed ? " destroyed" : ""));
        auto* d = Make("Block")->AddComponent<DestructibleAttribute>();
        d->destroyed = c.destroyed;
        std::vector<DestructibleAttribute*> heard;
        d->onCollision.AddListener(
            d, [&](const Ref<DestructibleAttribute>& a) { heard.push_back(a.TryGet()); });
        Collision hit;
        // The velocity points down, so its y is negative. A signed y compared with a positive
        // threshold would report nothing; the speed has to count by its size.
        hit.relativeVelocity = Vector3(0, -c.speed, 0);
        d->OnCollisionEnter(hit);
        EXPECT_EQ(heard.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(heard[0], d);
        }
    }
}

// The event follows the call, not a change of the flag: the second true is announced although the
// block is already destroyed. The false clears the flag without an announcement, so three calls
// give two.
TEST_F(DestructibleTest, SettingItDestroyedAnnouncesEveryTime) {
    auto* d = Make("Block")->AddComponent<DestructibleAttribute>();
    int announced = 0;
    d->modelDestroyed.AddListener(d, [&] { ++announced; });
    d->SetDestructibleState(true);
    d->SetDestructibleState(true);
    d->SetDestructibleState(false);
    EXPECT_EQ(announced, 2);
    EXPECT_FALSE(d->destroyed);
}

TEST_F(DestructibleTest, AFastFallOnTheGroundIsReportedThroughPhysics) {
    Entity* ground = Make("Ground");
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    // One unit thick and centred at -0.5, so the top face lies at y = 0.
    ground->AddComponent<BoxCollider>()->size = {20, 1, 20};
    Entity* block = Make("Block");
    block->GetTransform().SetPosition({0, 3.0f, 0});
    block->AddComponent<BoxCollider>();
    block->AddComponent<Rigidbody>()->SetVelocity({0, -9, 0});
    auto* d = block->AddComponent<DestructibleAttribute>();
    int reports = 0;
    d->onCollision.AddListener(d, [&](const Ref<DestructibleAttribute>&) { ++reports; });
    // 40 steps of 0.02 s make 0.8 s. At 9 units per second the 3 units down to the ground take at
    // most a third of a second, so the rest of the run shows that lying on the ground adds no
    // further report.
    Frames(40, 0.02f);
    EXPECT_EQ(reports, 1);
}

// Two halves: first what waking builds (an inactive fractured entity, the references filled in on
// the destructible, the pieces with their share of the mass), then the break done by hand, to see
// that those pieces work as separate bodies.
TEST_F(DestructibleTest, AFracturedBlockCarriesItsPiecesInactiveAndFillsItsDestructible) {
    scene().BeginBatch();  // wake once every value is in place, as a loaded scene does
    Entity* block = Make("Block");
    block->GetTransform().SetPosition({2, 1.5f, 0});
    block->GetTransform().SetLocalScale({1, 3, 1});
    block->AddComponent<MeshFilter>();
    auto* renderer = block->AddComponent<MeshRenderer>();
    block->AddComponent<BoxCollider>();
    block->AddComponent<Rigidbody>()->mass = 6.0f;
    auto* d = block->AddComponent<DestructibleAttribute>();
    auto* f = block->AddComponent<FracturedBlock>();
    // Set after AddComponent and still seen when the pieces are made, because waking waits for
    // EndBatch.
    f->pieces = 5;
    scene().EndBatch();
    Entity* fractured = f->Fractured();
    ASSERT_NE(fractured, nullptr);
    EXPECT_FALSE(fractured->ActiveSelf());
    EXPECT_EQ(d->fracturePrefab.TryGet(), fractured);
    ASSERT_EQ(d->meshRendererList.size(), 1u);
    EXPECT_EQ(d->meshRendererList[0].TryGet(), renderer);
    EXPECT_TRUE(d->rigidbody);
    EXPECT_TRUE(d->collider);

    std::vector<Entity*> pieces;
    for (Transform* t : fractured->GetTransform().Children())
        pieces.push_back(&t->GetEntity());
    ASSERT_EQ(pieces.size(), 5u);
    float mass = 0.0f;
    for (Entity* p : pieces) {
        ASSERT_NE(p->GetComponent<MeshCollider>(), nullptr);
        EXPECT_TRUE(p->GetComponent<MeshCollider>()->convex);
        mass += p->GetComponent<Rigidbody>()->mass;
        // Laid out at the block's world size: inside its 1 x 3 x 1 box, unsheared.
        const Vector3 at = p->GetTransform().Position();
        // The block is centred at (2, 1.5, 0) with a scale of (1, 3, 1), so its half sizes are 0.5
        // in x and 1.5 in y.
        EXPECT_LE(std::abs(at.x - 2.0f), 0.5f);
        EXPECT_LE(std::abs(at.y - 1.5f), 1.5f);
        // The block is stretched by 3 in y, yet a piece has a world scale of 1: the stretch is in
        // the piece's shape and must not reach it again through its transform.
        EXPECT_NEAR(p->GetTransform().LossyScale().y, 1.0f, 1e-5f);
    }
    // The block's mass is shared out, not copied: five pieces of 6 each would add up to 30.
    EXPECT_NEAR(mass, 6.0f, 1e-3f);

    // Broken: the pieces fall apart onto the ground.
    Entity* ground = Make("Ground");
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {20, 1, 20};
    // The whole block's collider and body go before the pieces wake, or the pieces would start
    // inside a solid box and be pushed out of it. The immediate form matters, since the pieces are
    // switched on two lines further down.
    DestroyImmediate(block->GetComponent<BoxCollider>());
    DestroyImmediate(block->GetComponent<Rigidbody>());
    fractured->SetActive(true);
    Frames(120, 0.02f);
    // The mean height tells a heap from a standing block: intact, the block is centred at y = 1.5,
    // and the pieces must average below 1.1 after 2.4 s. A mean still allows single pieces to rest
    // on top of others.
    float mean = 0.0f;
    for (Entity* p : pieces) {
        EXPECT_GT(p->GetTransform().Position().y, -0.1f) << "on the ground, not through it";
        mean += p->GetTransform().Position().y / static_cast<float>(pieces.size());
    }
    EXPECT_LT(mean, 1.1f) << "the pieces fell apart";
}

// This block has no mesh components and no DestructibleAttribute, so it also shows that
// FracturedBlock makes its pieces without them.
TEST_F(DestructibleTest, BricksCollideAsBoxes) {
    scene().BeginBatch();
    Entity* block = Make("Block");
    block->AddComponent<BoxCollider>()->size = {2, 1, 1};
    block->AddComponent<Rigidbody>();
    auto* f = block->AddComponent<FracturedBlock>();
    f->style = FractureStyle::Bricks;
    f->pieces = 4;
    scene().EndBatch();
    float volume = 0.0f;
    for (Transform* t : f->Fractured()->GetTransform().Children()) {
        EXPECT_EQ(t->GetEntity().GetComponent<MeshCollider>(), nullptr);
        auto* box = t->GetEntity().GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        // Collider sizes can be summed as they are because the block is not scaled.
        volume += box->size.x * box->size.y * box->size.z;
    }
    EXPECT_EQ(f->Fractured()->GetTransform().ChildCount(), 4);
    // The bricks fill the block, less their cracks (4 % off each side of each brick).
    EXPECT_NEAR(volume, 2.0f * 0.96f * 0.96f * 0.96f, 0.02f);
}

// The time scale is global, so the test also has to end with it back at 1, or later tests would
// run slowed.
TEST_F(DemosTest, SlowWorksOnlyWhileActiveAndResetAlwaysRestoresOne) {
    auto* ts = Make("Time")->AddComponent<TimeScale>();
    ts->SetActive(false);
    ts->Slow();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
    ts->SetActive(true);
    ts->slowTime = 0.25f;
    ts->Slow();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.25f);
    // Switched off before Reset on purpose: Slow obeys the active flag, Reset must not.
    ts->SetActive(false);
    ts->Reset();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1.0f);
}

// A hole of scale 0.2 loses 0.001 per frame, so it reaches zero at frame 200. The test looks on
// both sides of that: at frame 195 it is still there with a scale of 0.005, and by frame 205 it is
// gone.
TEST_F(DemosTest, AReleasedHoleShrinksAwayInAboutTwoHundredFrames) {
    Entity* hole = Make("Hole");
    hole->GetTransform().SetLocalScale(Vector3(0.2f));
    auto* holes = hole->AddComponent<Holes>();
    holes->isTapping = false;
    // The hole destroys itself during the frames, so it is watched through a Ref, which then tests
    // false; the raw pointer would dangle.
    const Ref<Entity> ref(hole);
    Frames(195);
    ASSERT_TRUE(ref);
    EXPECT_NEAR(ref->GetTransform().LocalScale().x, 0.2f - 195 * 0.001f, 1e-4f);
    Frames(10);
    EXPECT_FALSE(ref);
}

TEST_F(DemosTest, AHeldHoleGrowsPerFrameAndReleasingItShrinksIt) {
    AttachInputScript(engine, InputScript::FromJson(R"([
      {"time": 0.0, "type": "touchBegin", "position": [10, 10]},
      {"time": 0.5, "type": "touchEnd", "position": [10, 10]}])"));
    Entity* hole = Make("Hole");
    hole->GetTransform().SetLocalScale(Vector3(0.1f));
    auto* holes = hole->AddComponent<Holes>();
    Frames(20);
    const float grown = hole->GetTransform().LocalScale().x;
    // isTapping was left at its default, so a new hole counts as held and grows from its first
    // frame: 0.1 becomes 0.12 after 20.
    EXPECT_NEAR(grown, 0.1f + 20 * 0.001f, 1e-4f);
    Frames(30);  // released at 0.5 s
    Frames(10);
    EXPECT_FALSE(holes->isTapping);
    // The bound is the peak size. The touch ends at 0.5 s, about frame 30, when the scale is near
    // 0.13; the remaining 30 or so frames shrink it again, to about 0.1.
    EXPECT_LT(hole->GetTransform().LocalScale().x, grown + 10 * 0.001f);
}

TEST_F(DemosTest, ATapOnNothingMakesAHoleOnTheZeroPlaneAndATapOnAHoleGrowsIt) {
    // From (0, 0, -10) looking along +z, the screen's centre (360, 640) is a ray down the z axis,
    // which meets the plane z = 0 at the origin. That is where the hole is expected.
    MakeCamera({0, 0, -10});
    Entity* holeTemplate = Template("Hole");
    holeTemplate->SetTag("Attractor");
    holeTemplate->GetTransform().SetLocalScale(Vector3(0.5f));
    holeTemplate->AddComponent<SphereCollider>();
    holeTemplate->AddComponent<Holes>();
    auto* controller = Make("Controller")->AddComponent<GameController>();
    controller->hole = holeTemplate;
    AttachInputScript(engine, InputScript::FromJson(R"([
      {"time": 0.05, "type": "tap", "position": [360, 640], "duration": 0.05},
      {"time": 0.5, "type": "tap", "position": [360, 640], "duration": 0.05}])"));
    Frames(12);
    auto holes = engine.FindObjectsOfType<Holes>();
    // The template carries a Holes component too, so a count of one also shows that the search
    // leaves dormant templates out.
    ASSERT_EQ(holes.size(), 1u);
    const Vector3 at = holes[0]->GetTransform().Position();
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    EXPECT_NEAR(at.y, 0.0f, 1e-3f);
    EXPECT_NEAR(at.z, 0.0f, 1e-3f);
    Frames(10);
    // Frame 22 is about 0.37 s, well after the first tap ended at 0.1 s. The hole has been
    // shrinking since, but from 0.5 it is far from vanishing before the second tap.
    EXPECT_FALSE(holes[0]->isTapping);
    Frames(10);  // the second tap lands on the hole
    EXPECT_EQ(engine.FindObjectsOfType<Holes>().size(), 1u) << "no second hole";
    const auto lines = log.Messages(LogLevel::Info);
    // Two taps, one line: the clone's name is logged for one of them and not for both.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string("Hole(Clone)")), 1)
        << ::testing::PrintToString(lines);
}

// Starting from the material's 30, three frames give 33. A rotator that counted from zero would
// give 3.
TEST_F(DemosTest, TheSkyTurnsOneUnitPerFrameFromItsOwnRotation) {
    auto material = std::make_unique<Material>("Skybox");
    material->SetFloat("_Rotation", 30.0f);
    Material* sky = RenderWorld::Get().Adopt(std::move(material), nullptr);
    auto* rotator = Make("Sky")->AddComponent<rotateSkybox>();
    // The material is assigned after AddComponent, so its starting rotation can be read only
    // later, once frames run.
    rotator->mat = sky;
    Frames(3);
    EXPECT_NEAR(sky->GetFloat("_Rotation"), 33.0f, 1e-4f);
    EXPECT_NEAR(rotator->rot, 33.0f, 1e-4f);
}

TEST_F(DemosTest, A2DAreaScattersColouredClonesOverItsBoxAtZeroDepth) {
    Entity* prefab = Template("Dot");
    prefab->AddComponent<SpriteRenderer>();
    prefab->AddComponent<TrailRenderer>();
    // Zero means no self-destruction, so the clones pile up and can be counted.
    prefab->AddComponent<TimedSelfDestruct>()->timeToDestruction = 0.0f;
    Entity* area = Make("Area");
    area->GetTransform().SetPosition({3, 5, 2});
    area->AddComponent<BoxCollider2D>()->size = {4, 2};
    auto* spawner = area->AddComponent<SpawnArea2D>();
    spawner->prefabToSpawn = prefab;
    spawner->spawnInterval = 0.05f;
    spawner->color = Color(1, 0, 0, 1);
    spawner->trailColor = Color(0, 0, 1, 0.5f);
    Frames(120);
    EXPECT_EQ(spawner->SpawnArea(), Vector2(4, 2));
    auto check = [&](const std::vector<Transform*>& clones, float& widest) {
        for (Transform* t : clones) {
            const Vector3 p = t->Position();
            EXPECT_LE(std::abs(p.x - 3.0f), 2.0f + 1e-4f);
            EXPECT_LE(std::abs(p.y - 5.0f), 1.0f + 1e-4f);
            // The area itself stands at z = 2; the clones must ignore that depth.
            EXPECT_EQ(p.z, 0.0f);
            widest = std::max(widest, std::abs(p.x - 3.0f));
            EXPECT_EQ(t->GetEntity().GetComponent<SpriteRenderer>()->color, spawner->color);
            EXPECT_EQ(t->GetEntity().GetComponent<TrailRenderer>()->startColor, spawner->color);
            EXPECT_EQ(t->GetEntity().GetComponent<TrailRenderer>()->endColor, spawner->trailColor);
        }
    };
    float widest = 0.0f;
    // A copy of the child list: the loop below destroys these children, which would change the
    // list while it is being walked.
    const std::vector<Transform*> before = area->GetTransform().Children();
    // 120 frames are 2 s, room for 40 intervals of 0.05 s. Asking for 30 leaves slack for
    // intervals that end between frames.
    ASSERT_GE(before.size(), 30u);
    check(before, widest);
    // Read once: clones made after the spawner moves still go around its first place.
    area->GetTransform().SetPosition({100, 100, 0});
    // The clones are children of the area and were carried along by the move, so they are cleared
    // out before the new ones are checked against the first place.
    for (Transform* t : before)
        DestroyImmediate(&t->GetEntity());
    Frames(30);
    const std::vector<Transform*> after = area->GetTransform().Children();
    ASSERT_GE(after.size(), 10u);
    check(after, widest);
    // Half the width is 2. Offsets drawn from half of that range would stay within 1, so one clone
    // beyond 1.5 rules them out.
    EXPECT_GT(widest, 1.5f) << "the whole box is used, not half of it";
}

TEST_F(DemosTest, A3DAreaColoursTheCloneMaterialAndItsTrailChild) {
    Entity* prefab = Template("Ball");
    prefab->AddComponent<MeshFilter>();
    auto* renderer = prefab->AddComponent<MeshRenderer>();
    // Template and clones could share this material, so tinting it in place would recolour the
    // template as well. The last check needs it to stay white.
    renderer->SetSharedMaterial(RenderWorld::Get().Adopt(std::make_unique<Material>(), nullptr));
    Entity* trail = engine.TemplateScene().CreateEntity("Trail", &prefab->GetTransform());
    trail->AddComponent<TrailRenderer>();
    Entity* area = Make("Area");
    area->GetTransform().SetPosition({0, 2, 0});
    area->AddComponent<BoxCollider>()->size = {4, 2, 6};
    auto* spawner = area->AddComponent<SpawnArea3D>();
    spawner->prefabToSpawn = prefab;
    spawner->spawnInterval = 0.1f;
    spawner->color = Color(0, 1, 0, 1);
    spawner->trailColor = Color(1, 1, 0, 0);
    Frames(60);
    const auto clones = area->GetTransform().Children();
    // One second holds ten intervals of 0.1 s; nine allows for the last one falling just outside.
    ASSERT_GE(clones.size(), 9u);
    for (Transform* t : clones) {
        const Vector3 p = t->Position();
        EXPECT_LE(std::abs(p.x), 2.0f + 1e-4f);
        EXPECT_LE(std::abs(p.y - 2.0f), 1.0f + 1e-4f);
        EXPECT_LE(std::abs(p.z), 3.0f + 1e-4f);
        EXPECT_EQ(t->GetEntity().GetComponent<MeshRenderer>()->SharedMaterial()->MainColor(),
                  spawner->color);
        // Found by its plain name: the root of a clone gets a suffix, its children do not.
        auto* tr = t->Find("Trail")->GetEntity().GetComponent<TrailRenderer>();
        EXPECT_EQ(tr->startColor, spawner->color);
        EXPECT_EQ(tr->endColor, spawner->trailColor);
    }
    EXPECT_EQ(renderer->SharedMaterial()->MainColor(), Color::white)
        << "the template keeps its own";
}

TEST_F(DemosTest, ATimedCloneGoesAfterItsTimeAndZeroKeepsIt) {
    struct Case {
        float seconds;
        int frames;
        bool alive;
    };
    // At 60 frames per second, 55 frames are 0.92 s and 65 are 1.08 s, one on each side of the
    // limit. Zero and negative times both switch the timer off.
    const std::vector<Case> cases = {
        {1.0f, 55, true}, {1.0f, 65, false}, {0.0f, 200, true}, {-1.0f, 200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s, " + std::to_string(c.frames) + " frames");
        Entity* e = Make("Clone");
        e->AddComponent<TimedSelfDestruct>()->timeToDestruction = c.seconds;
        const Ref<Entity> ref(e);
        Frames(c.frames);
        EXPECT_EQ(static_cast<bool>(ref), c.alive);
        // Survivors are removed so that they do not run on into the next case.
        if (ref)
            DestroyImmediate(ref.TryGet());
    }
}

}  // namespace
}  // namespace ck::demos::test
