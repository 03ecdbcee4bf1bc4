/*
 * Turns widgets into textured quads: each Fill reads the widget's local rectangle, whose origin is
 * the pivot, and appends quads to the geometry it is given. Sprites use up to nine pieces,
 * textures one quad and labels one per glyph. A label caches its layout: setters mark it dirty and
 * layout() rebuilds it when next asked, which in some overflow modes also resizes the label.
 */
#include "engine/ui/widget.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/ui/ui_root.h"

namespace engine {

// Corners run clockwise from the top-left. uv.y goes with the top edge, because v grows downward
// while local y grows upward. Empty rectangles are dropped, so callers need not check for them.
void UIGeometry::AddRect(const Rect& r, const Rect& uv, const Color& c, const UIImage* tex) {
    if (r.width <= 0 || r.height <= 0) return;
    Quad q;
    q.p = {Vector2{r.x, r.yMax()}, Vector2{r.xMax(), r.yMax()}, Vector2{r.xMax(), r.y}, Vector2{r.x, r.y}};
    q.uv = {Vector2{uv.x, uv.y}, Vector2{uv.xMax(), uv.y}, Vector2{uv.xMax(), uv.yMax()}, Vector2{uv.x, uv.yMax()}};
    q.color = c;
    q.texture = tex;
    quads.push_back(q);
}

// --- UIWidget -----------------------------------------------------------------------------------

void UIWidget::SetAnchor(GameObject* target, float left, float bottom, float right, float top) {
    // Left and bottom attach to the target's own left and bottom, right and top to its right and
    // top, so offsets 10, 10, -10, -10 inset the widget by 10 all round. A null target means the
    // screen.
    Anchor* sides[4] = {&leftAnchor, &bottomAnchor, &rightAnchor, &topAnchor};
    float offsets[4] = {left, bottom, right, top};
    for (int i = 0; i < 4; ++i) {
        sides[i]->target = target ? Ref<GameObject>(target) : Ref<GameObject>();
        sides[i]->screen = target == nullptr;
        sides[i]->relative = i < 2 ? 0.0f : 1.0f;
        sides[i]->absolute = offsets[i];
    }
}

// A 100 by 40 widget gives {-50, -20, 100, 40} with a centre pivot and {0, -40, 100, 40} with a
// top-left one.
Rect UIWidget::localRect() const {
    Vector2 p = PivotOffset(pivot_);
    return {-p.x * width_, -p.y * height_, width_, height_};
}

std::array<Vector2, 4> UIWidget::worldCorners() const {
    glm::mat4 m = UIRoot::MatrixToRoot(transform());
    Rect r = localRect();
    auto at = [&](float x, float y) {
        glm::vec4 v = m * glm::vec4(x, y, 0, 1);
        return Vector2{v.x, v.y};
    };
    return {at(r.x, r.y), at(r.x, r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.y)};
}

// --- UICollider ---------------------------------------------------------------------------------

Rect UICollider::localArea() const {
    // A size set on both axes wins, placed around center. Otherwise the area follows the object's
    // widget, and with neither it is a zero rectangle.
    if (size.x > 0 && size.y > 0) return {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
    if (const auto* w = gameObject().GetComponent<UIWidget>()) return w->localRect();
    return {};
}

// --- UISprite -----------------------------------------------------------------------------------

const SpriteData* UISprite::sprite() const { return (atlas ? atlas : UIAtlas::Default())->GetSprite(spriteName); }

void UISprite::MakePixelPerfect() {
    if (const SpriteData* s = sprite()) setSize(s->pixels.width, s->pixels.height);
}

void UISprite::Fill(UIGeometry& g, const Color& tint) {
    const SpriteData* s = sprite();
    if (!s) return;
    UIAtlas* a = atlas ? atlas : UIAtlas::Default();
    const UIImage* tex = &a->image();
    const float iw = static_cast<float>(tex->width()), ih = static_cast<float>(tex->height());
    const Rect px = s->pixels;
    const Rect r = localRect();
    // UV rectangle of a part of the sprite given in sprite pixels from its top-left.
    auto uvOf = [&](float x, float y, float w, float h) { return Rect{(px.x + x) / iw, (px.y + y) / ih, w / iw, h / ih}; };

    if (type == Type::Sliced && s->hasBorder()) {
        float bl = s->borderLeft, br = s->borderRight, bb = s->borderBottom, bt = s->borderTop;
        // Borders shrink together when the widget is smaller than both of them.
        float sx = std::min(1.0f, r.width / std::max(1e-3f, bl + br)), sy = std::min(1.0f, r.height / std::max(1e-3f, bb + bt));
        // With borders of 20 and 20 in a widget 30 wide, sx is 0.75: each border is 15 wide and
        // the middle has no width. The 1e-3 floor avoids dividing by zero when an axis has no
        // borders.
        float xs[4] = {r.x, r.x + bl * sx, r.xMax() - br * sx, r.xMax()};
        float ys[4] = {r.yMax(), r.yMax() - bt * sy, r.y + bb * sy, r.y};  // top to bottom
        // The picture is cut at the unscaled borders, so a shrunk border still shows its whole
        // picture, only smaller.
        float us[4] = {0, bl, px.width - br, px.width};
        float vs[4] = {0, bt, px.height - bb, px.height};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                if (row == 1 && col == 1 && !fillCenter) continue;
                Rect cell{xs[col], ys[row + 1], xs[col + 1] - xs[col], ys[row] - ys[row + 1]};
                g.AddRect(cell, uvOf(us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]), tint, tex);
            }
        return;
    }
    if (type == Type::Filled) {
        // Rectangle and picture are cut by the same fraction, so the picture is uncovered, not
        // squeezed: 0.25 of a 100 wide bar shows its left 25 units, or its right 25 with invert.
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        Rect part = r;
        Rect uv = uvOf(0, 0, px.width, px.height);
        if (fillDirection == FillDirection::Horizontal) {
            part.width = r.width * f;
            float uw = uv.width * f;
            if (invert) {
                part.x = r.xMax() - part.width;
                // xMax() depends on the width, so x is moved before the width is cut.
                uv.x = uv.xMax() - uw;
            }
            uv.width = uw;
        } else {
            part.height = r.height * f;
            float vh = uv.height * f;
            if (invert) {
                part.y = r.yMax() - part.height;  // fills from the top
                uv.height = vh;
            } else {
                uv.y = uv.yMax() - vh;  // v runs down: the bottom of the picture
                uv.height = vh;
            }
        }
        g.AddRect(part, uv, tint, tex);
        return;
    }
    g.AddRect(r, uvOf(0, 0, px.width, px.height), tint, tex);
}

// --- UITexture ----------------------------------------------------------------------------------

void UITexture::Fill(UIGeometry& g, const Color& tint) {
    const UIImage* tex = texture();
    if (!tex) return;
    // uvRect is y-up; the picture's rows run down.
    Rect uv{uvRect.x, 1.0f - uvRect.yMax(), uvRect.width, uvRect.height};
    // For the upper half, uvRect {0, 0.5, 1, 0.5}, v starts at 1 - 1 = 0 and covers 0.5.
    g.AddRect(localRect(), uv, tint, tex);
}

// --- UILabel ------------------------------------------------------------------------------------

void UILabel::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    Dirty();
}
void UILabel::setFont(UIFont* f) {
    if (f != font_) Dirty();
    font_ = f;
}
void UILabel::setFontSize(int s) {
    // At least 1, so the ShrinkContent loop in layout() makes at least one pass.
    s = std::max(1, s);
    if (s != fontSize_) Dirty();
    fontSize_ = s;
}
void UILabel::setOverflow(Overflow o) {
    overflow_ = o;
    Dirty();
}
void UILabel::setAlignment(TextAlignment a) {
    alignment_ = a;
    Dirty();
}
void UILabel::setSupportEncoding(bool on) {
    markup_ = on;
    Dirty();
}
void UILabel::setSpacingY(float s) {
    spacingY_ = s;
    Dirty();
}
void UILabel::setWidth(float w) {
    // resizing_ is set while layout() fits the label to its text, so that such a resize does not
    // ask for another layout.
    if (!resizing_ && w != width_) Dirty();
    UIWidget::setWidth(w);
}
void UILabel::setHeight(float h) {
    if (!resizing_ && h != height_) Dirty();
    UIWidget::setHeight(h);
}

const TextLayout& UILabel::layout() {
    if (!dirty_) return layout_;
    dirty_ = false;
    TextStyle style;
    style.font = font();
    style.size = fontSize_;
    style.color = Color(-1, -1, -1, 1);  // marks uncoloured text; colours are applied when filling
    style.markup = markup_;
    style.spacingY = spacingY_;
    style.alignment = alignment_;
    switch (overflow_) {
        case Overflow::ResizeFreely:
            layout_ = LayoutText(text_, style);
            resizing_ = true;
            UIWidget::setWidth(std::ceil(layout_.size.x));
            UIWidget::setHeight(std::ceil(layout_.size.y));
            resizing_ = false;
            finalSize_ = fontSize_;
            break;
        case Overflow::ResizeHeight:
            style.maxWidth = width_;
            layout_ = LayoutText(text_, style);
            resizing_ = true;
            UIWidget::setHeight(std::ceil(layout_.size.y));
            resizing_ = false;
            finalSize_ = fontSize_;
            break;
        case Overflow::ClampContent:
            style.maxWidth = width_;
            style.maxHeight = height_;
            layout_ = LayoutText(text_, style);
            finalSize_ = fontSize_;
            break;
        case Overflow::ShrinkContent:
            style.maxWidth = width_;
            // Lays the text out at each size from fontSize_ down and stops at the first that fits
            // both ways, with 0.01 of slack for rounding. If none fits, the layout at size 1
            // stays.
            for (int size = fontSize_; size >= 1; --size) {
                style.size = size;
                layout_ = LayoutText(text_, style);
                finalSize_ = size;
                if (layout_.size.y <= height_ + 0.01f && layout_.size.x <= width_ + 0.01f) break;
            }
            break;
    }
    return layout_;
}

int UILabel::finalFontSize() {
    layout();
    return finalSize_;
}

std::string UILabel::Wrap(const std::string& text) {
    TextStyle style;
    style.font = font();
    // The size the label really draws at, which ShrinkContent may have lowered. Asked for before
    // width_ is read, because a pending layout can change the width.
    style.size = finalFontSize();
    style.markup = markup_;
    style.maxWidth = width_;
    return WrapText(text, style);
}

void UILabel::Fill(UIGeometry& g, const Color& tint) {
    // Must come before localRect(), because a pending layout may resize the label.
    const TextLayout& l = layout();
    const Rect r = localRect();
    const UIImage* tex = &UIFont::Atlas();
    // The block hangs from the top-left of the rectangle; ResizeFreely blocks are as wide as the text.
    for (const PlacedGlyph& pg : l.glyphs) {
        Rect q{r.x + pg.rect.x, r.yMax() + pg.rect.y, pg.rect.width, pg.rect.height};
        // Markup colours replace the label's; uncoloured text takes the label's colour.
        Color c = pg.color.r < 0 ? tint : Color(pg.color.r, pg.color.g, pg.color.b, tint.a);
        // Both kinds of colour take their alpha from tint, so marked-up text fades along with the
        // rest.
        g.AddRect(q, pg.uv, c, tex);
    }
}

}  // namespace engine
