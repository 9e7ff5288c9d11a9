/*
 * Builds a humanoid skeleton from one table of paths and rest offsets, and can hang primitive
 * meshes on it. The same table supplies the animator's bone mapping, so bone names and mapping
 * cannot drift apart. Building goes down the table creating what is absent, then a second pass
 * looks the bones up again by path to draw them. Both passes depend on the table's order, and
 * sizes scale linearly with the requested height.
 */
#include "engine/anim/humanoid_rig.hpp"

#include <glm/geometric.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/rotation.hpp"
#include "engine/render/material.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/render_world.hpp"
#include "engine/render/renderer.hpp"

namespace ck {

namespace {
using B = HumanBodyBones;
constexpr float kReferenceHeight = 1.7f;
}  // namespace

// Built on the first call and shared afterwards, so the returned reference stays valid. A new bone
// must come after its parent, and its path must extend the parent's path by one name. Offsets add
// up along a path: the foot rests 0.04 + 0.42 + 0.42 = 0.88 below the hips.
const std::vector<HumanoidBone>& HumanoidBones() {
    static const std::vector<HumanoidBone> bones = {
        {B::Hips, "root/Hips", {0, 0, 0}, 0.0f},
        {B::Spine, "root/Hips/Spine", {0, 0.1f, 0}, 0.3f},
        {B::Chest, "root/Hips/Spine/Chest", {0, 0.2f, 0}, 0.36f},
        {B::Neck, "root/Hips/Spine/Chest/Neck", {0, 0.28f, 0}, 0.1f},
        {B::Head, "root/Hips/Spine/Chest/Neck/Head", {0, 0.1f, 0}, 0.0f},
        {B::LeftShoulder, "root/Hips/Spine/Chest/lShoulder", {-0.1f, 0.24f, 0}, 0.12f},
        {B::LeftUpperArm, "root/Hips/Spine/Chest/lShoulder/lArm", {-0.1f, 0, 0}, 0.1f},
        {B::LeftLowerArm, "root/Hips/Spine/Chest/lShoulder/lArm/lForearm", {0, -0.28f, 0}, 0.085f},
        {B::LeftHand, "root/Hips/Spine/Chest/lShoulder/lArm/lForearm/lHand", {0, -0.25f, 0}, 0.0f},
        {B::RightShoulder, "root/Hips/Spine/Chest/rShoulder", {0.1f, 0.24f, 0}, 0.12f},
        {B::RightUpperArm, "root/Hips/Spine/Chest/rShoulder/rArm", {0.1f, 0, 0}, 0.1f},
        {B::RightLowerArm, "root/Hips/Spine/Chest/rShoulder/rArm/rForearm", {0, -0.28f, 0}, 0.085f},
        {B::RightHand, "root/Hips/Spine/Chest/rShoulder/rArm/rForearm/rHand", {0, -0.25f, 0}, 0.0f},
        {B::LeftUpperLeg, "root/Hips/lUpperLeg", {-0.1f, -0.04f, 0}, 0.15f},
        {B::LeftLowerLeg, "root/Hips/lUpperLeg/lLeg", {0, -0.42f, 0}, 0.12f},
        {B::LeftFoot, "root/Hips/lUpperLeg/lLeg/lFoot", {0, -0.42f, 0}, 0.0f},
        {B::RightUpperLeg, "root/Hips/rUpperLeg", {0.1f, -0.04f, 0}, 0.15f},
        {B::RightLowerLeg, "root/Hips/rUpperLeg/rLeg", {0, -0.42f, 0}, 0.12f},
        {B::RightFoot, "root/Hips/rUpperLeg/rLeg/rFoot", {0, -0.42f, 0}, 0.0f},
    };
    return bones;
}

std::vector<HumanBoneMapping> HumanoidBoneMappings() {
    std::vector<HumanBoneMapping> out;
    for (const HumanoidBone& b : HumanoidBones())
        out.push_back(HumanBoneMapping{b.bone, b.path});
    return out;
}

namespace {

// Shoulders, upper arms, spine and chest fall to the default and take the shirt colour, which
// gives short sleeves over skin-coloured forearms.
Color ColourOf(HumanBodyBones bone, const HumanoidLook& look) {
    switch (bone) {
        case B::LeftUpperLeg:
        case B::RightUpperLeg:
        case B::LeftLowerLeg:
        case B::RightLowerLeg:
            return look.trousers;
        case B::Neck:
        case B::LeftLowerArm:
        case B::RightLowerArm:
            return look.skin;
        default:
            return look.shirt;
    }
}

// The mesh sits on its own child entity, so it follows the bone while its offset, turn and scale
// stay off the bone itself. Scaling the bone instead would stretch every bone below it.
Entity& Shape(Transform& bone, PrimitiveType type, const Vector3& at, const Quaternion& turn,
              const Vector3& scale, const Color& colour) {
    Entity* e = bone.GetEntity().GetScene()->CreateEntity("Mesh", &bone);
    e->AddComponent<MeshFilter>()->mesh = GetPrimitiveMesh(type);
    e->AddComponent<MeshRenderer>()->SetSharedMaterial(RenderWorld::Get().DefaultMaterial());
    e->GetTransform().SetLocalPositionAndRotation(at, turn);
    e->GetTransform().SetLocalScale(scale);
    e->GetComponent<MeshRenderer>()->Material()->SetColor("_BaseColor", colour);
    return *e;
}

}  // namespace

Transform& BuildHumanoid(Transform& owner, float height, bool draw, const HumanoidLook& look) {
    const float k = height / kReferenceHeight;
    Scene& scene = *owner.GetEntity().GetScene();
    const auto& bones = HumanoidBones();
    Transform* root = owner.Find("root");
    if (!root) {
        root = &scene.CreateEntity("root", &owner)->GetTransform();
        root->SetLocalPositionAndRotation(Vector3(0.0f), Quaternion(1, 0, 0, 0));
    }
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const HumanoidBone& b = bones[i];
        // A bone that already exists keeps its current position, even when `height` differs from
        // the one it was built with.
        if (owner.Find(b.path))
            continue;
        std::string path = b.path;
        // Splits "root/Hips/Spine" into the parent path "root/Hips" and the name "Spine". Every
        // path in the table contains a slash, and the parent is found because root and the earlier
        // entries already exist.
        std::size_t slash = path.rfind('/');
        Transform* parent = owner.Find(path.substr(0, slash));
        Entity* e = scene.CreateEntity(path.substr(slash + 1), parent);
        e->GetTransform().SetLocalPosition(b.local * k);
    }
    if (!draw)
        return *root;
    // Each bone draws a limb toward its first child bone.
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const HumanoidBone& b = bones[i];
        if (b.thickness <= 0.0f)
            continue;
        Transform& bone = *owner.Find(b.path);
        std::string prefix = std::string(b.path) + "/";
        // Children come later in the table, so the search starts after the bone itself. A match
        // must begin with the bone's path plus a slash and hold no further slash: for the chest,
        // ".../Chest/Neck" qualifies but ".../Chest/Neck/Head" does not. Neck precedes the
        // shoulders in the table, so the chest's limb points at the neck.
        for (std::size_t j = i + 1; j < bones.size(); ++j) {
            std::string child = bones[j].path;
            if (child.rfind(prefix, 0) != 0 || child.find('/', prefix.size()) != std::string::npos)
                continue;
            Vector3 to = bones[j].local * k;
            float length = glm::length(to);
            float width = b.thickness * k;
            // The offset is divided by its own length, so a bone with a thickness needs a first
            // child at a nonzero offset, and `height` must not be zero. For a 1.7 m figure the
            // lower leg is 0.42 long and 0.12 wide: its mesh is centred 0.21 down and scaled to
            // 0.12, (0.42 + 0.12) / 2 = 0.27, 0.12.
            Quaternion turn = FromToRotation(Vector3Up, to / length);
            Shape(bone, PrimitiveType::Capsule, to * 0.5f, turn,
                  {width, (length + width) * 0.5f, width}, ColourOf(b.bone, look));
            break;
        }
    }
    // Head with a helmet, hands and shoes.
    Transform& head = *owner.Find("root/Hips/Spine/Chest/Neck/Head");
    Shape(head, PrimitiveType::Sphere, {0, 0.1f * k, 0}, Quaternion(1, 0, 0, 0), Vector3(0.22f * k),
          look.skin);
    Shape(head, PrimitiveType::Sphere, {0, 0.15f * k, -0.01f * k}, Quaternion(1, 0, 0, 0),
          {0.25f * k, 0.18f * k, 0.27f * k}, look.helmet);
    for (const char* hand : {"root/Hips/Spine/Chest/lShoulder/lArm/lForearm/lHand",
                             "root/Hips/Spine/Chest/rShoulder/rArm/rForearm/rHand"}) {
        Shape(*owner.Find(hand), PrimitiveType::Sphere, Vector3(0.0f), Quaternion(1, 0, 0, 0),
              Vector3(0.09f * k), look.skin);
    }
    for (const char* foot : {"root/Hips/lUpperLeg/lLeg/lFoot", "root/Hips/rUpperLeg/rLeg/rFoot"}) {
        Shape(*owner.Find(foot), PrimitiveType::Cube, {0, -0.03f * k, 0.06f * k},
              Quaternion(1, 0, 0, 0), {0.1f * k, 0.07f * k, 0.24f * k}, {0.15f, 0.15f, 0.18f, 1});
    }
    return *root;
}

}  // namespace ck
