// Containers that place their children.
//  UIGrid       fixed cells, row by row (or column by column), `maxPerLine` per row.
//  UITable      columns sized by their widest child, rows by their tallest, with padding.
//  UIScrollView the content under a clipping panel, dragged by the pointer, carried on by momentum
//               after release and sprung back inside the panel; scroll wheel too. Real time.
#pragma once

#include "engine/scene/scene.h"
#include "engine/ui/event_delegate.h"
#include "engine/ui/widget.h"

namespace engine {

class UIGrid : public Component {
public:
    enum class Arrangement { Horizontal, Vertical };
    Arrangement arrangement = Arrangement::Horizontal;
    float cellWidth = 200, cellHeight = 200;
    int maxPerLine = 0;          // 0: one line
    bool hideInactive = true;    // inactive children take no cell
    bool sorted = false;         // by object name
    void Reposition();
    void Start() override { Reposition(); }
};

class UITable : public Component {
public:
    int columns = 0;             // 0: one row
    Vector2 padding{0, 0};
    bool hideInactive = true;
    void Reposition();
    void Start() override { Reposition(); }
};

class UIScrollView : public Component {
public:
    enum class Movement { Horizontal, Vertical, Unrestricted };
    Movement movement = Movement::Vertical;
    Ref<GameObject> content;      // null: the first child
    bool dragMomentum = true;
    float dampen = 6.0f;          // momentum falls by e^-dampen per second
    bool restrictWithinPanel = true;
    float scrollWheelFactor = 40.0f;  // units per wheel step
    EventDelegateList onDragFinished;

    void Press(bool down);
    void Drag(Vector2 delta);
    void Scroll(float delta);
    // Moves the content by a UI delta (in the panel's units) along the allowed axes.
    void MoveContent(Vector2 delta);
    // The content's extent and the clip region, in the panel's units.
    Rect contentBounds() const;
    Rect viewRect() const;
    // Offset that brings the content back inside the view (zero when it is inside).
    Vector2 RestrictOffset() const;
    bool isDragging() const { return pressed_; }
    Vector2 velocity() const { return velocity_; }

    void Update() override;

private:
    GameObject* Content() const;
    Vector2 Allowed(Vector2 d) const;
    bool pressed_ = false;
    Vector2 velocity_{0, 0};
    Vector2 pendingDrag_{0, 0};
    double lastDragTime_ = 0;
};

}  // namespace engine
