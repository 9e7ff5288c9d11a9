/*
 * Checks which body a collider belongs to as parts are switched off, reparented or lose their
 * body, and where contacts between spheres and boxes are reported. The ownership tests change the
 * hierarchy or a component, usually run a few steps, then read the result through the attached
 * body, the centre of mass or a ray cast from above. The contact test puts a sphere and a box at a
 * known overlap and compares the logged contact with values worked out by hand. Gravity is
 * switched off wherever a fall would disturb the measured positions.
 */
#include <gtest/gtest.h>

#include "engine/physics/wheel_collider.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace ck::test {
namespace {

// The raft's parts are one unit wide with gaps of one unit between them, so a ray straight down at
// x = -2, 0 or 2 can meet only one part and tells which parts are still there.
class CollidersTest : public PhysicsTest {
  protected:
    // A floating body with three unit boxes on child entities at x = -2, 0 and 2.
    Entity* Raft(std::vector<BoxCollider*>& parts) {
        Entity* raft = Make("Raft");
        raft->GetTransform().SetPosition({0, 5, 0});
        for (int i = 0; i < 3; ++i) {
            Entity* part = Make("Part" + std::to_string(i), &raft->GetTransform());
            part->GetTransform().SetLocalPosition({2.0f * (i - 1), 0, 0});
            parts.push_back(part->AddComponent<BoxCollider>());
        }
        // The body is added after the colliders, so it has to pick up parts that already exist
        // below it.
        raft->AddComponent<Rigidbody>()->useGravity = false;
        return raft;
    }
    // Returns the first collider met on the way down from y = 20, or null when the ray hits
    // nothing.
    Collider* HitBelow(float x) {
        RaycastHit hit;
        return Physics::Raycast(Ray({x, 20, 0}, {0, -1, 0}), hit) ? hit.collider.TryGet() : nullptr;
    }
};

TEST_F(CollidersTest, PartsLeaveAndRejoinTheirBody) {
    std::vector<BoxCollider*> parts;
    Entity* raft = Raft(parts);
    auto* rb = raft->GetComponent<Rigidbody>();
    EXPECT_NEAR(rb->CenterOfMass().x, 0.0f, 1e-5f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(HitBelow(2.0f * (i - 1)), parts[static_cast<std::size_t>(i)]);
    // No step runs before the next checks, so rays and the centre of mass must reflect the change
    // at once. The parts left at x = 0 and 2 balance at (0 + 2) / 2 = 1.
    parts[0]->SetEnabled(false);
    EXPECT_EQ(HitBelow(-2.0f), nullptr);
    EXPECT_EQ(HitBelow(0.0f), parts[1]);
    EXPECT_EQ(HitBelow(2.0f), parts[2]);
    EXPECT_NEAR(rb->CenterOfMass().x, 1.0f, 1e-5f);  // the mass follows what is left
    Steps(2);
    // One part returns and another leaves before the same step, so both changes must be taken in
    // together. The parts at -2 and 0 then balance at -1.
    parts[0]->SetEnabled(true);
    parts[2]->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(HitBelow(-2.0f), parts[0]);
    EXPECT_EQ(HitBelow(2.0f), nullptr);
    EXPECT_NEAR(rb->CenterOfMass().x, -1.0f, 1e-5f);
}

TEST_F(CollidersTest, WithoutItsBodyAColliderStaysAsAStaticOne) {
    Ground();
    Entity* box = BodyBox("Box", {0, 3, 0});
    auto* collider = box->GetComponent<BoxCollider>();
    Steps(2);
    EXPECT_EQ(collider->AttachedRigidbody(), box->GetComponent<Rigidbody>());
    // Only the body goes; the collider stays on the entity. The step that follows lets the removal
    // take effect before the owner is read.
    Destroy(box->GetComponent<Rigidbody>());
    Steps(1);
    EXPECT_EQ(collider->AttachedRigidbody(), nullptr);
    // Read after the body has gone, so the exact comparison below holds only if nothing moves the
    // box any more.
    float y = box->GetTransform().Position().y;
    Steps(20);
    EXPECT_EQ(box->GetTransform().Position().y, y);  // no longer falls
    EXPECT_EQ(HitBelow(0.0f), collider);
    // A body added again picks it up.
    box->AddComponent<Rigidbody>();
    Steps(20);
    EXPECT_LT(box->GetTransform().Position().y, y - 0.5f);
}

TEST_F(CollidersTest, ReparentingMovesAColliderToItsNewBody) {
    std::vector<BoxCollider*> parts;
    Entity* raft = Raft(parts);
    Entity* other = BodyBox("Other", {10, 5, 0});
    other->GetComponent<Rigidbody>()->useGravity = false;
    Steps(1);
    // Reparenting keeps the part's world position: under a body at x = 10 its local x becomes -8.
    // That is why the ray at x = 2 still finds it at the end.
    parts[2]->GetTransform().SetParent(&other->GetTransform());
    Steps(1);
    EXPECT_EQ(parts[2]->AttachedRigidbody(), other->GetComponent<Rigidbody>());
    parts[1]->GetTransform().SetParent(nullptr);
    Steps(1);
    EXPECT_EQ(parts[1]->AttachedRigidbody(), nullptr);
    EXPECT_EQ(parts[0]->AttachedRigidbody(), raft->GetComponent<Rigidbody>());
    EXPECT_EQ(HitBelow(2.0f), parts[2]);  // it kept its place
}

TEST_F(CollidersTest, AStaticColliderFollowsItsEntity) {
    Entity* wall = StaticBox("Wall", {0, 0, 0}, {1, 1, 1});
    // The ball floats with its lowest point at y = 0.1 and far to the side of the wall, so the log
    // stays empty at first. Once the wall stands below it with its top at 0.5, they overlap by
    // 0.4.
    Entity* ball = BodySphere("Ball", {5, 0.6f, 0}, 0.5f);
    ball->GetComponent<Rigidbody>()->useGravity = false;
    auto* log = ball->AddComponent<ContactLog>();
    Steps(2);
    EXPECT_TRUE(log->lines.empty());
    wall->GetTransform().SetPosition({5, 0, 0});
    Steps(2);
    // Two steps ran in contact, yet the entry is reported once, not once for each step.
    EXPECT_EQ(log->Count("enter:Wall"), 1);
}

TEST_F(CollidersTest, AWheelWithoutABodyIsInert) {
    Ground();
    Entity* e = Make("Loose");
    e->GetTransform().SetPosition({0, 0.4f, 0});
    auto* wheel = e->AddComponent<WheelCollider>();
    // Torque is applied so that a wheel turning without a body would show up as a speed other than
    // zero.
    wheel->motorTorque = 100.0f;
    Steps(5);
    EXPECT_EQ(wheel->AttachedRigidbody(), nullptr);
    EXPECT_FALSE(wheel->IsGrounded());
    EXPECT_EQ(wheel->Rpm(), 0.0f);
}

// A sphere touching a box, either of them the moving one, is reported where the surfaces
// meet, whatever the box's turn and scale, and also once its centre has sunk inside.
TEST_F(CollidersTest, SpheresAndBoxesMeetAtTheirSurfaces) {
    const float r = 0.5f;
    const Quaternion tilt = glm::angleAxis(glm::radians(30.0f), Vector3(0, 0, 1));
    // Normal and separation are given from the box's side whichever of the two moves; the loop
    // turns the normal round where the box is the body. A negative separation is the depth of the
    // overlap.
    struct Case {
        const char* name;
        Quaternion boxRotation;
        Vector3 boxScale;
        Vector3 sphereCentre;  // where the sphere's centre is put
        Vector3 normal;        // expected: out of the box, toward the sphere
        float separation;      // expected
        bool boxMoves;         // the box is the body and the sphere the static one
    };
    // Most depths are small gaps taken off the touching distance. For the sunk sphere the centre
    // lies 0.1 below the top face, so it must rise 0.1 to reach the face and another 0.5 to clear
    // it: a depth of 0.6. On the scaled box, x = 1.5 is inside the real half width of 2 but
    // outside the unscaled 0.5.
    const Case cases[] = {
        {"on the top face",
         Quaternion(1, 0, 0, 0),
         Vector3(1),
         {0.2f, 0.5f + r - 0.01f, 0.1f},
         {0, 1, 0},
         -0.01f,
         false},
        {"on a side face",
         Quaternion(1, 0, 0, 0),
         Vector3(1),
         {0.5f + r - 0.02f, 0.1f, 0},
         {1, 0, 0},
         -0.02f,
         false},
        {"on a turned box", tilt, Vector3(1), tilt * Vector3(0.1f, 0.5f + r - 0.01f, 0),
         tilt * Vector3(0, 1, 0), -0.01f, false},
        {"beyond the unscaled face of a scaled box",
         Quaternion(1, 0, 0, 0),
         Vector3(4, 1, 4),
         {1.5f, 0.5f + r - 0.01f, -1.2f},
         {0, 1, 0},
         -0.01f,
         false},
        {"centre sunk inside, nearest the top",
         Quaternion(1, 0, 0, 0),
         Vector3(1),
         {0, 0.4f, 0},
         {0, 1, 0},
         -(0.1f + r),
         false},
        {"the box is the body",
         Quaternion(1, 0, 0, 0),
         Vector3(1),
         {0, -(0.5f + r - 0.01f), 0},
         {0, -1, 0},
         -0.01f,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* box = StaticBox("Box", {0, 0, 0}, {1, 1, 1});
        box->GetTransform().SetRotation(c.boxRotation);
        box->GetTransform().SetLocalScale(c.boxScale);
        Entity* sphere = Make("Sphere");
        sphere->GetTransform().SetPosition(c.sphereCentre);
        sphere->AddComponent<SphereCollider>()->radius = r;
        Entity* body = c.boxMoves ? box : sphere;
        // Without gravity the pair keeps the overlap it was given. A single step then records the
        // contact before longer solving can push the two apart.
        body->AddComponent<Rigidbody>()->useGravity = false;
        auto* log = body->AddComponent<ContactLog>();
        Steps(1);

        ASSERT_EQ(log->Count(c.boxMoves ? "enter:Sphere" : "enter:Box"), 1);
        const Collision& hit = log->records.front();
        // Stops the test when the collision carries no contact, since the next line reads the
        // first one.
        ASSERT_GE(hit.ContactCount(), 1);
        const ContactPoint& p = hit.GetContact(0);
        // The body's own view: the normal points from the other collider toward it.
        const Vector3 towardBody = c.boxMoves ? -c.normal : c.normal;
        EXPECT_GT(glm::dot(p.normal, towardBody), 0.999f)
            << p.normal.x << " " << p.normal.y << " " << p.normal.z;
        EXPECT_NEAR(p.separation, c.separation, 0.005f);
        // Halfway between the sphere's deepest point and the box's surface.
        const Vector3 deepest = c.sphereCentre - c.normal * r;
        // On the top face the deepest point is at y = 0.49 and the surface at 0.5, so the contact
        // is expected at 0.495. For the sunk sphere, -0.1 and 0.5 give 0.2.
        const Vector3 expected = deepest - c.normal * (c.separation * 0.5f);
        EXPECT_LT(glm::length(p.point - expected), 0.01f)
            << p.point.x << " " << p.point.y << " " << p.point.z;

        // The next case builds its pair around the same origin, so anything left from this one
        // would add contacts of its own.
        engine.DestroyImmediate(box);
        engine.DestroyImmediate(sphere);
        Steps(1);
    }
}

}  // namespace
}  // namespace ck::test
