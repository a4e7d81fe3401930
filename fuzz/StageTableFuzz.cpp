// libFuzzer target for the stage table text: loading and the content check must never crash on
// any text, and a loaded table must always hold the built-in rank records and answer lookups.

#include "definitions/StageTable.h"

#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace nibbora;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    spdlog::set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    StageTable table;
    table.Load(text);
    for (int32_t step = 1; step <= 5; ++step) {
        if (table.FindStageInfo(98, step, 0) == nullptr || table.FindStageInfo(99, step, 0) == nullptr)
            std::abort();
    }
    // Every record the text gave is readable for every mission step.
    for (const auto& [key, info] : table.StageInfosThree()) {
        (void)info;
        (void)table.FindStageInfo(key / 100, key % 100, 2);
    }
    (void)table.FindStageInfo(1, 1, 0);
    (void)StageTable::CheckDBData(text);
    return 0;
}
