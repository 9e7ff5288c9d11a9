/*
 * Places entities in a tree of transforms. Position, rotation and scale are stored relative to the
 * parent; world values are derived on demand and cached. Setters taking world values convert them
 * into the parent's space, store the local result and mark the whole subtree dirty, and the next
 * read that needs the matrix rebuilds it, ancestors first. Parent and child links must change
 * together, which SetParent does along with the scene and active state.
 */
#include "engine/core/transform.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/entity.hpp"
#include "engine/core/errors.hpp"
#include "engine/math/rotation.hpp"

namespace ck {

// Visits the whole subtree even where it is already dirty: each change must advance every
// descendant's version, and a root can stay dirty for long because its Position and Rotation never
// refresh the cache.
void Transform::MarkDirty() {
    hasChanged_ = true;
    ++changeVersion_;
    dirty_ = true;
    for (Transform* c : children_)
        c->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!dirty_)
        return;
    // Scale applies first, then rotation, then translation: with scale 2 and position (1,0,0), the
    // local point (1,0,0) lands on (3,0,0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    if (parent_) {
        // Asking the parent through its accessor refreshes any dirty ancestors before their values
        // are used.
        localToWorld_ = parent_->LocalToWorldMatrix() * local;
        // Rotation is kept apart from the matrix so that scale does not leak into it; normalizing
        // stops rounding errors from building up down the chain.
        worldRotation_ = glm::normalize(parent_->Rotation() * localRotation_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
}
// Sets both with a single MarkDirty, so the subtree is walked once and the version rises by one.
void Transform::SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
glm::vec3 Transform::LocalEulerAngles() const {
    return ck::EulerAngles(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
    SetLocalRotation(Euler(d.x, d.y, d.z));
}

glm::vec3 Transform::Position() const {
    if (!parent_)
        return localPosition_;
    UpdateWorld();
    // The fourth column of the matrix is the translation.
    return glm::vec3(localToWorld_[3]);
}
void Transform::SetPosition(const glm::vec3& p) {
    // Goes through the inverse of the parent's matrix, so the parent must not have a zero scale on
    // any axis.
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
glm::quat Transform::Rotation() const {
    if (!parent_)
        return localRotation_;
    UpdateWorld();
    return worldRotation_;
}
void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent * local, so the local part is inverse(parent) * world.
    SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}
glm::vec3 Transform::EulerAngles() const {
    return ck::EulerAngles(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& d) {
    SetRotation(Euler(d.x, d.y, d.z));
}
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    if (parent_) {
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(p),
                                    glm::inverse(parent_->Rotation()) * q);
    } else {
        SetLocalPositionAndRotation(p, q);
    }
}
// Multiplies scales per axis and ignores rotation, so it is only approximate when a rotated child
// sits under an unevenly scaled parent. Parent (2,1,1) and child (3,1,1) give (6,1,1).
glm::vec3 Transform::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::Right() const {
    return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::Up() const {
    return Rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Transform::Forward() const {
    return Rotation() * glm::vec3(0, 0, 1);
}
void Transform::SetForward(const glm::vec3& f) {
    SetRotation(LookRotation(f, {0, 1, 0}));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
    // A Self delta is only rotated, not scaled, so its length stays in world units.
    SetPosition(Position() + (space == Space::Self ? TransformDirection(delta) : delta));
}
void Transform::Rotate(const glm::vec3& e, Space space) {
    glm::quat r = Euler(e.x, e.y, e.z);
    if (space == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; on the left, as in the
        // other branch, about the world's.
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * Rotation());
    }
}
void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    glm::quat r = AngleAxis(degrees, axis);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * Rotation());
    }
}
// Swings the offset from the point and turns the transform by the same rotation. Half a turn about
// Y around (1,0,0) takes (3,0,0) to (-1,0,0).
void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat r = AngleAxis(degrees, axis);
    SetPositionAndRotation(point + r * (Position() - point), r * Rotation());
}
void Transform::LookAt(const glm::vec3& target, const glm::vec3& up) {
    glm::vec3 f = target - Position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation is left as
    // it is.
    if (glm::dot(f, f) < 1e-12f)
        return;
    SetRotation(LookRotation(f, up));
}

// The reference points at the cache, so its contents change with a later update; copy the matrix
// to keep the old value.
const glm::mat4& Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}
// Inverted anew on each call, so fetch it once when converting many points.
glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}
glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    return Rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(Rotation()) * d;
}
// With w = 0 the translation drops out but scale still applies, unlike TransformDirection, which
// only rotates.
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(v, 0.0f));
}
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(v, 0.0f));
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        throw IndexOutOfRangeError("Transform child index out of bounds.");
    }
    return children_[static_cast<std::size_t>(index)];
}

// Descends one name at a time, taking the first child that matches and never backtracking: if two
// children are called A and only the second holds B, "A/B" gives null. Empty segments are skipped,
// so "/A//B" equals "A/B", and an empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* node = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty())
            continue;
        const Transform* next = nullptr;
        for (Transform* c : node->children_) {
            if (c->GetEntity().GetName() == name) {
                next = c;
                break;
            }
        }
        if (!next)
            return nullptr;
        node = next;
    }
    return node == this ? nullptr : const_cast<Transform*>(node);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

// Counts a transform as its own child; SetParent relies on this to refuse parenting something to
// itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor)
            return true;
    }
    return false;
}

int Transform::SiblingIndex() const {
    if (!parent_) {
        // Builds the scene's list of roots on every call, so the cost grows with the number of
        // entities.
        auto roots = GetEntity().GetScene()->RootEntities();
        for (std::size_t i = 0; i < roots.size(); ++i) {
            if (roots[i] == &GetEntity())
                return static_cast<int>(i);
        }
        return 0;
    }
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_)
        return;  // root order is creation order
    auto& s = parent_->children_;
    // Removed first, so the index refers to the list without this child: moving A to 2 in A, B, C
    // leaves B, C and gives B, C, A. Larger values are clamped to the end.
    s.erase(std::find(s.begin(), s.end(), this));
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_)
        SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Transform::DetachChildren() {
    // Iterates over a copy because each SetParent call removes the child from children_.
    auto kids = children_;
    for (Transform* c : kids)
        c->SetParent(nullptr, true);
}

// Edits only the child list; the caller sets the child's parent_. A negative or too large index
// appends.
void Transform::AttachChild(Transform* child, int index) {
    if (index < 0 || index >= static_cast<int>(children_.size())) {
        children_.push_back(child);
    } else {
        children_.insert(children_.begin() + index, child);
    }
}

void Transform::DetachChild(Transform* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_)
        return;
    if (parent && parent->IsChildOf(*this)) {
        throw ArgumentError("SetParent would make a transform its own ancestor");
    }
    // World values are read before the links change, since afterwards they would be worked out
    // from the new parent.
    glm::vec3 worldPos = Position();
    glm::quat worldRot = Rotation();
    glm::vec3 worldScale = LossyScale();
    if (parent_)
        parent_->DetachChild(this);
    parent_ = parent;
    if (parent_)
        parent_->AttachChild(this);
    BumpHierarchyVersion();
    Entity& e = GetEntity();
    // Children follow their parent's scene.
    Scene* targetScene = parent_ ? parent_->GetEntity().GetScene() : e.GetScene();
    if (targetScene != e.GetScene())
        e.MoveToScene(*targetScene);
    // Solves for local values that keep the old world placement; otherwise the local values stay
    // and the object moves with its new parent.
    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->InverseTransformPoint(worldPos);
            localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * worldRot);
            glm::vec3 ps = parent_->LossyScale();
            // A world scale of 6 under a parent scale of 2 becomes 3; an axis where the parent's
            // scale is zero gets 0 rather than a division by zero.
            localScale_ =
                glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                          ps.z != 0 ? worldScale.z / ps.z : 0);
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    MarkDirty();
    // Comes last, once links, scene and local values are settled. A transform without a parent
    // counts as having an active one.
    e.UpdateActiveInHierarchy(parent_ ? parent_->GetEntity().ActiveInHierarchy() : true);
}

}  // namespace ck
