// Draws a UI draw list into a CPU picture: the reference the GL path is checked against, and
// what headless tests read pixels from. Nearest-texel sampling, straight alpha "over" blending,
// pixel centres at +0.5, shared triangle edges filled once.
#pragma once

#include "engine/ui/draw_list.h"
#include "engine/ui/image.h"

namespace engine {

// Draws over `target` (sized to the list when its size differs).
void RenderDrawListSoftware(const UIDrawList& list, UIImage& target, const Color& clear = Color::Black());

}  // namespace engine
