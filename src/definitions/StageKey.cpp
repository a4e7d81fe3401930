#include "definitions/StageKey.h"

#include <fmt/format.h>

#include <charconv>
#include <string>

namespace nibbora {

int32_t GetStageKey(int32_t stageNum, int32_t stepNum) {
    // The key is defined by its text, so steps of 100 and more run into the next stage's keys;
    // a negative step has no readable text at all.
    if (stepNum < 0)
        return -1;
    const std::string text = fmt::format("{}{:02}", stageNum, stepNum);
    int32_t key = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
    if (error != std::errc() || end != text.data() + text.size())
        return -1;
    return key;
}

} // namespace nibbora
