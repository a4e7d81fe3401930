#include "platform/sdl/ThaiBreak.h"

#include "platform/Log.h"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <memory>

namespace nibbora {

namespace {

// One breaker for the whole run: loading the dictionary is the expensive part.
ThBrk* Breaker() {
    static const std::unique_ptr<ThBrk, void (*)(ThBrk*)> breaker(th_brk_new(nullptr), th_brk_delete);
    static bool reported = false;
    if (!breaker && !reported) {
        reported = true;
        Log::Warn(
            "Thai word breaking unavailable (libthai dictionary not found); Thai wraps between letters");
    }
    return breaker.get();
}

} // namespace

std::vector<size_t> ThaiWordBreaks(const std::u32string& text) {
    std::vector<size_t> breaks;
    if (std::none_of(text.begin(), text.end(), IsThai))
        return breaks;
    ThBrk* breaker = Breaker();
    if (!breaker)
        return breaks;
    // libthai takes a zero-terminated wide string; wchar_t holds a full code point on this platform.
    static_assert(sizeof(thwchar_t) == sizeof(char32_t));
    std::vector<thwchar_t> wide(text.begin(), text.end());
    wide.push_back(0);
    std::vector<int> positions(text.size() + 1);
    const int found = th_brk_wc_find_breaks(breaker, wide.data(), positions.data(), positions.size());
    for (int i = 0; i < found; ++i) {
        const size_t p = static_cast<size_t>(positions[static_cast<size_t>(i)]);
        if (p == 0 || p >= text.size())
            continue;
        // Only Thai boundaries count here; spaces and other scripts have their own rules.
        if (IsThai(text[p - 1]) || IsThai(text[p]))
            breaks.push_back(p);
    }
    return breaks;
}

} // namespace nibbora
