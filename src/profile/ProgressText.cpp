/*
 * Converts between progress values in memory and their text form. Format writes the records and
 * then the special values; Parse splits the text at '?' and each entry at '!', and SpecialSlot
 * decides whether a value goes to a special field or to StageRecords. A malformed number ends in
 * Refuse, which logs the text and discards what was read so far. Apart from the log, the functions
 * keep nothing between calls.
 */
#include "profile/ProgressText.h"

#include "platform/Log.h"

#include <fmt/format.h>

#include <charconv>

namespace nibbora {

// [SECTION] StageRecords

void StageRecords::Set(int32_t key, int32_t value) {
    // For a new key the stored index is entries.size(), the slot the append below fills; for a
    // known key the map stays unchanged. Setting 101 to 3, 102 to 2 and then 101 to 5 leaves 101!5
    // before 102!2.
    const auto [it, added] = indexByKey.try_emplace(key, entries.size());
    if (added)
        entries.emplace_back(key, value);
    else
        entries[it->second].second = value;
}

std::optional<int32_t> StageRecords::Find(int32_t key) const {
    const auto it = indexByKey.find(key);
    if (it == indexByKey.end())
        return std::nullopt;
    return entries[it->second].second;
}

void StageRecords::Clear() {
    // Both containers must be emptied together: an index left behind would point past the end of
    // entries.
    entries.clear();
    indexByKey.clear();
}

bool ParsedProgress::HasSpecials() const {
    // Tests presence, not value: a gold entry of 0 counts.
    if (gold || dailyRewardNum || starReward || starRewardNum)
        return true;
    for (const auto& count : itemCounts)
        if (count)
            return true;
    return false;
}

bool ParsedProgress::HasAllSpecials() const {
    if (!gold || !dailyRewardNum || !starReward || !starRewardNum)
        return false;
    for (const auto& count : itemCounts)
        if (!count)
            return false;
    return true;
}

namespace ProgressText {

namespace {

// The text goes to the log as it came, but a cloud copy is outside input: control and non-ASCII
// bytes are escaped so that they cannot forge or garble log lines.
std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so an escape in the log cannot be confused with the same
        // characters in the text. A newline comes out as \x0a.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\')
            out.push_back(c);
        else
            out += fmt::format("\\x{:02x}", byte);
    }
    return out;
}

std::optional<int32_t> ParseDecimal(std::string_view text) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "12a" stops early and fails, as do "+5", " 5" and
    // 2147483648, which overflows. A leading minus is accepted.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The result has at least one part, even for an empty text, and Parse relies on that when it calls
// front(). Parts are views into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::nullopt_t Refuse(std::string_view text, std::string_view reason) {
    Log::Error("{}{}", parseFailedMessage, Printable(text));
    Log::Error("The game progress text was left unread: {}", reason);
    return std::nullopt;
}

// The special entry named by the key text; special keys are matched as text, so "09981" is an
// ordinary record.
std::optional<int32_t>* SpecialSlot(ParsedProgress& parsed, std::string_view keyText) {
    // These literals must agree with the entry keys in the header, which Format writes. The
    // pointer leads into parsed.
    if (keyText == "9981")
        return &parsed.gold;
    if (keyText == "9982")
        return &parsed.itemCounts[0];
    if (keyText == "9983")
        return &parsed.itemCounts[1];
    if (keyText == "9984")
        return &parsed.itemCounts[2];
    if (keyText == "9985")
        return &parsed.itemCounts[3];
    if (keyText == "9989")
        return &parsed.dailyRewardNum;
    if (keyText == "9990")
        return &parsed.starReward;
    if (keyText == "9991")
        return &parsed.starRewardNum;
    return nullptr;
}

} // namespace

std::string Format(const StageRecords& records, const ProgressSpecials& specials) {
    std::string text(header);
    const auto append = [&text](int32_t key, int32_t value) {
        fmt::format_to(std::back_inserter(text), "?{}!{}", key, value);
    };
    // Records must not use the special keys: a record under 9981 would be read back as gold and
    // then replaced by the gold entry that follows.
    for (const auto& [key, value] : records.Entries())
        append(key, value);
    append(goldEntryKey, specials.gold);
    for (size_t i = 0; i < itemEntryKeys.size(); ++i)
        append(itemEntryKeys[i], specials.itemCounts[i]);
    append(dailyRewardNumEntryKey, specials.dailyRewardNum);
    append(starRewardEntryKey, specials.starReward);
    append(starRewardNumEntryKey, specials.starRewardNum);
    return text;
}

std::optional<ParsedProgress> Parse(std::string_view text) {
    const std::vector<std::string_view> pieces = Split(text, '?');
    // Only the beginning is compared, so characters between the header and the first '?' are
    // ignored.
    if (!pieces.front().starts_with(header))
        return Refuse(text, fmt::format("it does not begin with \"{}\"", header));

    ParsedProgress parsed;
    for (size_t index = 1; index < pieces.size(); ++index) {
        const std::string_view piece = pieces[index];
        if (piece.empty())
            continue;
        const std::vector<std::string_view> parts = Split(piece, '!');
        if (parts.size() < 2) {
            Log::Warn("Game progress text: skipped entry {} \"{}\", which has no '!'", index,
                      Printable(piece));
            continue;
        }
        const std::optional<int32_t> value = ParseDecimal(parts[1]);
        // "101!" has an empty value and refuses the whole text, while "101" without '!' was merely
        // skipped above.
        if (!value)
            return Refuse(text, fmt::format("entry {} \"{}\" has a value that is not a 32-bit decimal number",
                                            index, Printable(piece)));
        if (std::optional<int32_t>* special = SpecialSlot(parsed, parts[0])) {
            *special = *value;
            continue;
        }
        const std::optional<int32_t> key = ParseDecimal(parts[0]);
        if (!key)
            return Refuse(text, fmt::format("entry {} \"{}\" has a key that is not a 32-bit decimal number",
                                            index, Printable(piece)));
        parsed.records.Set(*key, *value);
    }
    return parsed;
}

std::vector<uint8_t> ToBytes(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string FromBytes(const uint8_t* bytes, size_t size) {
    // Keeps a null pointer with size 0 away from the string constructor.
    if (size == 0)
        return {};
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

} // namespace ProgressText

} // namespace nibbora
