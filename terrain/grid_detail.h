// Levels of detail of a square grid mesh of n x n vertices, row-major: the triangles over every
// stride-th vertex inside, and along the grid's four edges over every vertex (the edge cells are
// fans round their centre vertex), so that grids drawn at any two strides meet without a crack.
#pragma once

#include <cstdint>
#include <vector>

namespace grid_detail {

// The triangle list at `stride` (1, or a power of two dividing n - 1; anything else gives 1),
// wound as the full grid's quads: (r, c), (r + 1, c), (r, c + 1) and (r, c + 1), (r + 1, c), (r + 1, c + 1).
std::vector<std::uint32_t> Triangles(int n, int stride);

// The largest height difference between the samples of a row-major n x n grid of heights and its
// surface drawn at `stride`: each sample against the two triangles of its cell (on the grid's rim,
// drawn closer than that, this bounds the difference from above).
float MaxError(const std::vector<float>& heights, int n, int stride);

}  // namespace grid_detail
