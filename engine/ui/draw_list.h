// What the UI root hands to a renderer each frame: textured, coloured triangles in screen pixels
// (origin top-left, y down), in back-to-front order, batched by texture and clip rectangle.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/image.h"

namespace engine {

struct UIVertex {
    Vector2 pos;   // pixels
    Vector2 uv;    // 0..1, v down
    Color color;   // straight (not premultiplied) alpha
};

struct UIDrawCommand {
    const UIImage* texture = nullptr;
    Rect clip;                       // pixels; drawn only inside
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct UIDrawList {
    int width = 0, height = 0;       // target size in pixels
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UIDrawCommand> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    // A quad from four corners (top-left, top-right, bottom-right, bottom-left) with their UVs.
    void AddQuad(const UIImage* texture, const Rect& clip, const Vector2 p[4], const Vector2 uv[4], const Color& c) {
        if (commands.empty() || commands.back().texture != texture || !(commands.back().clip == clip))
            commands.push_back({texture, clip, static_cast<std::uint32_t>(indices.size()), 0});
        auto base = static_cast<std::uint32_t>(vertices.size());
        for (int i = 0; i < 4; ++i) vertices.push_back({p[i], uv[i], c});
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
        commands.back().indexCount += 6;
    }
};

}  // namespace engine
