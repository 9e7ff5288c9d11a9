/*
 * Checks which contact messages the listeners on two touching entities receive, and in what order.
 * Entities carry a ContactLog that writes each callback as a line such as "enter:Ground" and keeps
 * the collision records; tests step the physics, then read the lines or empty the log with Take.
 * An enter comes first, a stay follows in each later step of contact, and one exit ends it,
 * however the contact ends. Tables of cases run the same scene for several ways of leaving, so
 * each pass must clear the scene before the next.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/errors.hpp"
#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace ck::test {
namespace {

using Lines = std::vector<std::string>;

// Adds nothing to the fixture; it gives these tests their own suite name.
class ContactsTest : public PhysicsTest {};

// Collapses runs of equal lines into "line xN" so sequences read at a glance.
Lines Runs(const Lines& lines) {
    // Only neighbouring equal lines are merged, so order survives: a, a, b, a becomes "a x2", "b",
    // "a". An empty log gives an empty list.
    Lines out;
    for (std::size_t i = 0; i < lines.size();) {
        // The inner loop moves j past the run that starts at i. It advances at least once, so the
        // outer loop always makes progress.
        std::size_t j = i;
        while (j < lines.size() && lines[j] == lines[i])
            ++j;
        // A single line keeps its plain text, without "x1", so expected lists can name it
        // directly.
        out.push_back(j - i == 1 ? lines[i] : lines[i] + " x" + std::to_string(j - i));
        i = j;
    }
    return out;
}

TEST_F(ContactsTest, CollisionEntersStaysEveryStepAndExits) {
    Entity* ground = Ground();
    auto* groundLog = ground->AddComponent<ContactLog>();
    Entity* box = BodyBox("Box", {0, 0.5f, 0});  // resting on the ground from the start
    auto* boxLog = box->AddComponent<ContactLog>();
    Steps(5);
    // Five steps give one enter and four stays, since the step that reports the enter does not
    // also report a stay.
    EXPECT_EQ(Runs(boxLog->Take()), (Lines{"enter:Ground", "stay:Ground x4"}));
    EXPECT_EQ(Runs(groundLog->Take()), (Lines{"enter:Box", "stay:Box x4"}));

    // Lifted well clear, the touch ends once.
    box->GetTransform().SetPosition({0, 5, 0});
    // Three steps are too short for the box to fall back from y = 5, so no second enter can
    // appear.
    Steps(3);
    EXPECT_EQ(boxLog->Take(), (Lines{"exit:Ground"}));
    EXPECT_EQ(groundLog->Take(), (Lines{"exit:Box"}));
}

TEST_F(ContactsTest, StayIsReportedEveryPhysicsStepNotEveryFrame) {
    Ground();
    Entity* box = BodyBox("Box", {0, 0.5f, 0});
    auto* log = box->AddComponent<ContactLog>();
    Steps(1);
    // Empties the log of the enter, leaving just the lines of the long frame to be counted.
    log->Take();
    // One 0.1 s frame holds five physics steps.
    Frames(1, 0.1f);
    EXPECT_EQ(Runs(log->Take()), (Lines{"stay:Ground x5"}));
}

TEST_F(ContactsTest, TriggerEntersStaysAndExitsWithTheOtherCollider) {
    Entity* zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneLog = zone->AddComponent<ContactLog>();
    Entity* ball = BodySphere("Ball", {-3, 0, 0}, 0.25f);
    // Without gravity the ball keeps a straight path through the zone.
    ball->GetComponent<Rigidbody>()->useGravity = false;
    auto* ballLog = ball->AddComponent<ContactLog>();
    Steps(1);
    ball->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});  // 0.1 m a step
    // Sixty steps of 0.1 m take the ball from x = -3 to about 3. It overlaps the zone while its
    // center is between -1.25 and 1.25, so it both enters and leaves.
    Steps(60);
    Lines zoneLines = Runs(zoneLog->Take());
    ASSERT_EQ(zoneLines.size(), 3u) << ::testing::PrintToString(zoneLines);
    EXPECT_EQ(zoneLines[0], "trigger-enter:Ball");
    // The number of stays depends on where the steps fall, so only the start of the line is
    // compared; rfind with position 0 is a prefix test.
    EXPECT_EQ(zoneLines[1].rfind("trigger-stay:Ball x", 0), 0u);
    EXPECT_EQ(zoneLines[2], "trigger-exit:Ball");
    // The mover hears the same, naming the trigger; no collision reports.
    Lines ballLines = Runs(ballLog->Take());
    ASSERT_EQ(ballLines.size(), 3u);
    EXPECT_EQ(ballLines[0], "trigger-enter:Zone");
    EXPECT_EQ(ballLines[2], "trigger-exit:Zone");
    // The ball was not pushed by the trigger.
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->Velocity().x, 5.0f, 1e-3f);
}

TEST_F(ContactsTest, KinematicBodyCountsAsARigidBody) {
    Entity* zone = StaticBox("Zone", {0, 0, 0}, {1, 1, 1});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* log = zone->AddComponent<ContactLog>();
    Entity* mover = BodyBox("Mover", {-3, 0, 0}, Vector3(0.5f));
    auto* rb = mover->GetComponent<Rigidbody>();
    rb->isKinematic = true;
    Steps(1);
    // The kinematic body is sent to its target by the physics step, so the overlap is found while
    // stepping and not at this call.
    rb->MovePosition({0, 0, 0});
    Steps(2);
    EXPECT_EQ(log->Count("trigger-enter:Mover"), 1);
    // A kinematic box on a static box is a collision too.
    Entity* wall = StaticBox("Wall", {0, 3, 0}, {1, 1, 1});
    auto* wallLog = wall->AddComponent<ContactLog>();
    // The mover's top reaches 2.25 + 0.25 = 2.5, exactly the wall's underside, so touching faces
    // are enough for a collision.
    rb->MovePosition({0, 2.25f, 0});
    Steps(2);
    EXPECT_EQ(wallLog->Count("enter:Mover"), 1);
}

TEST_F(ContactsTest, TwoStaticCollidersReportNothing) {
    Entity* zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* log = zone->AddComponent<ContactLog>();
    Entity* rock = StaticBox("Rock", {0, 0, 0}, {1, 1, 1});
    auto* rockLog = rock->AddComponent<ContactLog>();
    // Overlaps both the zone and the rock, so a solid pair and trigger pairs are covered, all
    // without a rigid body.
    StaticBox("Slab", {0.5f, 0, 0}, {1, 1, 1});
    Steps(5);
    EXPECT_TRUE(log->lines.empty());
    EXPECT_TRUE(rockLog->lines.empty());
}

// Every way a side can leave mid-contact sends one exit to the other side, and nothing after.
TEST_F(ContactsTest, LeavingMidContactSendsOneExit) {
    // One way for the box to leave. The function gets the box entity and may destroy it, so the
    // raw pointer must not be used afterwards.
    struct Case {
        const char* name;
        std::function<void(Entity*)> leave;
        Lines expected;  // what the ground hears in the frame after
    };
    // Deferred destruction happens at the end of the frame, so that frame's step still sees
    // the box touching.
    const std::vector<Case> cases = {
        {"deferred destroy of the entity", [](Entity* e) { Destroy(e); }, {"stay:Box", "exit:Box"}},
        {"immediate destroy of the entity", [](Entity* e) { DestroyImmediate(e); }, {"exit:Box"}},
        {"deferred destroy of the collider",
         [](Entity* e) { Destroy(e->GetComponent<BoxCollider>()); },
         {"stay:Box", "exit:Box"}},
        {"collider disabled",
         [](Entity* e) { e->GetComponent<BoxCollider>()->SetEnabled(false); },
         {"exit:Box"}},
        {"entity deactivated", [](Entity* e) { e->SetActive(false); }, {"exit:Box"}},
        // Its collider stays behind as a static one, and two static colliders never touch.
        {"deferred destroy of the rigid body",
         [](Entity* e) { Destroy(e->GetComponent<Rigidbody>()); },
         {"stay:Box", "exit:Box"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* ground = Ground();
        auto* log = ground->AddComponent<ContactLog>();
        Entity* box = BodyBox("Box", {0, 0.5f, 0});
        // The reference tells after the case whether the box still exists, which the raw pointer
        // cannot.
        Ref<Entity> boxRef(box);
        Steps(3);
        // Proves that contact is under way and empties the log, so what follows is due to the
        // leaving alone.
        ASSERT_EQ(Runs(log->Take()), (Lines{"enter:Box", "stay:Box x2"}));
        c.leave(box);
        // The first step shows the end of the contact; the other two would reveal a repeated exit
        // or a late stay.
        Steps(3);
        EXPECT_EQ(log->Take(), c.expected);
        // The box goes too if it survived its case. Otherwise the next pass would find two boxes
        // on the ground and hear extra lines.
        DestroyImmediate(ground);
        if (boxRef)
            DestroyImmediate(boxRef.Get());
        // Lets the world settle after the removals before the next case builds its scene.
        Steps(1);
    }
}

// The same for triggers, whichever side goes: the one left hears one exit, and nothing after.
TEST_F(ContactsTest, LeavingATriggerMidContactSendsOneExit) {
    // The flag picks the side that leaves, and with it whose log is read.
    struct Case {
        const char* name;
        bool zoneLeaves;  // else the ball leaves
        std::function<void(Entity*)> leave;
        Lines expected;  // what the one left hears in the frame after
    };
    const std::vector<Case> cases = {
        {"ball destroyed at the frame's end",
         false,
         [](Entity* e) { Destroy(e); },
         {"trigger-stay:Ball", "trigger-exit:Ball"}},
        {"ball deactivated", false, [](Entity* e) { e->SetActive(false); }, {"trigger-exit:Ball"}},
        {"ball's rigid body destroyed",
         false,
         [](Entity* e) { Destroy(e->GetComponent<Rigidbody>()); },
         {"trigger-stay:Ball", "trigger-exit:Ball"}},
        {"zone destroyed at once",
         true,
         [](Entity* e) { DestroyImmediate(e); },
         {"trigger-exit:Zone"}},
        {"zone's collider disabled",
         true,
         [](Entity* e) { e->GetComponent<BoxCollider>()->SetEnabled(false); },
         {"trigger-exit:Zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2});
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        auto* zoneLog = zone->AddComponent<ContactLog>();
        // The ball starts inside the zone and has no gravity, so the overlap lasts until the case
        // ends it.
        Entity* ball = BodySphere("Ball", {0, 0, 0}, 0.25f);
        ball->GetComponent<Rigidbody>()->useGravity = false;
        auto* ballLog = ball->AddComponent<ContactLog>();
        Ref<Entity> zoneRef(zone);
        Ref<Entity> ballRef(ball);
        Steps(3);
        ASSERT_EQ(Runs(zoneLog->Take()), (Lines{"trigger-enter:Ball", "trigger-stay:Ball x2"}));
        ASSERT_EQ(Runs(ballLog->Take()), (Lines{"trigger-enter:Zone", "trigger-stay:Zone x2"}));
        c.leave(c.zoneLeaves ? zone : ball);
        Steps(3);
        // Reads the log of the side that stays; the other log may have been destroyed along with
        // its entity.
        EXPECT_EQ((c.zoneLeaves ? ballLog : zoneLog)->Take(), c.expected);
        // Walks over pointers to the two references, since either entity may already be gone,
        // depending on the case.
        for (Ref<Entity>* ref : {&zoneRef, &ballRef}) {
            if (*ref)
                DestroyImmediate(ref->Get());
        }
        Steps(1);
    }
}

TEST_F(ContactsTest, ExitReachesTheOtherSideWhenDestroyedInsideACallback) {
    // The box destroys itself on landing; the ground hears enter then exit, once each.
    class SelfDestruct : public Component, public ContactListener {
      public:
        void OnCollisionEnter(const Collision&) override { DestroyImmediate(&GetEntity()); }
    };
    Entity* ground = Ground();
    auto* log = ground->AddComponent<ContactLog>();
    Entity* box = BodyBox("Box", {0, 0.5f, 0});
    box->AddComponent<SelfDestruct>();
    Steps(3);
    // The ground must hear the enter even though the box is gone by the end of that same report,
    // and the exit must not be lost.
    EXPECT_EQ(log->Take(), (Lines{"enter:Box", "exit:Box"}));
}

TEST_F(ContactsTest, CollisionRecordDescribesTheOtherSide) {
    Entity* ground = Ground();
    auto* groundLog = ground->AddComponent<ContactLog>();
    Entity* ball = BodySphere("Ball", {0, 1.5f, 0}, 0.5f, 2.0f);
    auto* ballLog = ball->AddComponent<ContactLog>();
    // Falls 1 m: about 4.4 m/s at impact.
    for (int i = 0; i < 100 && ballLog->records.empty(); ++i)
        Steps(1);
    ASSERT_FALSE(ballLog->records.empty());
    ASSERT_EQ(ballLog->lines[0], "enter:Ground");
    const Collision& fromBall = ballLog->records[0];
    EXPECT_EQ(fromBall.collider.TryGet(), ground->GetComponent<BoxCollider>());
    EXPECT_EQ(fromBall.entity.TryGet(), ground);
    EXPECT_FALSE(fromBall.rigidbody);  // the ground is static
    ASSERT_GE(fromBall.ContactCount(), 1);
    const ContactPoint& p = fromBall.GetContact(0);
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);  // from the ground toward the ball
    EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    EXPECT_LE(p.separation, 0.01f);
    EXPECT_EQ(p.thisCollider.TryGet(), ball->GetComponent<SphereCollider>());
    EXPECT_EQ(p.otherCollider.TryGet(), ground->GetComponent<BoxCollider>());
    // The ground moves up toward the ball at the impact speed.
    EXPECT_GT(fromBall.relativeVelocity.y, 3.5f);
    EXPECT_LT(fromBall.relativeVelocity.y, 5.0f);
    EXPECT_GT(fromBall.impulse.y, 0.0f);
    // Valid indexes end at the count minus one, so the count itself is the first one that must
    // throw.
    EXPECT_THROW(fromBall.GetContact(fromBall.ContactCount()), IndexOutOfRangeError);

    ASSERT_FALSE(groundLog->records.empty());
    const Collision& fromGround = groundLog->records[0];
    EXPECT_EQ(fromGround.collider.TryGet(), ball->GetComponent<SphereCollider>());
    EXPECT_EQ(fromGround.rigidbody.TryGet(), ball->GetComponent<Rigidbody>());
    // Seen from the ground, the same contact has its normal, relative velocity and impulse
    // reversed.
    EXPECT_NEAR(fromGround.GetContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(fromGround.relativeVelocity.y, -fromBall.relativeVelocity.y, 1e-3f);
    EXPECT_NEAR(fromGround.impulse.y, -fromBall.impulse.y, 1e-3f);
}

TEST_F(ContactsTest, ChildCollidersReportToTheirEntityAndToTheBody) {
    Ground();
    Entity* car = Make("Car");
    car->GetTransform().SetPosition({0, 1, 0});
    auto* carLog = car->AddComponent<ContactLog>();
    Entity* bumper = Make("Bumper", &car->GetTransform());
    // The bumper's center is at 1 - 0.75 = 0.25 and it is 0.5 high, so its underside rests on the
    // ground at y = 0.
    bumper->GetTransform().SetLocalPosition({0, -0.75f, 0});
    bumper->AddComponent<BoxCollider>()->size = {1, 0.5f, 1};
    auto* bumperLog = bumper->AddComponent<ContactLog>();
    car->AddComponent<Rigidbody>();
    Steps(5);
    EXPECT_EQ(bumper->GetComponent<BoxCollider>()->AttachedRigidbody(),
              car->GetComponent<Rigidbody>());
    // One touch is reported twice: to the entity that holds the collider and to the one that holds
    // the body.
    EXPECT_EQ(bumperLog->Count("enter:Ground"), 1);
    EXPECT_EQ(carLog->Count("enter:Ground"), 1);
    ASSERT_FALSE(carLog->records.empty());
    // The body's entity learns from thisCollider which of its parts was hit.
    EXPECT_EQ(carLog->records[0].GetContact(0).thisCollider.TryGet(),
              bumper->GetComponent<BoxCollider>());
}

// A part that leaves its body mid-contact still ends the contact for the body's entity.
TEST_F(ContactsTest, AChildColliderLeavingMidContactSendsTheBodyItsExit) {
    struct Case {
        const char* name;
        std::function<void(Entity*)> leave;
    };
    const std::vector<Case> cases = {
        {"collider disabled", [](Entity* e) { e->GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"destroyed", [](Entity* e) { DestroyImmediate(e); }},
        {"deactivated", [](Entity* e) { e->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ground();
        Entity* car = Make("Car");
        car->GetTransform().SetPosition({0, 1, 0});
        auto* carLog = car->AddComponent<ContactLog>();
        Entity* bumper = nullptr;
        // The roof keeps the body supplied with a collider once the bumper is gone. Its underside
        // is at y = 1.5, too high to touch the ground in the two steps that follow.
        for (float y : {-0.75f, 0.75f}) {
            Entity* part = Make(y < 0 ? "Bumper" : "Roof", &car->GetTransform());
            part->GetTransform().SetLocalPosition({0, y, 0});
            part->AddComponent<BoxCollider>()->size = {1, 0.5f, 1};
            if (y < 0)
                bumper = part;
        }
        car->AddComponent<Rigidbody>();
        Steps(3);
        ASSERT_EQ(Runs(carLog->Take()), (Lines{"enter:Ground", "stay:Ground x2"}));
        c.leave(bumper);
        Steps(2);
        // The car's own log must get the exit, although the collider that made the contact has
        // left the body.
        EXPECT_EQ(carLog->Take(), (Lines{"exit:Ground"}));
        // Clears the whole scene, ground included, so the next case starts from nothing.
        for (Entity* e : scene().RootEntities())
            DestroyImmediate(e);
        Steps(1);
    }
}

TEST_F(ContactsTest, OnlyActiveEnabledListenersHear) {
    Ground();
    Entity* box = BodyBox("Box", {0, 0.5f, 0});
    auto* off = box->AddComponent<ContactLog>();
    // Both logs sit on the same entity, so being enabled is the only thing that sets them apart.
    off->SetEnabled(false);
    auto* on = box->AddComponent<ContactLog>();
    Steps(2);
    EXPECT_TRUE(off->lines.empty());
    EXPECT_EQ(on->Count("enter:Ground"), 1);
}

TEST_F(ContactsTest, AThrowingListenerIsLoggedAndOthersStillHear) {
    // Its exception must be caught around the single callback; if it escaped, the step would end
    // and the log beside it would miss the landing.
    class Thrower : public Component, public ContactListener {
      public:
        void OnCollisionEnter(const Collision&) override { throw ArgumentError("bad landing"); }
    };
    Ground();
    Entity* box = BodyBox("Box", {0, 0.5f, 0});
    box->AddComponent<Thrower>();
    auto* log = box->AddComponent<ContactLog>();
    Steps(2);
    // The fixture's captured log needs this-> here, because the local ContactLog has the same name
    // and hides it.
    EXPECT_TRUE(this->log.Contains(LogLevel::Error, "ArgumentError: bad landing"));
    EXPECT_EQ(log->Count("enter:Ground"), 1);
}

TEST_F(ContactsTest, TriggersAreReportedBeforeCollisionsInAStep) {
    // Writes both kinds of message to one shared list, so their order can be compared. The pointer
    // has to be set before the first step, since the callbacks use it unchecked.
    class Order : public Component, public ContactListener {
      public:
        std::vector<std::string>* out = nullptr;
        void OnCollisionEnter(const Collision&) override { out->push_back("collision"); }
        void OnTriggerEnter(Collider&) override { out->push_back("trigger"); }
    };
    std::vector<std::string> seen;
    Ground();
    // The zone spans y = -1 to 2, so the box is inside it and on the ground in the very first
    // step, and both messages fall in that step.
    Entity* zone = StaticBox("Zone", {0, 0.5f, 0}, {3, 3, 3});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    Entity* box = BodyBox("Box", {0, 0.5f, 0});
    box->AddComponent<Order>()->out = &seen;
    Steps(1);
    EXPECT_EQ(seen, (Lines{"trigger", "collision"}));
}

TEST_F(ContactsTest, ATriggerOnABodyFollowsItAndIgnoresItsOwnBody) {
    Ground();
    Entity* zone = StaticBox("Zone", {0, 3, 0}, {1, 1, 1});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneLog = zone->AddComponent<ContactLog>();
    Entity* player = BodyBox("Player", {0, 0.5f, 0});
    Entity* sensor = Make("Sensor", &player->GetTransform());
    auto* sensorCollider = sensor->AddComponent<SphereCollider>();
    sensorCollider->isTrigger = true;
    // The radius of 1.5 encloses the whole player box, so the sensor would report it if a body's
    // own colliders were not left out.
    sensorCollider->radius = 1.5f;
    auto* sensorLog = sensor->AddComponent<ContactLog>();
    Steps(3);
    // It touches the ground, never its own body.
    EXPECT_EQ(sensorLog->Count("trigger-enter:Ground"), 1);
    EXPECT_EQ(sensorLog->Count("trigger-enter:Player"), 0);
    EXPECT_EQ(sensorCollider->AttachedRigidbody(), player->GetComponent<Rigidbody>());
    // Moving the body carries the trigger into the zone.
    player->GetTransform().SetPosition({0, 1.5f, 0});
    // Without gravity the player stays at this height for the steps that follow.
    player->GetComponent<Rigidbody>()->useGravity = false;
    Steps(2);
    EXPECT_EQ(sensorLog->Count("trigger-enter:Zone"), 1);
    EXPECT_EQ(zoneLog->Count("trigger-enter:Sensor"), 1);
}

}  // namespace
}  // namespace ck::test
