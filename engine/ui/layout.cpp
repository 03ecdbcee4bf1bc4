/*
 * Places children by writing their local positions, with y pointing up so that later rows go
 * negative. The grid and the table do this once per Reposition call, and changes made afterwards
 * need another call. The scroll view works continuously: Press and Drag move the content and
 * collect the motion, and Update turns that motion into velocity, coasts after release and pulls
 * the content back to its limits. Every scroll movement passes through MoveContent, which drops
 * the axes that the movement mode forbids.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include <glm/mat4x4.hpp>

#include "engine/ui/ui_root.h"

namespace engine {

namespace {

std::vector<Transform*> Children(const GameObject& obj, bool hideInactive, bool sorted) {
    std::vector<Transform*> out;
    for (Transform* c : obj.transform().children())
        if (!hideInactive || c->gameObject().activeSelf()) out.push_back(c);
    // The sort is stable, so children with equal names keep their hierarchy order.
    if (sorted)
        std::stable_sort(out.begin(), out.end(),
                         [](Transform* a, Transform* b) { return a->gameObject().name() < b->gameObject().name(); });
    return out;
}

Rect ChildRect(const Transform& t) {
    if (const auto* w = t.gameObject().GetComponent<UIWidget>()) return w->localRect();
    return {};
}

}  // namespace

void UIGrid::Reposition() {
    auto kids = Children(gameObject(), hideInactive, sorted);
    int i = 0;
    for (Transform* t : kids) {
        int line = maxPerLine > 0 ? i / maxPerLine : 0;
        int cell = maxPerLine > 0 ? i % maxPerLine : i;
        float x = arrangement == Arrangement::Horizontal ? cell * cellWidth : line * cellWidth;
        float y = arrangement == Arrangement::Horizontal ? -line * cellHeight : -cell * cellHeight;
        t->setLocalPosition({x, y, t->localPosition().z});
        ++i;
    }
}

void UITable::Reposition() {
    auto kids = Children(gameObject(), hideInactive, false);
    int cols = columns > 0 ? columns : std::max<int>(1, static_cast<int>(kids.size()));
    // Rounds up so a partly filled last row counts: 7 children in 3 columns give (7 + 2) / 3 = 3
    // rows.
    int rows = kids.empty() ? 0 : (static_cast<int>(kids.size()) + cols - 1) / cols;
    std::vector<float> colW(cols, 0), rowH(rows, 0);
    // Measures every child before placing one, because a column's width depends on all the rows
    // and a row's height on all its columns.
    for (std::size_t i = 0; i < kids.size(); ++i) {
        Rect r = ChildRect(*kids[i]);
        colW[i % cols] = std::max(colW[i % cols], r.width);
        rowH[i / cols] = std::max(rowH[i / cols], r.height);
    }
    float y = 0;
    for (int row = 0; row < rows; ++row) {
        float x = 0;
        for (int col = 0; col < cols; ++col) {
            std::size_t i = static_cast<std::size_t>(row * cols + col);
            if (i >= kids.size()) break;
            Rect r = ChildRect(*kids[i]);
            // the child's rectangle starts at the cell's top-left corner, inside the padding
            float px = x + padding.x - r.x, py = y - padding.y - r.yMax();
            kids[i]->setLocalPosition({px, py, kids[i]->localPosition().z});
            x += colW[col] + 2 * padding.x;
        }
        y -= rowH[row] + 2 * padding.y;
    }
}

GameObject* UIScrollView::Content() const {
    // An explicitly assigned content object wins over the first child.
    if (GameObject* c = content.get()) return c;
    const auto& kids = gameObject().transform().children();
    return kids.empty() ? nullptr : &kids.front()->gameObject();
}

Vector2 UIScrollView::Allowed(Vector2 d) const {
    if (movement == Movement::Horizontal) d.y = 0;
    if (movement == Movement::Vertical) d.x = 0;
    return d;
}

Rect UIScrollView::viewRect() const {
    // The clip rectangle is used only while the panel really clips; otherwise the widget's own
    // rectangle is the view.
    if (const auto* p = gameObject().GetComponent<UIPanel>(); p && p->clipping == UIPanel::Clipping::Clip)
        return p->clipRect();
    if (const auto* w = gameObject().GetComponent<UIWidget>()) return w->localRect();
    return {};
}

Rect UIScrollView::contentBounds() const {
    GameObject* c = Content();
    if (!c) return {};
    // Widget corners arrive in root space. The inverse brings them into this object's space, where
    // they can be compared with viewRect.
    glm::mat4 inv = glm::inverse(UIRoot::MatrixToRoot(transform()));
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (UIWidget* w : c->GetComponentsInChildren<UIWidget>()) {
        if (!w->enabled()) continue;
        for (Vector2 p : w->worldCorners()) {
            glm::vec4 v = inv * glm::vec4(p.x, p.y, 0, 1);
            // The first corner seeds the bounds. Starting from zero instead would stretch them to
            // include the origin.
            if (!any) {
                x0 = x1 = v.x;
                y0 = y1 = v.y;
                any = true;
            }
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 UIScrollView::RestrictOffset() const {
    Rect b = contentBounds(), v = viewRect();
    // Example on x: a view of 0..100 and content of -150..-20 leave a gap on the right, so the
    // offset is 100 - (-20) = 120 and the content ends up at -30..100.
    Vector2 off{0, 0};
    // Content smaller than the view sits at its left / top; larger content must cover the view.
    if (b.width <= v.width) off.x = v.x - b.x;
    else if (b.x > v.x) off.x = v.x - b.x;
    else if (b.xMax() < v.xMax()) off.x = v.xMax() - b.xMax();
    if (b.height <= v.height) off.y = v.yMax() - b.yMax();
    else if (b.yMax() < v.yMax()) off.y = v.yMax() - b.yMax();
    else if (b.y > v.y) off.y = v.y - b.y;
    return Allowed(off);
}

void UIScrollView::MoveContent(Vector2 delta) {
    GameObject* c = Content();
    if (!c) return;
    delta = Allowed(delta);
    Transform& t = c->transform();
    t.setLocalPosition(t.localPosition() + Vector3(delta.x, delta.y, 0));
}

void UIScrollView::Press(bool down) {
    pressed_ = down;
    if (down) {
        // Pressing stops a coasting view at once and discards drag left over from an earlier
        // press.
        velocity_ = {0, 0};
        pendingDrag_ = {0, 0};
        lastDragTime_ = Time::realtimeAsDouble();
    } else {
        // Runs before the velocity is cleared, so handlers can still read the release velocity
        // even with momentum off.
        onDragFinished.Execute();
        if (!dragMomentum) velocity_ = {0, 0};
    }
}

void UIScrollView::Drag(Vector2 delta) {
    // Deltas arrive in root units; the content moves in the panel's (unscaled) units.
    glm::mat4 inv = glm::inverse(UIRoot::MatrixToRoot(transform()));
    // The w of 0 makes this a direction, so rotation and scale apply but the panel's position does
    // not.
    glm::vec4 d = inv * glm::vec4(delta.x, delta.y, 0, 0);
    Vector2 local = Allowed({d.x, d.y});
    if (restrictWithinPanel) {
        // Past the edge the content follows the pointer at half speed.
        Vector2 r = RestrictOffset();
        // The offset points back towards the view. A drag with the opposite sign leads further out
        // and is halved, while a drag back in keeps its full speed.
        if ((r.x != 0 && (r.x > 0) != (local.x > 0))) local.x *= 0.5f;
        if ((r.y != 0 && (r.y > 0) != (local.y > 0))) local.y *= 0.5f;
    }
    MoveContent(local);
    // Several drags may arrive in one frame, so they add up until Update reads them.
    pendingDrag_ += local;
}

void UIScrollView::Scroll(float delta) {
    Vector2 d = movement == Movement::Horizontal ? Vector2{-delta, 0} : Vector2{0, -delta};
    // Speed v decaying at rate dampen covers about v / dampen in total. Multiplying by dampen here
    // makes one wheel step travel about scrollWheelFactor units, whatever the damping.
    velocity_ += d * scrollWheelFactor * dampen;
}

void UIScrollView::Update() {
    double now = Time::realtimeAsDouble();
    float dt = Time::unscaledDeltaTime();
    if (pressed_) {
        // Velocity from the drags of this frame, smoothed.
        if (dt > 0) velocity_ = velocity_ * 0.4f + (pendingDrag_ / dt) * 0.6f;
        // With the sum cleared, a pointer held still feeds in zero and the velocity shrinks to 40%
        // each frame, so pausing before release leaves little momentum.
        pendingDrag_ = {0, 0};
        lastDragTime_ = now;
        return;
    }
    if (dt <= 0) return;
    if (glm::length(velocity_) > 1.0f) {
        MoveContent(velocity_ * dt);
        // The exponential makes the slowdown depend on elapsed time rather than on the number of
        // frames.
        velocity_ *= std::exp(-dampen * dt);
    } else {
        velocity_ = {0, 0};
    }
    if (restrictWithinPanel) {
        Vector2 off = RestrictOffset();
        if (off.x != 0 || off.y != 0) {
            velocity_ = {0, 0};
            // Covers a share of the remaining distance each frame, about 13% at 60 frames per
            // second. The cap at 1 keeps a long frame from overshooting, and the last half unit is
            // taken in one step so that the motion ends.
            float k = std::min(1.0f, dt * 8.0f);
            Vector2 step = glm::length(off) < 0.5f ? off : off * k;
            MoveContent(step);
        }
    }
}

}  // namespace engine
