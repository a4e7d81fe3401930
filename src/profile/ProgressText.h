#pragma once
// The "GPv3" text of the progress record, and the ordered dictionary it carries.
//
//   GPv3?101!3?102!2?9981!1200?9982!1 ... ?9991!1
//
// After the header come "?key!value" entries: first the records in the order their keys were
// first entered, then eight special entries (gold, the four item counts and three reward
// counters) that belong to the profile and the plain store, not to the record. Parsing is
// pure: it says what the text holds and applies nothing, so a caller can refuse a bad text
// before anything of the player's has changed.

#include "definitions/DataMaster.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nibbora {

// An integer dictionary that keeps the order in which its keys were first entered; entries are
// only ever replaced in place or cleared all at once.
class StageRecords {
public:
    using Entry = std::pair<int32_t, int32_t>;

    /// Replaces the value of an existing key, else appends the key at the end.
    void Set(int32_t key, int32_t value);
    /// The value under key, or nullopt when the key was never entered.
    std::optional<int32_t> Find(int32_t key) const;
    const std::vector<Entry>& Entries() const { return entries; }
    size_t Size() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }
    void Clear();

    bool operator==(const StageRecords& other) const { return entries == other.entries; }

private:
    std::vector<Entry> entries;
    std::unordered_map<int32_t, size_t> indexByKey;
};

// The values of the special entries, as written.
struct ProgressSpecials {
    int32_t gold = 0;
    std::array<int32_t, CountOf<ItemType>()> itemCounts{}; ///< indexed by ItemType
    int32_t dailyRewardNum = 0;
    int32_t starReward = 0;
    int32_t starRewardNum = 0;
};

// What one text holds. A special entry the text lacks stays nullopt; a repeated one keeps its
// last value, as a repeated record key does.
struct ParsedProgress {
    StageRecords records;
    std::optional<int32_t> gold;
    std::array<std::optional<int32_t>, CountOf<ItemType>()> itemCounts;
    std::optional<int32_t> dailyRewardNum;
    std::optional<int32_t> starReward;
    std::optional<int32_t> starRewardNum;

    bool HasSpecials() const;
    /// Whether every one of the eight special entries is there, as Format always writes them.
    bool HasAllSpecials() const;
};

namespace ProgressText {

inline constexpr std::string_view header = "GPv3";
/// Logged, followed by the text, when a text is refused.
inline constexpr std::string_view parseFailedMessage = "Failed to parse game progress from: ";

// Entry keys of the special entries; 9986 to 9988 are ordinary records.
inline constexpr int32_t goldEntryKey = 9981;
inline constexpr std::array<int32_t, CountOf<ItemType>()> itemEntryKeys = {9982, 9983, 9984, 9985};
inline constexpr int32_t dailyRewardNumEntryKey = 9989;
inline constexpr int32_t starRewardEntryKey = 9990;
inline constexpr int32_t starRewardNumEntryKey = 9991;

/// The header, the records in their order, then the eight special entries.
std::string Format(const StageRecords& records, const ProgressSpecials& specials);

/// Reads a text. Empty pieces and pieces without '!' are skipped; parts after the second '!'
/// are ignored. A text whose first piece does not begin with the header, or with a key or value
/// that is not a 32-bit decimal integer, is refused: parseFailedMessage and the text are logged
/// (with the reason) and nullopt is returned.
std::optional<ParsedProgress> Parse(std::string_view text);

/// The byte form: one byte per character, no length, no terminator.
std::vector<uint8_t> ToBytes(std::string_view text);
std::string FromBytes(const uint8_t* bytes, size_t size);

} // namespace ProgressText

} // namespace nibbora
