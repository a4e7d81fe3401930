/*
 * Resolves a direction level for each character once per paragraph, then answers per line which
 * stretches to draw from left to right. A line goes through a visual-to-logical map, whose
 * neighbours are merged into runs; the visual text is read off those runs. Without right-to-left
 * characters the map is skipped and the line is one run.
 */
#include "platform/sdl/BidiText.h"

#include "platform/Log.h"

#include <algorithm>
#include <numeric>

namespace nibbora {

BidiParagraph::BidiParagraph(std::u32string paragraph, bool rightToLeftBase)
    : text(std::move(paragraph)), types(text.size()), levels(text.size(), 0),
      direction(rightToLeftBase ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR) {
    if (text.empty())
        return;
    static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
    const auto length = static_cast<FriBidiStrIndex>(text.size());
    fribidi_get_bidi_types(chars, length, types.data());
    std::vector<FriBidiBracketType> brackets(text.size());
    fribidi_get_bracket_types(chars, length, types.data(), brackets.data());
    // A result of 0 means failure; the whole paragraph then gets one level, that of its base
    // direction.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                            levels.data()) == 0) {
        Log::Error("Bidi ordering failed; the text is shown in logical order");
        std::fill(levels.begin(), levels.end(), rightToLeftBase ? 1 : 0);
    }
    hasRightToLeft =
        std::any_of(levels.begin(), levels.end(), [](FriBidiLevel l) { return FRIBIDI_LEVEL_IS_RTL(l); });
}

// The map spans the whole paragraph, but only the entries of the line are reordered: map[v] is the
// logical position shown at v.
std::vector<FriBidiStrIndex> BidiParagraph::VisualMap(size_t lineStart, size_t lineEnd) const {
    std::vector<FriBidiStrIndex> map(text.size());
    std::iota(map.begin(), map.end(), 0);
    if (lineEnd <= lineStart || !hasRightToLeft)
        return map;
    // Reordering rewrites the levels of trailing spaces, so it works on a copy. Marks are not moved
    // behind their bases: each run is shaped as a whole, in logical order.
    std::vector<FriBidiLevel> lineLevels = levels;
    if (fribidi_reorder_line(0, types.data(), static_cast<FriBidiStrIndex>(lineEnd - lineStart),
                             static_cast<FriBidiStrIndex>(lineStart), direction, lineLevels.data(), nullptr,
                             map.data()) == 0)
        std::iota(map.begin(), map.end(), 0);
    return map;
}

std::vector<BidiRun> BidiParagraph::VisualRuns(size_t lineStart, size_t lineEnd) const {
    std::vector<BidiRun> runs;
    lineEnd = std::min(lineEnd, text.size());
    if (lineEnd <= lineStart)
        return runs;
    if (!hasRightToLeft)
        return {{lineStart, lineEnd, false}};
    const std::vector<FriBidiStrIndex> map = VisualMap(lineStart, lineEnd);
    // Two Latin letters and three Arabic ones, left to right, map to 0 1 4 3 2. The first two grow
    // the run [0, 2) at its end; 4, 3, 2 grow a second run downwards to [2, 5).
    for (size_t v = lineStart; v < lineEnd; ++v) {
        const auto logical = static_cast<size_t>(map[v]);
        const bool rtl = IsRightToLeft(logical);
        if (!runs.empty() && runs.back().rightToLeft == rtl) {
            BidiRun& run = runs.back();
            if (!rtl && logical == run.end) {
                run.end = logical + 1;
                continue;
            }
            if (rtl && logical + 1 == run.start) {
                run.start = logical;
                continue;
            }
        }
        runs.push_back({logical, logical + 1, rtl});
    }
    return runs;
}

std::u32string BidiParagraph::VisualText(size_t lineStart, size_t lineEnd) const {
    lineEnd = std::min(lineEnd, text.size());
    std::u32string visual;
    for (const BidiRun& run : VisualRuns(lineStart, lineEnd)) {
        if (run.rightToLeft) {
            // Counting from one past the character keeps the unsigned index from wrapping at 0.
            for (size_t i = run.end; i > run.start; --i)
                visual.push_back(text[i - 1]);
        } else {
            visual.append(text, run.start, run.end - run.start);
        }
    }
    return visual;
}

} // namespace nibbora
