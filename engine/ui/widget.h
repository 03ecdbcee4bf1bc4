// The drawn parts of the UI toolkit: components on game objects under a UIRoot.
//  UIWidget   base: pivot, width, height, colour and alpha, depth, anchors; the component's enabled
//             flag shows or hides it. A widget's alpha also fades the widgets below it.
//  UIPanel    alpha over everything below it, its own depth (panels draw in depth order, then
//             their widgets in depth order, then in tree order), optional clipping rectangle.
//  UISprite   a sprite from an atlas: simple, nine-sliced, or filled (horizontal or vertical).
//  UITexture  a whole picture with a UV rectangle.
//  UILabel    text with a TrueType font, wrapping, overflow handling and inline markup.
//  UICollider the touch area of an object: without a size it takes the widget's rectangle.
// Positions are the game objects' local transforms, in UI units (see ui_root.h).
#pragma once

#include <array>
#include <memory>
#include <string>

#include <glm/mat4x4.hpp>

#include "engine/scene/scene.h"
#include "engine/ui/atlas.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_types.h"

namespace engine {

class UIRoot;

// Geometry in a widget's local units, collected by the root for the draw list.
class UIGeometry {
public:
    struct Quad {
        std::array<Vector2, 4> p;   // top-left, top-right, bottom-right, bottom-left
        std::array<Vector2, 4> uv;
        Color color;
        const UIImage* texture;
    };
    void AddRect(const Rect& r, const Rect& uv, const Color& c, const UIImage* tex);
    std::vector<Quad> quads;
};

class UIWidget : public Component {
public:
    // One side of the widget attached to another widget's side (or the screen's) with an offset.
    struct Anchor {
        Ref<GameObject> target;   // null with `screen`: the screen rectangle
        bool screen = false;
        float relative = 0;       // 0 = the target's left/bottom side, 1 = its right/top side
        float absolute = 0;       // offset in UI units
        bool active() const { return screen || static_cast<bool>(target); }
    };

    Pivot pivot() const { return pivot_; }
    void setPivot(Pivot p) { pivot_ = p; }
    float width() const { return width_; }
    float height() const { return height_; }
    virtual void setWidth(float w) { width_ = std::max(0.0f, w); }
    virtual void setHeight(float h) { height_ = std::max(0.0f, h); }
    void setSize(float w, float h) {
        setWidth(w);
        setHeight(h);
    }
    Vector2 localSize() const { return {width_, height_}; }
    const Color& color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    float alpha() const { return color_.a; }
    void setAlpha(float a) { color_.a = a; }
    int depth() const { return depth_; }
    void setDepth(int d) { depth_ = d; }

    Anchor leftAnchor, rightAnchor, bottomAnchor, topAnchor;
    // Anchors all four sides to the target's sides with these offsets (null target: the screen).
    void SetAnchor(GameObject* target, float left, float bottom, float right, float top);

    // The rectangle in local units, from the pivot.
    Rect localRect() const;
    // Corners in root units: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> worldCorners() const;

    // Fills the widget's geometry in local units; `tint` already holds the inherited alpha.
    virtual void Fill(UIGeometry& geometry, const Color& tint) = 0;

protected:
    Pivot pivot_ = Pivot::Center;
    float width_ = 100, height_ = 100;
    Color color_;
    int depth_ = 0;
};

class UIPanel : public Component {
public:
    enum class Clipping { None, Clip };

    float alpha = 1.0f;
    int depth = 0;
    Clipping clipping = Clipping::None;
    // Clip rectangle in the panel's local units: centre and size.
    Vector2 clipCenter{0, 0};
    Vector2 clipSize{0, 0};
    // Moves the clip region with scrolled content (the scroll view does this).
    Vector2 clipOffset{0, 0};

    // The clip rectangle in the panel's local units.
    Rect clipRect() const {
        return {clipCenter.x + clipOffset.x - clipSize.x / 2, clipCenter.y + clipOffset.y - clipSize.y / 2,
                clipSize.x, clipSize.y};
    }
};

class UICollider : public Component {
public:
    Vector2 center{0, 0};
    Vector2 size{0, 0};   // zero: the rectangle of the widget on this object
    // The area in local units (empty when there is neither a size nor a widget).
    Rect localArea() const;
};

class UISprite : public UIWidget {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillDirection { Horizontal, Vertical };

    UIAtlas* atlas = nullptr;          // null: the default atlas
    std::string spriteName;
    Type type = Type::Simple;
    FillDirection fillDirection = FillDirection::Horizontal;
    float fillAmount = 1.0f;           // 0..1
    bool invert = false;               // fill from the right / top
    bool fillCenter = true;            // sliced: draw the middle cell

    const SpriteData* sprite() const;
    // Size of the sprite's picture, in pixels = units.
    void MakePixelPerfect();
    void Fill(UIGeometry& geometry, const Color& tint) override;
};

class UITexture : public UIWidget {
public:
    const UIImage* mainTexture = nullptr;   // not owned
    std::shared_ptr<UIImage> ownedTexture;  // set instead to keep the picture alive with the widget
    Rect uvRect{0, 0, 1, 1};                // 0..1, y up from the bottom of the picture

    const UIImage* texture() const { return ownedTexture ? ownedTexture.get() : mainTexture; }
    void Fill(UIGeometry& geometry, const Color& tint) override;
};

class UILabel : public UIWidget {
public:
    enum class Overflow {
        ShrinkContent,  // the font shrinks until the text fits the rectangle
        ClampContent,   // lines that do not fit the height are dropped
        ResizeFreely,   // no wrapping; the rectangle takes the text's size
        ResizeHeight,   // wrapped to the width; the height takes the text's height
    };

    const std::string& text() const { return text_; }
    void setText(std::string t);
    UIFont* font() const { return font_ ? font_ : UIFont::Default(); }
    void setFont(UIFont* f);
    int fontSize() const { return fontSize_; }
    void setFontSize(int s);
    Overflow overflow() const { return overflow_; }
    void setOverflow(Overflow o);
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment a);
    bool supportEncoding() const { return markup_; }
    // Off: brackets are always literal (markup is not read at all).
    void setSupportEncoding(bool on);
    float spacingY() const { return spacingY_; }
    void setSpacingY(float s);
    void setWidth(float w) override;
    void setHeight(float h) override;

    // The text as it will be drawn (wrapped, clamped or shrunk); runs the layout when needed.
    const TextLayout& layout();
    // The font size in use after ShrinkContent.
    int finalFontSize();
    // The text with the line breaks that the label's width would make.
    std::string Wrap(const std::string& text);
    void Fill(UIGeometry& geometry, const Color& tint) override;

private:
    void Dirty() { dirty_ = true; }
    std::string text_;
    UIFont* font_ = nullptr;
    int fontSize_ = 20;
    int finalSize_ = 20;
    Overflow overflow_ = Overflow::ShrinkContent;
    TextAlignment alignment_ = TextAlignment::Left;
    bool markup_ = true;
    float spacingY_ = 0;
    bool dirty_ = true;
    bool resizing_ = false;
    TextLayout layout_;
};

}  // namespace engine
