/*
 * Packs rectangles first-fit onto shelves and records how far down each page is filled. Shelves
 * and pages only grow, so placements already handed out stay valid and the order of calls decides
 * the layout.
 */
#include "platform/sdl/AtlasPacker.h"

#include <algorithm>
#include <numeric>

namespace nibbora {

AtlasPacker::AtlasPacker(int32_t pageSize_, int32_t padding_)
    : pageSize(std::max(pageSize_, 1)), padding(std::max(padding_, 0)) {}

AtlasPlacement AtlasPacker::Add(int32_t width, int32_t height) {
    // With padding 1, a 30 x 20 picture takes 32 x 22. First on a page it lands at (1, 1); a 30 x
    // 10 one then fits beside it at (33, 1).
    const int32_t w = std::max(width, 0) + 2 * padding;
    const int32_t h = std::max(height, 0) + 2 * padding;
    if (w > pageSize || h > pageSize)
        return {};
    for (Shelf& shelf : shelves) {
        if (h <= shelf.height && shelf.x + w <= pageSize) {
            const AtlasPlacement placed{shelf.page, shelf.x + padding, shelf.y + padding};
            shelf.x += w;
            return placed;
        }
    }
    // Only the last page can receive a new shelf.
    if (pageCount == 0 || usedHeights.back() + h > pageSize) {
        ++pageCount;
        usedHeights.push_back(0);
    }
    const int32_t page = pageCount - 1;
    shelves.push_back({page, usedHeights.back(), h, w});
    usedHeights.back() += h;
    return {page, padding, shelves.back().y + padding};
}

std::vector<AtlasPlacement> AtlasPacker::PackAll(const std::vector<Size>& sizes) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Stable, so equal heights keep their input order and the layout is repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return sizes[a].height > sizes[b].height; });
    std::vector<AtlasPlacement> placements(sizes.size());
    for (size_t index : order)
        placements[index] = Add(sizes[index].width, sizes[index].height);
    return placements;
}

int32_t AtlasPacker::UsedHeight(int32_t page) const {
    if (page < 0 || page >= pageCount)
        return 0;
    return usedHeights[static_cast<size_t>(page)];
}

} // namespace nibbora
