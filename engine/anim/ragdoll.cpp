/*
 * Simulates a humanoid by giving its larger bones separate capsule bodies linked by joints. Waking
 * only builds the bones; the first physics tick creates the bodies from whatever pose the bones
 * hold by then, and applies any launch requested earlier. From then on control runs the other way,
 * and each late update copies the body poses back to the bones. The part table, the body list and
 * the bone list share one order, which both the joints and the copying rely on.
 */
#include "engine/anim/ragdoll.hpp"

#include <glm/geometric.hpp>

#include "engine/core/entity.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/math/rotation.hpp"
#include "engine/physics/joint.hpp"
#include "engine/physics/primitive_colliders.hpp"
#include "engine/physics/rigidbody.hpp"

namespace ck {

namespace {

enum class Kind { Root, Cone, Elbow, Knee };

struct Part {
    const char* path;
    int parent;      // index of the body it hangs from
    Vector3 center;  // capsule centre in the bone, for a 1.7 m figure
    float radius;
    float height;
    int direction;
    float mass;  // share of the total
    Kind kind;
};

// `parent` is an index into this same table, so inserting or moving a row means renumbering the
// parents. Rows also run from parent to child, which LateUpdate needs.
const Part kParts[] = {
    {"root/Hips", -1, {0, 0.02f, 0}, 0.13f, 0.36f, 0, 0.16f, Kind::Root},
    {"root/Hips/Spine/Chest", 0, {0, 0.12f, 0}, 0.16f, 0.5f, 1, 0.32f, Kind::Cone},
    {"root/Hips/Spine/Chest/Neck/Head", 1, {0, 0.1f, 0}, 0.12f, 0.26f, 1, 0.08f, Kind::Cone},
    {"root/Hips/Spine/Chest/lShoulder/lArm", 1, {0, -0.14f, 0}, 0.05f, 0.3f, 1, 0.03f, Kind::Cone},
    {"root/Hips/Spine/Chest/lShoulder/lArm/lForearm",
     3,
     {0, -0.15f, 0},
     0.045f,
     0.34f,
     1,
     0.02f,
     Kind::Elbow},
    {"root/Hips/Spine/Chest/rShoulder/rArm", 1, {0, -0.14f, 0}, 0.05f, 0.3f, 1, 0.03f, Kind::Cone},
    {"root/Hips/Spine/Chest/rShoulder/rArm/rForearm",
     5,
     {0, -0.15f, 0},
     0.045f,
     0.34f,
     1,
     0.02f,
     Kind::Elbow},
    {"root/Hips/lUpperLeg", 0, {0, -0.21f, 0}, 0.075f, 0.44f, 1, 0.1f, Kind::Cone},
    {"root/Hips/lUpperLeg/lLeg", 7, {0, -0.23f, 0}, 0.06f, 0.48f, 1, 0.05f, Kind::Knee},
    {"root/Hips/rUpperLeg", 0, {0, -0.21f, 0}, 0.075f, 0.44f, 1, 0.1f, Kind::Cone},
    {"root/Hips/rUpperLeg/rLeg", 9, {0, -0.23f, 0}, 0.06f, 0.48f, 1, 0.05f, Kind::Knee},
};

}  // namespace

void Ragdoll::Awake() {
    BuildHumanoid(GetTransform(), height, drawLimbs, look);
}

void Ragdoll::FixedUpdate() {
    if (made_)
        return;
    // Set before the bodies are made so that Launch below sees them as existing and clears the
    // pending flag instead of setting it again.
    made_ = true;
    MakeBodies();
    if (launch_)
        Launch(launchVelocity_);
}

void Ragdoll::MakeBodies() {
    const float k = height / 1.7f;
    float shares = 0.0f;
    for (const Part& p : kParts)
        shares += p.mass;
    Scene& scene = *GetEntity().GetScene();
    // The bodies hang beside the bones rather than under them; otherwise writing a bone in
    // LateUpdate would drag its body along.
    Entity* holder = scene.CreateEntity("Bodies", &GetTransform());
    std::vector<Entity*> made;
    for (const Part& p : kParts) {
        Transform* bone = GetTransform().Find(p.path);
        if (!bone)
            continue;
        Entity* e = scene.CreateEntity(bone->GetEntity().GetName(), &holder->GetTransform());
        e->GetTransform().SetPositionAndRotation(bone->Position(), bone->Rotation());
        auto* capsule = e->AddComponent<CapsuleCollider>();
        capsule->center = p.center * k;
        capsule->radius = p.radius * k;
        capsule->height = p.height * k;
        capsule->direction = p.direction;
        auto* body = e->AddComponent<Rigidbody>();
        // The shares sum to 0.96, not 1, so dividing by the sum is what makes the masses add up to
        // `totalMass`. With 60 the chest gets 60 * 0.32 / 0.96 = 20.
        body->mass = totalMass * p.mass / shares;
        body->angularDrag = 0.5f;
        bodies_.emplace_back(body);
        bones_.emplace_back(bone);
        made.push_back(e);
    }
    // Joints are made in a second pass, once the bodies exist. Row i is paired with made[i] and
    // bodies_[p.parent], which relies on each part having found its bone; Awake builds them all.
    for (std::size_t i = 0; i < std::size(kParts) && i < made.size(); ++i) {
        const Part& p = kParts[i];
        if (p.kind == Kind::Root || p.parent < 0)
            continue;
        Joint* joint = nullptr;
        if (p.kind == Kind::Cone) {
            auto* cone = made[i]->AddComponent<ConeTwistJoint>();
            // The capsule centre is measured from the bone's origin, so its direction is the way
            // the limb points: (0, -0.14, 0) gives straight down for an upper arm. The centre of a
            // cone part must therefore not be zero.
            cone->axis = glm::normalize(p.center);
            // Parts hung from the chest, the head and both upper arms, swing wider than the chest
            // and thighs, which hang from the hips.
            cone->swingSpan1 = cone->swingSpan2 = p.parent == 1 ? 80.0f : 40.0f;
            cone->twistSpan = 25.0f;
            joint = cone;
        } else {
            auto* hinge = made[i]->AddComponent<HingeJoint>();
            hinge->axis = Vector3Right;
            hinge->useLimits = true;
            // Knees and elbows fold in opposite directions around the same axis, hence the
            // mirrored ranges.
            hinge->limits =
                p.kind == Kind::Knee ? JointLimits{0.0f, 140.0f} : JointLimits{-140.0f, 0.0f};
            joint = hinge;
        }
        joint->connectedBody = bodies_[static_cast<std::size_t>(p.parent)];
        joint->breakForce = jointBreakForce;
        joints_.emplace_back(joint);
    }
}

void Ragdoll::Launch(const Vector3& velocity) {
    // Before the bodies exist the loop below has nothing to do, so the velocity is kept for the
    // first physics tick. A later call replaces an earlier one.
    launch_ = !made_;
    launchVelocity_ = velocity;
    for (const Ref<Rigidbody>& b : bodies_) {
        if (Rigidbody* body = b.TryGet())
            body->SetVelocity(velocity);
    }
}

void Ragdoll::LateUpdate() {
    // These are world poses, and moving a bone carries its children with it. Going from parent to
    // child lets each child be put right after its parent has moved; the reverse order would pull
    // it off its body.
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* body = bodies_[i].TryGet();
        Transform* bone = bones_[i].TryGet();
        if (body && bone) {
            const Transform& t = body->GetTransform();
            bone->SetPositionAndRotation(t.Position(), t.Rotation());
        }
    }
}

CK_REGISTER_TYPE(Ragdoll, "Engine.Ragdoll") {
    type.Base<Component>()
        .Field("height", &Ragdoll::height)
        .Field("totalMass", &Ragdoll::totalMass)
        .Field("drawLimbs", &Ragdoll::drawLimbs)
        .Field("jointBreakForce", &Ragdoll::jointBreakForce)
        .Field("look", &Ragdoll::look)
        .Operation("Launch", &Ragdoll::Launch);
}

}  // namespace ck
