/*
 * Rasterises indexed triangles on the CPU, command by command, so later commands cover earlier
 * ones. For each pixel centre within both the triangle's bounds and the command's clip, three edge
 * functions decide coverage and then serve as weights for the texture coordinates. The sampled
 * texel times the vertex colour is blended into the target. The target's version rises once, after
 * the whole list.
 */
#include "engine/ui/soft_renderer.h"

#include <cmath>

namespace engine {

namespace {

// Twice the signed area of triangle a, b, p. The sign tells the side of the edge: (0,0), (4,0),
// (0,4) give +16, and swapping two points gives -16.
float Edge(Vector2 a, Vector2 b, Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Ties on an edge belong to one of the two triangles sharing it.
bool Owns(Vector2 a, Vector2 b) {
    // Two triangles of equal winding run along their shared edge in opposite directions, so
    // exactly one passes this test. Without it, translucent quads would show a doubled or missing
    // diagonal.
    float dx = b.x - a.x, dy = b.y - a.y;
    return dy > 0 || (dy == 0 && dx < 0);
}

Color Sample(const UIImage* tex, Vector2 uv) {
    if (!tex || tex->width() == 0) return Color::White();
    // The clamp maps a coordinate of exactly 1 to the last texel instead of one past it.
    int x = std::clamp(static_cast<int>(std::floor(uv.x * tex->width())), 0, tex->width() - 1);
    int y = std::clamp(static_cast<int>(std::floor(uv.y * tex->height())), 0, tex->height() - 1);
    return tex->GetPixel(x, y);
}

void Triangle(UIImage& img, const UIDrawCommand& cmd, UIVertex v0, UIVertex v1, UIVertex v2) {
    float area = Edge(v0.pos, v1.pos, v2.pos);
    if (area == 0) return;
    // Brings both windings to a positive area, so inside always means three non-negative edge
    // values and neither facing is culled.
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    const Rect& c = cmd.clip;
    float minX = std::min({v0.pos.x, v1.pos.x, v2.pos.x}), maxX = std::max({v0.pos.x, v1.pos.x, v2.pos.x});
    float minY = std::min({v0.pos.y, v1.pos.y, v2.pos.y}), maxY = std::max({v0.pos.y, v1.pos.y, v2.pos.y});
    int x0 = std::max(0, static_cast<int>(std::floor(std::max(minX, c.x)))),
        x1 = std::min(img.width() - 1, static_cast<int>(std::ceil(std::min(maxX, c.xMax()))));
    int y0 = std::max(0, static_cast<int>(std::floor(std::max(minY, c.y)))),
        y1 = std::min(img.height() - 1, static_cast<int>(std::ceil(std::min(maxY, c.yMax()))));
    const bool o0 = Owns(v1.pos, v2.pos), o1 = Owns(v2.pos, v0.pos), o2 = Owns(v0.pos, v1.pos);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            Vector2 p{x + 0.5f, y + 0.5f};
            // Excludes the right and top borders of the clip, so a pixel centre on the border of
            // two adjoining clips is not drawn by both.
            if (!c.Contains(p) || p.x >= c.xMax() || p.y >= c.yMax()) continue;
            float w0 = Edge(v1.pos, v2.pos, p), w1 = Edge(v2.pos, v0.pos, p), w2 = Edge(v0.pos, v1.pos, p);
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            if ((w0 == 0 && !o0) || (w1 == 0 && !o1) || (w2 == 0 && !o2)) continue;
            // The three edge values add up to the area, so after division the weights sum to 1.
            w0 /= area;
            w1 /= area;
            w2 /= area;
            Vector2 uv = v0.uv * w0 + v1.uv * w1 + v2.uv * w2;
            // The colour comes from the first vertex alone and is not interpolated; only uv varies
            // across the triangle.
            Color col = Sample(cmd.texture, uv) * v0.color;
            img.BlendPixel(x, y, col);
        }
}

}  // namespace

void RenderDrawListSoftware(const UIDrawList& list, UIImage& target, const Color& clear) {
    // The clear colour applies only when the size changes. A target that already fits keeps its
    // picture, and the list is drawn on top.
    if (target.width() != list.width || target.height() != list.height) {
        target.Resize(list.width, list.height);
        for (int y = 0; y < list.height; ++y)
            for (int x = 0; x < list.width; ++x) target.SetPixel(x, y, clear);
    }
    for (const UIDrawCommand& cmd : list.commands)
        for (std::uint32_t i = cmd.firstIndex; i + 2 < cmd.firstIndex + cmd.indexCount; i += 3) {
            Triangle(target, cmd, list.vertices[list.indices[i]], list.vertices[list.indices[i + 1]],
                     list.vertices[list.indices[i + 2]]);
        }
    target.Touch();
}

}  // namespace engine
