#include "platform/sdl/LineBreaker.h"

#include "platform/sdl/ThaiBreak.h"

#include <hb.h>

#include <algorithm>

namespace nibbora {

namespace {

// Ideographs, kana and their punctuation: Chinese and Japanese may wrap between any two.
bool IsIdeographic(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FFF) || // radicals
           (c >= 0x3000 && c <= 0x30FF) || // CJK punctuation, hiragana, katakana
           (c >= 0x3400 && c <= 0x4DBF) || // extension A
           (c >= 0x4E00 && c <= 0x9FFF) || // unified ideographs
           (c >= 0xF900 && c <= 0xFAFF) || // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFF60) || // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF); // supplementary ideographs
}

// Characters a line must not start with (closing marks, small kana, the long-vowel mark).
bool NoBreakBefore(char32_t c) {
    static constexpr std::u32string_view closing =
        U"、。，．・：；？！ー）」』】〕〉》〙〗｝］ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ…‥!?,.:;)]}%";
    return closing.find(c) != std::u32string_view::npos;
}

// Characters a line must not end with (opening brackets).
bool NoBreakAfter(char32_t c) {
    static constexpr std::u32string_view opening = U"（「『【〔〈《〘〖｛［([{";
    return opening.find(c) != std::u32string_view::npos;
}

} // namespace

bool IsCombiningMark(char32_t c) {
    const hb_unicode_general_category_t category =
        hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK || c == 0x200D ||
           (c >= 0xFE00 && c <= 0xFE0F);
}

bool IsBreakingSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0x200B;
}

std::vector<size_t> BreakOpportunities(const std::u32string& text) {
    std::vector<size_t> breaks;
    for (size_t i = 1; i < text.size(); ++i) {
        const char32_t before = text[i - 1];
        const char32_t after = text[i];
        if (IsBreakingSpace(after) || IsCombiningMark(after) || NoBreakBefore(after))
            continue;
        if (IsBreakingSpace(before)) {
            breaks.push_back(i);
            continue;
        }
        if ((IsIdeographic(before) || IsIdeographic(after)) && !NoBreakAfter(before))
            breaks.push_back(i);
    }
    const std::vector<size_t> thai = ThaiWordBreaks(text);
    for (size_t p : thai) {
        if (!IsCombiningMark(text[p]) && !IsBreakingSpace(text[p]) && !NoBreakBefore(text[p]))
            breaks.push_back(p);
    }
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
    return breaks;
}

namespace {

size_t TrimEnd(const std::u32string& text, size_t start, size_t end) {
    while (end > start && IsBreakingSpace(text[end - 1]))
        --end;
    return end;
}

// The longest run of whole characters from start that fits, at least one character with its marks.
size_t CharacterBreak(const std::u32string& text, size_t start, size_t limit, int maxWidth,
                      const std::function<int(size_t, size_t)>& width) {
    size_t best = start + 1;
    while (best < limit && IsCombiningMark(text[best]))
        ++best;
    for (size_t end = best + 1; end <= limit; ++end) {
        if (end < limit && IsCombiningMark(text[end]))
            continue;
        if (width(start, end) > maxWidth)
            break;
        best = end;
    }
    return best;
}

} // namespace

std::vector<TextLine> WrapParagraph(const std::u32string& text, int maxWidth,
                                    const std::function<int(size_t, size_t)>& width) {
    std::vector<TextLine> lines;
    size_t start = 0;
    while (start < text.size() && IsBreakingSpace(text[start]))
        ++start;
    if (maxWidth <= 0 || start >= text.size()) {
        lines.push_back({start, TrimEnd(text, start, text.size())});
        return lines;
    }
    // Candidate line ends: every opportunity, then the paragraph's end.
    std::vector<size_t> ends = BreakOpportunities(text);
    ends.push_back(text.size());
    while (start < text.size()) {
        auto first = std::upper_bound(ends.begin(), ends.end(), start);
        // Widths grow with the line, so the last fitting end is found by bisection.
        auto low = first;
        auto high = ends.end();
        while (low < high) {
            const auto mid = low + (high - low) / 2;
            if (width(start, TrimEnd(text, start, *mid)) <= maxWidth)
                low = mid + 1;
            else
                high = mid;
        }
        size_t end = 0;
        if (low == first)
            end = CharacterBreak(text, start, *first, maxWidth, width);
        else
            end = *(low - 1);
        lines.push_back({start, TrimEnd(text, start, end)});
        start = end;
        while (start < text.size() && IsBreakingSpace(text[start]))
            ++start;
    }
    return lines;
}

} // namespace nibbora
