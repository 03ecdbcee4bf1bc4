/*
 * Keeps each pose as position, rotation and scale local to the parent, and works out world values
 * on demand by recursing up the parent chain, with no cache. World setters go the other way,
 * converting their input to local values through the parent. Beside the pose, each transform
 * carries marks from one shared counter; comparing them with clearMark_ tells whether code has
 * changed it, or an ancestor, since the last clear. Pose setters therefore have to mark the
 * change, except the physics one, which clears it.
 */
#include "engine/scene/transform.h"

#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

// Scales q to unit length, so (2, 0, 0, 0) becomes (1, 0, 0, 0). A length that is near zero, NaN
// or infinite gives the identity, which keeps one bad input from spreading to every descendant.
Quaternion Clean(const Quaternion& q) {
    float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    if (!(len > 1e-12f) || !std::isfinite(len)) return Quat::Identity();
    return Quaternion(q.w / len, q.x / len, q.y / len, q.z / len);
}

// An axis scaled to zero has no inverse, so it yields 0 rather than infinity or NaN.
float SafeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

Vector3 SafeDiv(const Vector3& a, const Vector3& b) {
    return {SafeDiv(a.x, b.x), SafeDiv(a.y, b.y), SafeDiv(a.z, b.z)};
}

}  // namespace

// One counter serves all transforms, which makes marks comparable between them: if this one was
// cleared at 7 and its parent marked at 9, 9 > 7 reports a change. The increment is not
// synchronised between threads.
std::uint64_t Transform::NextMark() {
    static std::uint64_t counter = 0;
    return ++counter;
}

bool Transform::changedByCode() const {
    if (selfMark_ > clearMark_) return true;
    for (const Transform* p = parent_; p; p = p->parent_)
        if (p->selfMark_ > clearMark_ || p->descendantsMark_ > clearMark_) return true;
    return false;
}

// Strictly below `frame` any change counts; at `frame` and above it only a scale mark does, since
// a moved frame carries this transform along while a new scale alters its size. Outside the
// frame's tree it falls back to the full test. When this is `frame` itself, its own mark still
// counts in full.
bool Transform::changedByCodeBelow(const Transform& frame) const {
    if (!IsChildOf(frame)) return changedByCode();
    if (selfMark_ > clearMark_) return true;
    bool below = this != &frame;
    for (const Transform* p = parent_; p; p = p->parent_) {
        if (p == &frame) below = false;
        if (below ? p->selfMark_ > clearMark_ || p->descendantsMark_ > clearMark_ : p->scaleMark_ > clearMark_)
            return true;
    }
    return false;
}

// Differs from changedByCodeBelow at `frame` and above: there any selfMark_ counts, not just
// scale, while descendantsMark_ is still ignored.
bool Transform::changedByCodeWithin(const Transform& frame) const {
    if (!IsChildOf(frame)) return changedByCode();
    if (selfMark_ > clearMark_) return true;
    bool below = this != &frame;  // between this transform and `frame`
    for (const Transform* p = parent_; p; p = p->parent_) {
        if (p == &frame) below = false;
        if (p->selfMark_ > clearMark_ || (below && p->descendantsMark_ > clearMark_)) return true;
    }
    return false;
}

void Transform::setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkChanged();
}

void Transform::setLocalRotation(const Quaternion& q) {
    localRotation_ = Clean(q);
    MarkChanged();
}

void Transform::setLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkChanged();
    // Copied after MarkChanged, which renews selfMark_; taken earlier, it would record the
    // previous change.
    scaleMark_ = selfMark_;
}

Vector3 Transform::localEulerAngles() const { return toEuler(localRotation_); }
void Transform::setLocalEulerAngles(const Vector3& e) { setLocalRotation(fromEuler(e)); }

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// Multiplies axis by axis and ignores the rotations between levels, so it is only approximate for
// a rotated child under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

// Sets no marks, so each caller decides whether the move counts as a change by code.
void Transform::SetWorldPose(const Vector3& p, const Quaternion& q) {
    Quaternion cq = Clean(q);
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(p);
        // World rotation is parent times local, so the parent's inverse goes on the left: a 120
        // degree yaw under a parent yawed 90 leaves 30 locally. Clean stops rounding errors from
        // building up.
        localRotation_ = Clean(glm::inverse(parent_->rotation()) * cq);
    } else {
        localPosition_ = p;
        localRotation_ = cq;
    }
}

void Transform::setPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkChanged();
}

void Transform::setRotation(const Quaternion& q) {
    Quaternion cq = Clean(q);
    localRotation_ = parent_ ? Clean(glm::inverse(parent_->rotation()) * cq) : cq;
    MarkChanged();
}

void Transform::setPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetWorldPose(p, q);
    MarkChanged();
}

Vector3 Transform::eulerAngles() const { return toEuler(rotation()); }
void Transform::setEulerAngles(const Vector3& e) { setRotation(fromEuler(e)); }

Vector3 Transform::forward() const { return rotation() * Vec3::Forward(); }
Vector3 Transform::up() const { return rotation() * Vec3::Up(); }
Vector3 Transform::right() const { return rotation() * Vec3::Right(); }

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    // TransformDirection rotates without scaling, so a Self move of (0, 0, 1) covers one world
    // unit even on an object scaled by 5.
    setPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion r = fromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 d = worldPoint - position();
    // Closer than 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (Vec3::SqrMagnitude(d) < 1e-12f) return;
    setRotation(Quat::LookRotation(d, worldUp));
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // Scale, then rotation, then translation: with scale 2, no rotation and position (10, 0, 0),
    // the point (1, 0, 0) becomes (12, 0, 0) in the parent's space.
    Vector3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the outermost parent inwards, each level in reverse order: (12 - 10)
// / 2 = 1. On an axis of zero scale the original coordinate is lost and 0 comes back.
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    return SafeDiv(glm::inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

Vector3 Transform::TransformDirection(const Vector3& local) const { return rotation() * local; }
Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return glm::inverse(rotation()) * world;
}

// Leaves out the position at every level, since a vector is an offset rather than a place.
Vector3 Transform::TransformVector(const Vector3& local) const {
    Vector3 inParent = localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformVector(inParent) : inParent;
}

Vector3 Transform::InverseTransformVector(const Vector3& world) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformVector(world) : world;
    return SafeDiv(glm::inverse(localRotation_) * inParent, localScale_);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (*it == this) {
            siblings.erase(it);
            break;
        }
    }
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would make every walk up the parents endless. IsChildOf counts the object itself, so
    // this also refuses an object as its own parent.
    if (newParent && newParent->IsChildOf(*this)) {
        LOG_ERROR("SetParent: \"" << owner_->name() << "\" cannot go under its own descendant \""
                                  << newParent->gameObject().name() << "\"");
        return;
    }
    // Read before detaching, because these values are computed through the old parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    if (worldPositionStays) {
        SetWorldPose(worldPos, worldRot);
        // A world scale of 6 under a parent of world scale 2 gives a local 3. Without
        // worldPositionStays the local values are kept and the object may jump in the world.
        localScale_ = parent_ ? SafeDiv(worldScale, parent_->lossyScale()) : worldScale;
    }
    MarkChanged();
    scaleMark_ = selfMark_;  // the world scale may change with the parent
    if (Engine::HasCurrent()) Engine::Current().Refresh(*owner_);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        for (std::size_t i = 0; i < parent_->children_.size(); ++i)
            if (parent_->children_[i] == this) return static_cast<int>(i);
        return 0;
    }
    auto roots = Engine::Current().roots();
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (&roots[i]->transform() == this) return static_cast<int>(i);
    return 0;
}

// True for the transform itself too, which SetParent and the changedByCode variants rely on.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Empty parts are skipped, so "/A//B" equals "A/B", and an empty path gives null. Each step takes
// the first child of that name and never backtracks: with two children "A" where only the second
// has a "B", "A/B" is not found. Inactive objects match as well.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!part.empty()) {
            const Transform* next = nullptr;
            for (Transform* c : cur->children_) {
                if (c->owner_->name() == part) {
                    next = c;
                    break;
                }
            }
            if (!next) return nullptr;
            cur = next;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

Transform* Transform::FindDeep(std::string_view name, bool includeInactive) const {
    for (Transform* c : children_) {
        // Skipping an inactive child skips its whole subtree, even descendants that are active
        // themselves.
        if (!includeInactive && !c->owner_->activeSelf()) continue;
        if (c->owner_->name() == name) return c;
        if (Transform* t = c->FindDeep(name, includeInactive)) return t;
    }
    return nullptr;
}

// Clearing keeps a pose written by physics from being reported as a change by code, and drops any
// earlier change still pending here. The descendants move in the world with this transform, so
// they are marked.
void Transform::setPoseFromPhysics(const Vector3& worldPosition, const Quaternion& worldRotation) {
    SetWorldPose(worldPosition, worldRotation);
    clearChangedByCode();
    MarkDescendantsChanged();
}

}  // namespace engine
