/*
 * Formats a stage number into a stored key name; changing either pattern would orphan values
 * already saved.
 */
#include "profile/StoreKeys.h"

#include <fmt/format.h>

namespace nibbora::StoreKeys {

std::string StageStarKey(int32_t stageKey) {
    return fmt::format("Stage_{}_Star", stageKey);
}

std::string ReviewCheckKey(int32_t stageNum) {
    return fmt::format("ReviewCheck_{}", stageNum);
}

} // namespace nibbora::StoreKeys
