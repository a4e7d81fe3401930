#pragma once
// Bidirectional ordering through fribidi. Arabic reads right to left, while digits and Latin words
// inside it read left to right; a label is shaped run by run in logical order and the runs are
// placed in the visual order computed here, line by line (after wrapping, as the algorithm asks).

#include <fribidi.h>

#include <string>
#include <vector>

namespace nibbora {

/// A run of one direction: logical positions [start, end) of the paragraph.
struct BidiRun {
    size_t start = 0;
    size_t end = 0;
    bool rightToLeft = false;

    bool operator==(const BidiRun&) const = default;
};

/// One paragraph (text without line feeds) with its resolved embedding levels.
class BidiParagraph {
public:
    /// rightToLeftBase: the paragraph direction of the language (Arabic), else left to right.
    BidiParagraph(std::u32string text, bool rightToLeftBase);

    /// The runs of the line [lineStart, lineEnd) in visual order, leftmost first. Each run is
    /// contiguous in logical order; a right-to-left run is shaped right to left.
    std::vector<BidiRun> VisualRuns(size_t lineStart, size_t lineEnd) const;
    /// The characters of the line in visual order, leftmost first (marks stay before their base
    /// in right-to-left runs: this is for checks, not for display).
    std::u32string VisualText(size_t lineStart, size_t lineEnd) const;
    /// Whether the character at a logical position belongs to a right-to-left run.
    bool IsRightToLeft(size_t index) const {
        return index < levels.size() && FRIBIDI_LEVEL_IS_RTL(levels[index]);
    }
    /// Whether any character is right to left (false: the visual order is the logical order).
    bool HasRightToLeft() const { return hasRightToLeft; }
    const std::u32string& Text() const { return text; }

private:
    std::vector<FriBidiStrIndex> VisualMap(size_t lineStart, size_t lineEnd) const;

    std::u32string text;
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiLevel> levels;
    FriBidiParType direction = FRIBIDI_PAR_LTR;
    bool hasRightToLeft = false;
};

} // namespace nibbora
