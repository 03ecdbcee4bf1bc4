// Transform: position, rotation and scale of a game object, local to its parent, with the parent
// and the ordered children. World values are composed on demand: world = parent * local.
//
// Naming: values read as `position()` and are written with `setPosition(v)`; operations are
// verbs (`SetParent`, `TransformPoint`, `Find`).
//
// Physics link: every write by code (any setter, SetParent, Translate, Rotate, LookAt) raises
// `changedByCode()` on this transform and on its descendants, whose world poses moved with it. The
// physics layer teleports the bodies of raised transforms before a step and clears the flag;
// writing a body's pose back goes through `setPoseFromPhysics`, which does not raise it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/scene/ref.h"

namespace engine {

class GameObject;

enum class Space { World, Self };

class Transform final : public Object {
public:
    GameObject& gameObject() const { return *owner_; }

    // Local (relative to the parent; world when there is none).
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void setLocalPosition(const Vector3& p);
    void setLocalRotation(const Quaternion& q);
    void setLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const;
    void setLocalEulerAngles(const Vector3& e);

    // World.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void setPosition(const Vector3& p);
    void setRotation(const Quaternion& q);
    void setPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const;
    void setEulerAngles(const Vector3& e);

    Vector3 forward() const;
    Vector3 up() const;
    Vector3 right() const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec3::Up());

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    // Rotation only.
    Vector3 TransformDirection(const Vector3& local) const;
    Vector3 InverseTransformDirection(const Vector3& world) const;
    // Rotation and scale.
    Vector3 TransformVector(const Vector3& local) const;
    Vector3 InverseTransformVector(const Vector3& world) const;

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    // worldPositionStays: keep the world pose (the local values change); otherwise keep the local
    // values. Parenting under oneself or a descendant is refused with a log line.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform& other) const;  // true for itself too
    // Child by relative path "A/B/C" (inactive children included); null when missing.
    Transform* Find(std::string_view path) const;
    // Descendant at any depth with that name, depth first in child order.
    Transform* FindDeep(std::string_view name, bool includeInactive = true) const;

    // Physics link (see the top of this file).
    bool changedByCode() const;
    // changedByCode() for a transform carried by `frame` (an ancestor): a pose that physics wrote
    // back to `frame` or above moved the two together, so it does not count; every write by code
    // does (one to `frame` or above may change a scale). Not under `frame`: changedByCode().
    bool changedByCodeWithin(const Transform& frame) const;
    // Narrower: at `frame` and above only a change of scale counts (a move carries both). For a
    // body moved by code (kinematic), whose colliders keep their place on it.
    bool changedByCodeBelow(const Transform& frame) const;
    void clearChangedByCode() { clearMark_ = NextMark(); }
    void setPoseFromPhysics(const Vector3& worldPosition, const Quaternion& worldRotation);

private:
    friend class GameObject;
    friend class Engine;
    explicit Transform(GameObject* owner) : owner_(owner) {}
    // A write stamps only the transform written; the flag is read by walking up to the root, so a
    // write costs the same under an object with a thousand descendants as under a leaf.
    static std::uint64_t NextMark();
    void MarkChanged() { selfMark_ = NextMark(); }
    void MarkDescendantsChanged() { descendantsMark_ = NextMark(); }
    void SetWorldPose(const Vector3& p, const Quaternion& q);
    void DetachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    // Stamps from one counter: the flag is up when this transform was written (selfMark_), or
    // an ancestor was written or had its pose set by physics (either of its marks), after the
    // last clear (clearMark_). A new transform has never been pushed to a body.
    std::uint64_t selfMark_ = NextMark();
    std::uint64_t descendantsMark_ = 0;
    std::uint64_t clearMark_ = 0;
    std::uint64_t scaleMark_ = 0;  // the last write that may have changed the world scale
};

}  // namespace engine
