#pragma once
// Thai word boundaries through libthai's dictionary: Thai writes no spaces between words, so a
// wrapped Thai label may only break where libthai says a word ends.

#include <string>
#include <vector>

namespace nibbora {

/// Positions i (0 < i < text.size()) where a line may break before text[i] inside or at the edge
/// of Thai text, in ascending order. Text without Thai gives none. Without libthai's dictionary
/// (logged once) it gives none, and wrapping falls back to breaking between characters.
std::vector<size_t> ThaiWordBreaks(const std::u32string& text);

/// Whether c is a Thai letter, vowel, tone mark or digit (U+0E00..U+0E7F).
inline bool IsThai(char32_t c) {
    return c >= 0x0E00 && c <= 0x0E7F;
}

} // namespace nibbora
