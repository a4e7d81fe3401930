#pragma once
// Builds stage-table record texts for tests: 57 fields, all "0" except a move limit of 20, equal
// colour shares and the "0" letters, with chosen fields (numbered 1 to 57) replaced.

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <map>
#include <string>
#include <vector>

namespace nibbora::test {

inline std::string StageRecord(int stage, int step, const std::map<int, std::string>& fields = {}) {
    std::vector<std::string> f(57, "0");
    f[0] = std::to_string(stage);
    f[1] = std::to_string(step);
    f[2] = "M";
    f[3] = "20";
    for (int i = 4; i < 9; ++i)
        f[static_cast<size_t>(i)] = "200";
    for (const auto& [number, text] : fields)
        f.at(static_cast<size_t>(number - 1)) = text;
    return fmt::format("{}", fmt::join(f, "?"));
}

inline std::string StageTableText(const std::vector<std::string>& records) {
    return fmt::format("{}", fmt::join(records, "!"));
}

} // namespace nibbora::test
