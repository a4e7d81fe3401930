#pragma once
// Places rectangles on square atlas pages, shelf by shelf: each shelf is as tall as the picture
// that opened it, a picture takes the first shelf (of any page) with room for it, else opens a
// new shelf, and a new page starts when no shelf fits. Fed tallest first (PackAll), the small
// pictures fill the room beside the tall ones. Pure arithmetic, no pixels.

#include <cstdint>
#include <vector>

namespace nibbora {

struct AtlasPlacement {
    int32_t page = -1; // -1: the rectangle is larger than a page and was not placed
    int32_t x = 0;
    int32_t y = 0;
};

class AtlasPacker {
public:
    /// pageSize: side of a square page in pixels; padding: empty pixels kept around each
    /// picture so that linear filtering never samples a neighbour.
    explicit AtlasPacker(int32_t pageSize, int32_t padding = 1);

    /// Places a width × height rectangle. Taller pictures should come first for a tight pack
    /// (see PackAll). A rectangle larger than a page gets page -1.
    AtlasPlacement Add(int32_t width, int32_t height);

    /// Places every size, tallest first, and returns the placements in the input order.
    struct Size {
        int32_t width = 0;
        int32_t height = 0;
    };
    std::vector<AtlasPlacement> PackAll(const std::vector<Size>& sizes);

    int32_t PageCount() const { return pageCount; }
    int32_t PageSize() const { return pageSize; }
    /// Height of page `page` actually used (pages may be cut to this height).
    int32_t UsedHeight(int32_t page) const;

private:
    int32_t pageSize;
    int32_t padding;
    int32_t pageCount = 0;
    struct Shelf {
        int32_t page = 0;
        int32_t y = 0;      // top
        int32_t height = 0; // with padding
        int32_t x = 0;      // next free x
    };
    std::vector<Shelf> shelves;
    std::vector<int32_t> usedHeights; // per page: the bottom of its lowest shelf
};

} // namespace nibbora
