/*
 * Turns a label's text back into an int, all or nothing: "12" gives 12, while "12/30", " 12" and
 * "+5" give none.
 */
#include "presentation/HudOps.h"

#include <charconv>

namespace nibbora::hud {

std::optional<int> NumberOf(const TextLabel* label) {
    if (label == nullptr || label->text.empty()) {
        return std::nullopt;
    }
    int value = 0;
    const char* first = label->text.data();
    const char* last = first + label->text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars stops quietly at the first non-digit, so `end != last` is what rejects "12/30"; a
    // value too big for int sets `error`.
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return value;
}

} // namespace nibbora::hud
