#pragma once
// Transform: every entity's first component — local pose, parent and ordered children.
// World values are cached and recomputed lazily after any change up the hierarchy.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"

namespace ck {

enum class Space { Self, World };

class Transform final : public Component {
  public:
    // Local pose (relative to the parent).
    const glm::vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    const glm::quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    const glm::vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    void SetLocalPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    // World pose.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
    // World scale, ignoring any skew from rotated non-uniform parents.
    glm::vec3 LossyScale() const;

    // World axes.
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    glm::vec3 Forward() const;
    void SetForward(const glm::vec3& forward);

    void Translate(const glm::vec3& delta, Space space = Space::Self);
    void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void LookAt(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});

    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const;  // rotation only
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const;
    glm::vec3 TransformVector(const glm::vec3& v) const;  // rotation and scale
    glm::vec3 InverseTransformVector(const glm::vec3& v) const;
    const glm::mat4& LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    // Keeps the world pose when worldPositionStays, else keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // IndexOutOfRangeError when out of range
    const std::vector<Transform*>& Children() const { return children_; }
    // A descendant by path of names, "Hips/Spine/Head"; nullptr when absent.
    Transform* Find(std::string_view path) const;
    Transform* Root();
    bool IsChildOf(const Transform& ancestor) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // Set by every change of this pose or an ancestor's; systems that mirror poses
    // (physics, rendering) clear it after reading.
    bool HasChanged() const { return hasChanged_; }
    void ClearChanged() { hasChanged_ = false; }
    // Bumped by the same changes and never cleared, so several mirrors (physics and
    // rendering) can each remember the value they last saw without clearing for the others.
    std::uint32_t ChangeVersion() const { return changeVersion_; }
    // Bumped whenever any parent changes or any component is added or removed, anywhere:
    // owners found by walking up the hierarchy (a collider's body) stay cached until then.
    static std::uint64_t HierarchyVersion() { return hierarchyVersion_; }
    static void BumpHierarchyVersion() { ++hierarchyVersion_; }

  private:
    friend class Entity;
    friend class Engine;
    friend class Scene;
    void MarkDirty();
    void UpdateWorld() const;
    void AttachChild(Transform* child, int index = -1);
    void DetachChild(Transform* child);

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable glm::mat4 localToWorld_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool dirty_ = true;
    bool hasChanged_ = true;
    std::uint32_t changeVersion_ = 1;
    static inline std::uint64_t hierarchyVersion_ = 1;
};

}  // namespace ck
