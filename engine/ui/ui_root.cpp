/*
 * Turns the component tree below a root into a sorted list of textured quads, and turns pointer,
 * wheel and key input into messages for the objects in it. Drawing and hit testing share one tree
 * walk, Collector, which resolves fades, clips and panel ranks, so both see the same panel order.
 * A press is remembered per pointer id, and later moves, releases and cancels go to the object
 * first pressed, wherever the pointer is by then. Selection, event position and control scheme are
 * static, so all roots share them.
 */
#include "engine/ui/ui_root.h"

#include <algorithm>
#include <climits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/input/input.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "engine/ui/widget.h"

namespace engine {

namespace {

glm::mat4 LocalMatrix(const Transform& t) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.localPosition());
    m *= glm::mat4_cast(t.localRotation());
    return glm::scale(m, t.localScale());
}

Vector2 Apply(const glm::mat4& m, Vector2 p) {
    glm::vec4 v = m * glm::vec4(p.x, p.y, 0, 1);
    return {v.x, v.y};
}

// Maps all four corners, because under rotation any of them can be the extreme one, and returns
// the upright box around them.
Rect Bounds(const glm::mat4& m, const Rect& r) {
    Vector2 c[4] = {Apply(m, {r.x, r.y}), Apply(m, {r.xMax(), r.y}), Apply(m, {r.xMax(), r.yMax()}),
                    Apply(m, {r.x, r.yMax()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// A panel as the walk resolved it: alpha and clip already include the enclosing panels, so a
// widget or collider looks only at its own panel.
struct PanelInfo {
    int depth = 0;
    int order = 0;
    float alpha = 1;
    bool clips = false;
    Rect clip;  // root units, when clips
    // Set at the end of Run and meaningless before that. Higher ranks are drawn later and hit
    // first.
    int rank = 0;
};

struct DrawEntry {
    UIWidget* widget;
    glm::mat4 m;
    Color tint;
    int panel;
    int order;
};

struct ColliderEntry {
    UICollider* collider;
    glm::mat4 m;
    int panel;
    int depth;
    int order;
};

// One walk of the tree: panels, drawable widgets and colliders in tree order.
struct Collector {
    std::vector<PanelInfo> panels;
    std::vector<DrawEntry> draws;
    std::vector<ColliderEntry> colliders;
    int order = 0;
    bool wantDraws = true, wantColliders = true;

    // An inactive object ends the walk here, together with its whole subtree. A disabled panel
    // opens no entry, so its contents join the enclosing panel.
    void Visit(GameObject& obj, const glm::mat4& parentM, int panel, float alpha) {
        if (!obj.activeSelf()) return;
        glm::mat4 m = parentM * LocalMatrix(obj.transform());
        if (auto* p = obj.GetComponent<UIPanel>(); p && p->enabled()) {
            PanelInfo info;
            info.depth = p->depth;
            info.order = order++;
            info.alpha = panels[panel].alpha * p->alpha;
            info.clips = panels[panel].clips;
            info.clip = panels[panel].clip;
            if (p->clipping == UIPanel::Clipping::Clip) {
                // Clips nest by intersection: an inner panel can narrow the outer clip but not
                // widen it. A rotated clip area grows to its upright bounds.
                Rect r = Bounds(m, p->clipRect());
                info.clip = info.clips ? Rect::Intersect(info.clip, r) : r;
                info.clips = true;
            }
            // Panels are passed on by index, because push_back may move the stored entries.
            panels.push_back(info);
            panel = static_cast<int>(panels.size()) - 1;
            alpha = info.alpha;
        }
        VisitContents(obj, m, panel, alpha);
    }

    // The object's widgets and collider, then its children.
    void VisitContents(GameObject& obj, const glm::mat4& m, int panel, float alpha) {
        int widgetDepth = 0;
        for (const auto& c : obj.components()) {
            auto* w = dynamic_cast<UIWidget*>(c.get());
            if (!w || !w->enabled()) continue;
            widgetDepth = std::max(widgetDepth, w->depth());
            // Fades build up down the tree: a panel at 0.5, a widget at 0.5 and a child widget at
            // 0.8 leave the child at 0.2.
            float a = alpha * w->alpha();
            if (wantDraws) {
                Color tint = w->color();
                tint.a = a;
                draws.push_back({w, m, tint, panel, order++});
            }
            alpha = a;  // a widget's alpha fades what is below it
        }
        if (wantColliders)
            if (auto* col = obj.GetComponent<UICollider>(); col && col->enabled())
                colliders.push_back({col, m, panel, widgetDepth, order++});
        // Children come after the object's own entries, so at equal panel and widget depth a child
        // is drawn over its parent.
        for (Transform* child : obj.transform().children()) Visit(child->gameObject(), m, panel, alpha);
    }

    // Enters through VisitContents, not Visit, so the root's own transform stays out of the
    // matrices. The base entry must exist first, since the walk reads panels[0].
    void Run(GameObject& root) {
        PanelInfo base;
        if (auto* p = root.GetComponent<UIPanel>(); p && p->enabled()) {
            base.depth = p->depth;
            base.alpha = p->alpha;
        }
        panels.push_back(base);
        // the root's own panel, if any, is the base entry
        VisitContents(root, glm::mat4(1.0f), 0, base.alpha);
        // Panel ranks: by depth, then tree order.
        std::vector<int> idx(panels.size());
        for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
        // Panels at depths 0, 5 and 2 get ranks 0, 2 and 1. Indices are sorted instead of the
        // panels, because the collected entries refer to panels by position.
        std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) {
            return panels[a].depth != panels[b].depth ? panels[a].depth < panels[b].depth : panels[a].order < panels[b].order;
        });
        for (std::size_t r = 0; r < idx.size(); ++r) panels[idx[r]].rank = static_cast<int>(r);
    }
};

}  // namespace

// Sizes stay at 1 or more, so pixelScale() is never zero and the conversions below can divide by
// it.
void UIRoot::setScreenSize(int w, int h) {
    screenW_ = std::max(1, w);
    screenH_ = std::max(1, h);
}

// Moves the origin to the centre, flips y and divides by the scale. In a 2048 by 1536 window the
// scale is 2, so pixel (1224, 668) becomes (100, 50).
Vector2 UIRoot::ScreenToUI(Vector2 px) const {
    float s = pixelScale();
    return {(px.x - screenW_ * 0.5f) / s, (screenH_ * 0.5f - px.y) / s};
}

Vector2 UIRoot::UIToScreen(Vector2 ui) const {
    float s = pixelScale();
    return {screenW_ * 0.5f + ui.x * s, screenH_ * 0.5f - ui.y * s};
}

// Parents are found bottom up but must be multiplied top down, hence the chain and the reverse
// loop. The root's own object yields the identity.
glm::mat4 UIRoot::MatrixToRoot(const Transform& t) {
    std::vector<const Transform*> chain;
    for (const Transform* p = &t; p; p = p->parent()) {
        if (RootOn(p->gameObject())) break;
        chain.push_back(p);
    }
    glm::mat4 m(1.0f);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) m *= LocalMatrix(**it);
    return m;
}

namespace {

// Every UIRoot alive: a scene has one or two.
std::vector<const UIRoot*>& LiveRoots() {
    static std::vector<const UIRoot*> roots;
    return roots;
}

}  // namespace

UIRoot::UIRoot() { LiveRoots().push_back(this); }

// A dead root must leave the list, because RootOn calls gameObject() on its entries.
UIRoot::~UIRoot() {
    auto& roots = LiveRoots();
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
}

UIRoot* UIRoot::RootOn(const GameObject& go) {
    for (const UIRoot* r : LiveRoots())
        if (&r->gameObject() == &go) return go.GetComponent<UIRoot>();
    return nullptr;
}

UIRoot* UIRoot::Find(const GameObject& obj) {
    for (const Transform* t = &obj.transform(); t; t = t->parent())
        if (UIRoot* r = RootOn(t->gameObject())) return r;
    return nullptr;
}

void UIRoot::UpdateAnchors() {
    const Vector2 sz = size();
    const Rect screen{-sz.x / 2, -sz.y / 2, sz.x, sz.y};
    for (UIWidget* w : gameObject().GetComponentsInChildren<UIWidget>()) {
        if (!w->enabled()) continue;
        // cur uses this same order, and the loop below relies on even indices being the horizontal
        // sides.
        const UIWidget::Anchor* sides[4] = {&w->leftAnchor, &w->bottomAnchor, &w->rightAnchor, &w->topAnchor};
        if (!sides[0]->active() && !sides[1]->active() && !sides[2]->active() && !sides[3]->active()) continue;
        Transform& t = w->transform();
        glm::mat4 parentM = t.parent() && !t.parent()->gameObject().GetComponent<UIRoot>()
                                ? MatrixToRoot(*t.parent())
                                : glm::mat4(1.0f);
        glm::mat4 inv = glm::inverse(parentM);
        // Current sides in the parent's space.
        Rect r = w->localRect();
        Vector2 p{t.localPosition().x, t.localPosition().y};
        // A side without an anchor keeps this value, so a widget anchored only on the left changes
        // its width instead of moving as a whole.
        float cur[4] = {p.x + r.x, p.y + r.y, p.x + r.xMax(), p.y + r.yMax()};
        for (int i = 0; i < 4; ++i) {
            const UIWidget::Anchor& a = *sides[i];
            if (!a.active()) continue;
            Rect target = screen;
            if (!a.screen) {
                GameObject* go = a.target.get();
                if (auto* tw = go->GetComponent<UIWidget>()) {
                    auto c = tw->worldCorners();
                    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
                    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
                    target = {x0, y0, x1 - x0, y1 - y0};
                } else {
                    Vector2 at = Apply(MatrixToRoot(go->transform()), {0, 0});
                    target = {at.x, at.y, 0, 0};
                }
            }
            bool horizontal = i % 2 == 0;
            // relative picks a spot along the target and absolute adds units. On a 1366 wide
            // screen, a right anchor with relative 1 and absolute -10 gives -683 + 1366 - 10 =
            // 673.
            float v = horizontal ? target.x + a.relative * target.width + a.absolute
                                 : target.y + a.relative * target.height + a.absolute;
            Vector2 local = Apply(inv, horizontal ? Vector2{v, 0} : Vector2{0, v});
            cur[i] = horizontal ? local.x : local.y;  // parents of anchored widgets do not rotate
        }
        float wNew = std::max(0.0f, cur[2] - cur[0]), hNew = std::max(0.0f, cur[3] - cur[1]);
        Vector2 pv = PivotOffset(w->pivot());
        w->setSize(wNew, hNew);
        // The position is where the pivot sits: sides at 100 and 300 with a centre pivot give 100
        // + 0.5 * 200 = 200.
        t.setLocalPosition({cur[0] + pv.x * wNew, cur[1] + pv.y * hNew, t.localPosition().z});
    }
}

void UIRoot::BuildDrawList(UIDrawList& out) {
    out.Clear();
    out.width = screenW_;
    out.height = screenH_;
    // Runs before the walk, because the collected matrices are built from the positions it sets.
    UpdateAnchors();
    Collector col;
    col.wantColliders = false;
    col.Run(gameObject());
    // Sorts back to front. Raycast compares panel rank, depth and order the other way round, so a
    // change to one order belongs in both.
    std::stable_sort(col.draws.begin(), col.draws.end(), [&](const DrawEntry& a, const DrawEntry& b) {
        int ra = col.panels[a.panel].rank, rb = col.panels[b.panel].rank;
        if (ra != rb) return ra < rb;
        if (a.widget->depth() != b.widget->depth()) return a.widget->depth() < b.widget->depth();
        return a.order < b.order;
    });
    const float s = pixelScale();
    const Rect full{0, 0, static_cast<float>(screenW_), static_cast<float>(screenH_)};
    UIGeometry geo;
    for (const DrawEntry& e : col.draws) {
        if (e.tint.a <= 0.0f) continue;
        const PanelInfo& p = col.panels[e.panel];
        Rect clip = full;
        if (p.clips) {
            // Since y flips, the clip's yMax becomes the top edge. At 1366 by 768, {-100, -50,
            // 200, 100} becomes {583, 334, 200, 100}.
            clip = Rect::Intersect(full, {screenW_ * 0.5f + p.clip.x * s, screenH_ * 0.5f - p.clip.yMax() * s,
                                          p.clip.width * s, p.clip.height * s});
            if (clip.empty()) continue;
        }
        geo.quads.clear();
        e.widget->Fill(geo, e.tint);
        for (const auto& q : geo.quads) {
            Vector2 pts[4];
            for (int i = 0; i < 4; ++i) pts[i] = UIToScreen(Apply(e.m, q.p[i]));
            out.AddQuad(q.texture, clip, pts, q.uv.data(), q.color);
        }
    }
}

// Tests positions as they stand, without running UpdateAnchors. Alpha plays no part, so a fully
// faded object still takes hits.
GameObject* UIRoot::Raycast(Vector2 px) {
    Vector2 p = ScreenToUI(px);
    Collector col;
    col.wantDraws = false;
    col.Run(gameObject());
    const ColliderEntry* best = nullptr;
    auto above = [&](const ColliderEntry& a, const ColliderEntry& b) {
        int ra = col.panels[a.panel].rank, rb = col.panels[b.panel].rank;
        if (ra != rb) return ra > rb;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.order > b.order;
    };
    for (const ColliderEntry& e : col.colliders) {
        const PanelInfo& panel = col.panels[e.panel];
        if (panel.clips && !panel.clip.Contains(p)) continue;
        // Taking the point into the collider's own space tests rotated and scaled colliders by
        // their real shape, not by their bounds.
        Vector2 local = Apply(glm::inverse(e.m), p);
        if (!e.collider->localArea().Contains(local)) continue;
        if (!best || above(e, *best)) best = &e;
    }
    return best ? &best->collider->gameObject() : nullptr;
}

GameObject* UIRoot::pressedObject(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : it->second.pressed.get();
}

void UIRoot::Send(GameObject* obj, const char* name, const MessageArg& arg) {
    if (obj) obj->SendMessage(name, arg);
}

void UIRoot::Hover(GameObject* obj) {
    if (hovered_.get() == obj) return;
    GameObject* old = hovered_.get();
    // Changed before the messages go out, so a handler that calls hoveredObject() gets the new
    // object.
    hovered_ = obj;
    Send(old, "OnHover", false);
    Send(obj, "OnHover", true);
}

void UIRoot::setSelectedObject(GameObject* obj) {
    GameObject* old = selected_.get();
    if (old == obj) return;
    selected_ = obj;
    if (old) old->SendMessage("OnSelect", false);
    if (obj) obj->SendMessage("OnSelect", true);
}

bool UIRoot::PointerDown(int id, Vector2 px, bool touch) {
    eventPos_ = ScreenToUI(px);
    GameObject* hit = Raycast(px);
    // A miss records no pointer, so later calls with this id can tell that the press was not the
    // UI's.
    if (!hit) return false;
    scheme_ = touch ? UIControlScheme::Touch : UIControlScheme::Mouse;
    Pointer& p = pointers_[id];
    p = Pointer{};
    p.pressed = hit;
    p.start = p.last = px;
    p.touch = touch;
    setSelectedObject(hit);
    Send(hit, "OnPress", true);
    if (auto* sv = hit->GetComponentInParent<UIScrollView>()) sv->Press(true);
    return true;
}

bool UIRoot::PointerMove(int id, Vector2 px, bool touch) {
    eventPos_ = ScreenToUI(px);
    auto it = pointers_.find(id);
    if (it == pointers_.end()) {
        if (touch) return false;
        GameObject* hit = Raycast(px);
        Hover(hit);
        return hit != nullptr;
    }
    Pointer& p = it->second;
    GameObject* pressed = p.pressed.get();
    Vector2 delta = (ScreenToUI(px) - ScreenToUI(p.last));
    p.last = px;
    if (!pressed) return true;
    // The threshold must be exceeded. With 4 pixels for the mouse, moving to 3 and then to 6 sends
    // nothing at first, then OnDragStart and one OnDrag worth all 6 pixels.
    if (!p.dragging && glm::length(px - p.start) > (p.touch ? touchDragThreshold : mouseDragThreshold)) {
        p.dragging = true;
        Send(pressed, "OnDragStart");
        delta = ScreenToUI(px) - ScreenToUI(p.start);  // the travel below the threshold counts too
    }
    if (p.dragging) {
        Send(pressed, "OnDrag", delta);
        if (auto* sv = pressed->GetComponentInParent<UIScrollView>()) sv->Drag(delta);
    }
    return true;
}

bool UIRoot::PointerUp(int id, Vector2 px, bool touch) {
    eventPos_ = ScreenToUI(px);
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return false;
    // Copied and erased before any message goes out, so a handler that starts or cancels a press
    // finds no old record.
    Pointer p = it->second;
    pointers_.erase(it);
    GameObject* pressed = p.pressed.get();
    if (!pressed) return true;
    // Looked up before the messages, so the result does not depend on what handlers move or hide.
    GameObject* hit = Raycast(px);
    Send(pressed, "OnPress", false);
    if (auto* sv = pressed->GetComponentInParent<UIScrollView>()) sv->Press(false);
    if (p.dragging) {
        Send(pressed, "OnDragEnd");
        if (hit && hit != pressed) Send(hit, "OnDrop", pressed);
    } else if (hit == pressed) {
        Send(pressed, "OnClick");
        double now = Time::realtimeAsDouble();
        // Clicks at 10.0 and 10.2 seconds make a double click. The reset then lets a third at 10.3
        // count as a first click again.
        if (lastClick_.get() == pressed && now - lastClickTime_ < kDoubleClickTime) {
            Send(pressed, "OnDoubleClick");
            lastClick_.reset();
        } else {
            lastClick_ = pressed;
            lastClickTime_ = now;
        }
    }
    // Hover stands still while the mouse button is held on the UI, so it catches up here.
    if (!touch) Hover(hit);
    return true;
}

bool UIRoot::PointerCancel(int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return false;
    Pointer p = it->second;
    pointers_.erase(it);
    eventPos_ = ScreenToUI(p.last);
    if (GameObject* pressed = p.pressed.get()) {
        Send(pressed, "OnPress", false);
        if (auto* sv = pressed->GetComponentInParent<UIScrollView>()) sv->Press(false);
    }
    return true;
}

// Takes the first entry afresh each round, because PointerCancel erases it and handlers may change
// the map.
void UIRoot::CancelAllPointers() {
    while (!pointers_.empty()) PointerCancel(pointers_.begin()->first);
}

bool UIRoot::Scroll(Vector2 px, float delta) {
    eventPos_ = ScreenToUI(px);
    GameObject* hit = Raycast(px);
    if (!hit) return false;
    Send(hit, "OnScroll", delta);
    if (auto* sv = hit->GetComponentInParent<UIScrollView>()) sv->Scroll(delta);
    return true;
}

bool UIRoot::KeyDown(UIKey key, bool shift) {
    // keys move the focus as a controller does: the control they select shows it
    if (key != UIKey::None) scheme_ = UIControlScheme::Controller;
    GameObject* target = selected_.get();
    // The selection is shared by all roots, so one that is inactive or belongs to another root
    // counts as none here.
    if (target && (!target->activeInHierarchy() || Find(*target) != this)) target = nullptr;
    if (!target) {
        if (key == UIKey::Escape || key == UIKey::None) return false;
        // Nothing selected yet: a navigation key selects the starting control.
        auto navs = gameObject().GetComponentsInChildren<UIKeyNavigation>();
        UIKeyNavigation* first = nullptr;
        for (UIKeyNavigation* n : navs) {
            if (!n->enabled()) continue;
            // The first enabled control wins unless a later one has startsSelected; among several
            // of those the first is kept.
            if (!first || (n->startsSelected && !first->startsSelected)) first = n;
        }
        if (!first) return false;
        // The key is used up by selecting and is not passed on as OnKey.
        setSelectedObject(&first->gameObject());
        return true;
    }
    target->SendMessage("OnKey", UIKeyEvent{key, shift});
    return true;
}

// Feeds the pressed input actions to KeyDown as keys without shift. Several pressed at once are
// all handled, in table order.
void UIRoot::Update() {
    if (!controllerNavigation) return;
    static const std::pair<const char*, UIKey> actions[] = {
        {"UIUp", UIKey::Up}, {"UIDown", UIKey::Down}, {"UILeft", UIKey::Left}, {"UIRight", UIKey::Right},
        {"UISubmit", UIKey::Return}};
    for (const auto& [name, key] : actions)
        if (Input::GetButtonDown(name)) {
            scheme_ = UIControlScheme::Controller;
            KeyDown(key);
        }
}

}  // namespace engine
