// libFuzzer target for the progress text a cloud load reads: parsing must never crash, and a
// text it accepts must come back the same when written and read again.

#include "profile/ProgressText.h"

#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace nibbora;

namespace {

bool HoldsSpecialKey(const StageRecords& records) {
    // "?09981!5" is an ordinary record by its text, but written back it reads as gold.
    for (const auto& [key, value] : records.Entries()) {
        (void)value;
        if (key == ProgressText::goldEntryKey || (key >= 9982 && key <= 9985) || (key >= 9989 && key <= 9991))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    spdlog::set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = ProgressText::FromBytes(data, size);
    const auto parsed = ProgressText::Parse(text);
    if (!parsed || HoldsSpecialKey(parsed->records))
        return 0;

    ProgressSpecials specials;
    specials.gold = parsed->gold.value_or(0);
    for (size_t i = 0; i < specials.itemCounts.size(); ++i)
        specials.itemCounts[i] = parsed->itemCounts[i].value_or(0);
    specials.dailyRewardNum = parsed->dailyRewardNum.value_or(0);
    specials.starReward = parsed->starReward.value_or(0);
    specials.starRewardNum = parsed->starRewardNum.value_or(0);

    const std::string written = ProgressText::Format(parsed->records, specials);
    const auto reread = ProgressText::Parse(written);
    if (!reread || !(reread->records == parsed->records) || reread->gold != specials.gold ||
        ProgressText::Format(reread->records, specials) != written)
        std::abort();
    return 0;
}
