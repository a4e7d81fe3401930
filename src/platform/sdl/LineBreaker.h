#pragma once
// Where a label may wrap, and the wrapping itself. Latin, Cyrillic, Vietnamese, Arabic and Korean
// break at spaces; Chinese and Japanese between any two characters except before closing and
// after opening punctuation; Thai at the word ends libthai finds. A word wider than the line is
// broken between characters (never before a combining mark) rather than overflowing.

#include <functional>
#include <string>
#include <vector>

namespace nibbora {

/// A wrapped line: logical positions [start, end) of its paragraph, trailing spaces left out.
struct TextLine {
    size_t start = 0;
    size_t end = 0;

    bool operator==(const TextLine&) const = default;
};

/// Positions i (0 < i < text.size()) where a line may start with text[i], ascending.
std::vector<size_t> BreakOpportunities(const std::u32string& text);

/// Splits one paragraph into lines no wider than maxWidth where the opportunities allow.
/// width(start, end) measures the characters [start, end) as one line. maxWidth <= 0: one line.
std::vector<TextLine> WrapParagraph(const std::u32string& text, int maxWidth,
                                    const std::function<int(size_t, size_t)>& width);

/// Whether c is a combining mark (it belongs to the character before it).
bool IsCombiningMark(char32_t c);
/// Whether c is a space a line may break after (and which is dropped at a line end).
bool IsBreakingSpace(char32_t c);

} // namespace nibbora
