/*
 * Builds the index list that draws a square height grid more coarsely, and measures how far the
 * coarse surface strays from the samples. Both split a cell along the same diagonal, so the
 * measured error belongs to the triangles drawn inside the grid. Nothing is kept between calls.
 */
#include "terrain/grid_detail.h"

#include <algorithm>
#include <cmath>

namespace grid_detail {

std::vector<std::uint32_t> Triangles(int n, int stride) {
    if (stride < 1 || (stride & (stride - 1)) != 0 || n < 2 || (n - 1) % stride != 0) stride = 1;
    const auto at = [n](int r, int c) { return std::uint32_t(r * n + c); };
    std::vector<std::uint32_t> out;
    const int last = n - 1;
    for (int r = 0; r < last; r += stride)
        for (int c = 0; c < last; c += stride) {
            // For n = 17 and stride 4 the 16 cells are 4 inner ones of 2 triangles, 8 side cells
            // of 7 and 4 corner cells of 10: 104 triangles instead of 512.
            const int r1 = r + stride, c1 = c + stride;
            const bool west = c == 0, east = c1 == last, south = r == 0, north = r1 == last;
            if (stride == 1 || !(west || east || south || north)) {
                const std::uint32_t a = at(r, c), b = at(r, c1), cc = at(r1, c), d = at(r1, c1);
                out.insert(out.end(), {a, cc, b, b, cc, d});
                continue;
            }
            // The cell's rim in the quads' turning sense, every vertex on a grid edge, then a fan.
            std::vector<std::uint32_t> rim;
            // Each side adds its starting corner and leaves its end corner to the next side, so no
            // vertex enters the rim twice.
            for (int t = 0; t < stride; ++t)
                if (west || t == 0) rim.push_back(at(r + t, c));
            for (int t = 0; t < stride; ++t)
                if (north || t == 0) rim.push_back(at(r1, c + t));
            for (int t = 0; t < stride; ++t)
                if (east || t == 0) rim.push_back(at(r1 - t, c1));
            for (int t = 0; t < stride; ++t)
                if (south || t == 0) rim.push_back(at(r, c1 - t));
            const std::uint32_t m = at(r + stride / 2, c + stride / 2);
            for (std::size_t j = 0; j < rim.size(); ++j) out.insert(out.end(), {m, rim[j], rim[(j + 1) % rim.size()]});
        }
    return out;
}

float MaxError(const std::vector<float>& heights, int n, int stride) {
    if (stride <= 1 || n < 2 || (n - 1) % stride != 0 || heights.size() < std::size_t(n) * std::size_t(n)) return 0.0f;
    const auto h = [&](int r, int c) { return heights[std::size_t(r * n + c)]; };
    float worst = 0.0f;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            // The last row and column start no cell of their own and are measured in the one
            // before: with n = 17 and stride 4, row 16 gives r0 = 12 and v = 1.
            const int r0 = std::min(r / stride * stride, n - 1 - stride), c0 = std::min(c / stride * stride, n - 1 - stride);
            const float u = float(c - c0) / float(stride), v = float(r - r0) / float(stride);  // along the row, the column
            const float a = h(r0, c0), b = h(r0, c0 + stride), cc = h(r0 + stride, c0), d = h(r0 + stride, c0 + stride);
            // the cell's triangles (a, cc, b) and (b, cc, d)
            const float drawn = u + v <= 1.0f ? a + (b - a) * u + (cc - a) * v : d + (cc - d) * (1.0f - u) + (b - d) * (1.0f - v);
            worst = std::max(worst, std::fabs(h(r, c) - drawn));
        }
    return worst;
}

}  // namespace grid_detail
