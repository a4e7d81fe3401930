/*
 * Turns the stage-table text into records held in three maps, one per mission step, and answers
 * lookups from them. The text is cut at '!' into records and at '?' into fields; ParseRecord reads
 * a record of the right length into a StageInfo and its key, and Parse puts it in the first map
 * that lacks the key. So a key in the second or third map is also in the maps before it, which
 * Replace, FindStageInfo and GetStepCount rely on. Load must clear, parse and then add the rank
 * records, in that order. RecordText writes fields in the order ParseRecord reads them, so the two
 * must change together. CheckDBData walks a text by itself and touches no table.
 */
#include "definitions/StageTable.h"

#include "definitions/StageKey.h"
#include "platform/Log.h"

#include <fmt/format.h>

#include <charconv>
#include <limits>
#include <span>
#include <utility>

// Index:
//   [SECTION] Text helpers
//   [SECTION] Record parsing
//   [SECTION] Loading
//   [SECTION] Lookups
//   [SECTION] Content check

namespace nibbora {

namespace {

// [SECTION] Text helpers

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            // What follows the last separator is a part too, so a text ending in '!' yields one
            // more, empty record, which then fails the field count.
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// A fixed set of ASCII characters keeps the result independent of the locale, and bytes above 127
// need no cast as they would with std::isspace.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Surrounding white space is ignored, so a table file saved with a final newline, or with line
// breaks after the record separators, still reads the same.
std::string_view Trim(std::string_view text) {
    // The empty test has to come first, since front() and back() need a character; text made only
    // of white space ends up empty.
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Reads a whole field as a decimal 32-bit number, or gives nullopt when it is empty, holds
// anything besides the number, or is out of range.
std::optional<int32_t> ParseInt(std::string_view field) {
    field = Trim(field);
    // std::from_chars accepts a minus sign but no plus sign, so the plus is taken off first. A
    // lone "+" is then empty and is refused below.
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    if (field.empty())
        return std::nullopt;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars stops quietly at the first character it cannot use, so "12a" would read as 12
    // without the test on end. A value such as 2147483648 is caught by the error code instead.
    if (error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

// The first character of a letter field, decoded from UTF-8 into one 16-bit unit.
std::optional<char16_t> FirstLetter(std::string_view field) {
    field = Trim(field);
    if (field.empty())
        return std::nullopt;
    // Plain char may be signed, which would make bytes from 0x80 up negative and spoil the
    // comparisons below.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(field[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return static_cast<char16_t>(lead);
    // The length is tested before the byte is read, so a sequence cut off at the end of the field
    // falls through to U+FFFD instead of reading past it.
    const auto continuation = [&](size_t i) { return i < field.size() && (byte(i) & 0xC0) == 0x80; };
    // Two-byte form: five bits from the lead and six from the next byte. The bytes C3 A9 give (3
    // << 6) | 0x29 = 0xE9, the letter é.
    if ((lead & 0xE0) == 0xC0 && continuation(1))
        return static_cast<char16_t>(((lead & 0x1F) << 6) | (byte(1) & 0x3F));
    if ((lead & 0xF0) == 0xE0 && continuation(1) && continuation(2))
        return static_cast<char16_t>(((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F));
    return u'\uFFFD'; // outside 16 bits, or not UTF-8: still a letter, just not a known one
}

// [SECTION] Record parsing

// Reads the numeric field `index` (0-based) into `out`; records the first failure in `error`.
class FieldReader {
public:
    // Keeps a reference to the field list, so the list must live as long as the reader. Indexes
    // are not checked here; Parse has already made sure that there are 57 fields.
    explicit FieldReader(const std::vector<std::string_view>& fields) : fields(fields) {}

    int32_t Int(size_t index) {
        const std::optional<int32_t> value = ParseInt(fields[index]);
        if (!value) {
            // A failure does not stop the reading: 0 stands in and the remaining fields are still
            // read, so the caller has to ask Error() before it uses any value.
            Fail(index, fmt::format("element {} is not a number: '{}'", index, fields[index]));
            return 0;
        }
        return *value;
    }
    // Takes N fields in a row, so Ints<5>(4) reads indexes 4 to 8, and the next field to read is
    // first + N.
    template <size_t N> std::array<int32_t, N> Ints(size_t first) {
        std::array<int32_t, N> values{};
        for (size_t i = 0; i < N; ++i)
            values[i] = Int(first + i);
        return values;
    }
    char16_t Letter(size_t index) {
        const std::optional<char16_t> letter = FirstLetter(fields[index]);
        if (!letter) {
            Fail(index, fmt::format("element {} is empty", index));
            return u'0';
        }
        return *letter;
    }
    const std::optional<std::string>& Error() const { return error; }

private:
    void Fail(size_t, std::string message) {
        // Later failures are dropped, so the message names the lowest bad index as long as the
        // fields are read in ascending order.
        if (!error)
            error = std::move(message);
    }
    const std::vector<std::string_view>& fields;
    std::optional<std::string> error;
};

// The key travels beside the record because StageInfo has no place for the stage number.
struct ParsedRecord {
    int32_t key = -1;
    StageInfo info;
};

bool AnyNonZero(std::span<const int32_t> values) {
    for (int32_t v : values)
        if (v != 0)
            return true;
    return false;
}

// Field numbers in comments are the 1-based numbers of the table layout.
std::optional<ParsedRecord> ParseRecord(const std::vector<std::string_view>& fields, std::string& error) {
    // Reads all fields first, then settles on one error, and derives the goal set only for a
    // record that passed.
    FieldReader read(fields);
    ParsedRecord record;
    StageInfo& info = record.info;
    const int32_t stage = read.Int(0);
    const int32_t step = read.Int(1);
    record.key = GetStageKey(stage, step);
    // The member called stageNum receives the step; the stage lives on only in the key.
    info.stageNum = step;
    // Any text other than "M" means a time limit and is no error here; CheckDBData is the stricter
    // one and accepts just "M" and "T".
    info.limitType = Trim(fields[2]) == "M" ? LimitType::Turn : LimitType::Time; // field 3
    const int32_t limitBase = read.Int(3);
    const int32_t allowance =
        info.limitType == LimitType::Turn ? StageTable::turnAllowance : StageTable::timeAllowance;
    // A limit with its allowance, and the two boss hit points summed by GetBossHp, must stay
    // 32-bit numbers like every other field.
    const auto fits = [](int64_t value) {
        return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
    };
    // The sum is formed in 64 bits because a 32-bit one would overflow before it could be
    // compared. A move limit of 2147483645 plus 5 gives 2147483650 and is refused.
    if (!fits(int64_t{limitBase} + allowance))
        error = fmt::format("element 3 is too large for its allowance: '{}'", fields[3]);
    else
        info.limit = limitBase + allowance;
    // The argument of each read below is a 0-based index, one less than the first field number in
    // the comment beside it. A new or moved field shifts every index after it, and also the
    // indexes used in the error texts, the bomb test and CheckDBData.
    info.starPers = read.Ints<5>(4);        // fields 5-9
    info.starGoals = read.Ints<5>(9);       // fields 10-14
    info.specialGoals = read.Ints<3>(14);   // fields 15-17
    info.rockCounts = read.Ints<3>(17);     // fields 18-20
    info.rockGoal = read.Int(20);           // field 21
    info.jellyCounts = read.Ints<10>(21);   // fields 22-31
    info.jellyGoal = read.Int(31);          // field 32
    info.dropGoal = read.Int(32);           // field 33
    info.dropStart = read.Int(33);          // field 34
    info.dropType = read.Letter(34);        // field 35
    info.scoreGoal = read.Int(35);          // field 36
    info.bossCount = read.Int(36);          // field 37
    info.bossHp = read.Int(37);             // field 38
    info.bossSpecialType = read.Letter(38); // field 39
    info.bossSpecialHp = read.Int(39);      // field 40
    info.ufoWallCount = read.Int(40);       // field 41
    info.ufoGoals = read.Ints<5>(41);       // fields 42-46
    info.ufoHp = read.Int(46);              // field 47
    info.ufoStart = read.Int(47);           // field 48
    info.overCount = read.Int(48);          // field 49
    info.overGoal = read.Int(49);           // field 50
    info.clearStarGoals = read.Ints<5>(50); // fields 51-55
    info.comboGoal = read.Int(55);          // field 56
    info.scoreMax = read.Int(56);           // field 57
    // Checking the sum here is what lets GetBossHp add the two numbers in 32 bits. An earlier
    // limit error is kept.
    if (error.empty() && !fits(int64_t{info.bossHp} + info.bossSpecialHp))
        error = fmt::format("elements 37 and 39 add up to more boss hit points than fit: '{}', '{}'",
                            fields[37], fields[39]);
    // Happens for a negative stage or step, or a key beyond 32 bits: stage 21474836 with step 47
    // just fits as 2147483647, stage 21474837 with step 0 does not. This message takes the place
    // of a limit or boss message.
    if (record.key < 0 && !read.Error())
        error = fmt::format("stage {} step {} has no stage key", stage, step);
    // An unreadable field comes last and so wins over the other messages, which may only result
    // from the 0 that stood in for it.
    if (read.Error())
        error = *read.Error();
    if (!error.empty())
        return std::nullopt;

    // The bomb goal is decided on the text itself: any spelling other than "0" asks for bombs.
    const bool hasSpecial = Trim(fields[14]) != "0" || Trim(fields[15]) != "0" || Trim(fields[16]) != "0";
    GoalTypeSet& goals = info.goalTypes;
    if (AnyNonZero(info.starGoals))
        goals.insert(GoalType::Star);
    if (hasSpecial)
        goals.insert(GoalType::Special);
    if (info.rockGoal != 0)
        goals.insert(GoalType::Rock);
    if (info.jellyGoal != 0)
        goals.insert(GoalType::Jelly);
    if (info.dropGoal != 0)
        goals.insert(GoalType::Drop);
    if (info.scoreGoal != 0)
        goals.insert(GoalType::Score);
    // Hit points alone make a boss goal; the boss count and the shield letter have no say in it.
    if (info.bossHp != 0 || info.bossSpecialHp != 0)
        goals.insert(GoalType::Boss);
    // The hit points decide here as well, not the ufo colour goals or the wall count.
    if (info.ufoHp != 0)
        goals.insert(GoalType::UFO);
    if (info.overGoal != 0)
        goals.insert(GoalType::Over);
    if (AnyNonZero(info.clearStarGoals))
        goals.insert(GoalType::ClearAllStar);
    if (info.comboGoal != 0)
        goals.insert(GoalType::Combo);
    return record;
}

// Builds a record without text, so the limit is taken as it is and the goal set stays empty. The
// step number is 1 whichever key the record gets. With shield letter 'A' and no hit points,
// GetBossCount answers 1 and GetBossHp 0 for it.
StageInfo RankRecord(LimitType limitType, int32_t limit) {
    StageInfo info;
    info.limitType = limitType;
    info.stageNum = 1;
    info.limit = limit;
    info.starPers = {200, 200, 200, 200, 200};
    info.dropType = u'A';
    info.bossSpecialType = u'A';
    info.scoreMax = 10000;
    return info;
}

} // namespace

// [SECTION] Loading

std::vector<std::string> StageTable::Load(std::string_view text) {
    // Parse adds to what is already there, so without this a second load of the same text would
    // file its records as mission steps 1 and 2.
    Clear();
    std::vector<std::string> skipped = Parse(text);
    // Has to follow Parse: with the rank records in place first, a text record for key 9801 would
    // land in mission step 1 instead of being replaced.
    AddRankRecords();
    return skipped;
}

std::vector<std::string> StageTable::Parse(std::string_view text) {
    std::vector<std::string> skipped;
    text = Trim(text);
    // Split would turn an empty text into one empty record, which would be reported as malformed.
    if (text.empty())
        return skipped;
    const std::vector<std::string_view> records = Split(text, '!');
    for (size_t index = 0; index < records.size(); ++index) {
        const std::vector<std::string_view> fields = Split(records[index], '?');
        std::string error;
        std::optional<ParsedRecord> record;
        // ParseRecord indexes the fields without a bounds check, so a record with any other count
        // must not reach it.
        if (fields.size() != static_cast<size_t>(fieldCount))
            error = fmt::format("{} elements, expected {}", fields.size(), fieldCount);
        else
            record = ParseRecord(fields, error);
        if (!record) {
            // The index counts from 0 and includes skipped records, so it gives the position in
            // the text.
            std::string message = fmt::format("Stage table: record {} skipped: {}", index, error);
            // The message goes in as an argument, not as the format, because it can quote field
            // text that contains braces.
            Log::Error("{}", message);
            skipped.push_back(std::move(message));
            continue;
        }
        // try_emplace leaves an existing entry alone and reports false, which sends the record on
        // to the next map. A fourth record of a key fails in all three and is dropped without a
        // message.
        for (Dictionary* dictionary : {&stageInfos, &stageInfosTwo, &stageInfosThree}) {
            if (dictionary->try_emplace(record->key, record->info).second)
                break;
        }
    }
    return skipped;
}

void StageTable::AddRankRecords() {
    StageInfo over = RankRecord(LimitType::Time, 60);
    over.overCount = 4;
    over.overGoal = 1; // the over mode levels up on its own; the goal set stays empty
    const std::pair<int32_t, StageInfo> records[] = {
        {1, RankRecord(LimitType::Turn, 25)},
        {2, RankRecord(LimitType::Time, 60)},
        {3, RankRecord(LimitType::Time, 60)},
        {4, RankRecord(LimitType::Time, 60)},
        {5, over},
    };
    for (int32_t stage : {98, 99}) {
        for (const auto& [step, info] : records) {
            const int32_t key = GetStageKey(stage, step);
            // Looking in the first map is enough, since the later maps hold no key that it lacks.
            if (stageInfos.contains(key))
                Log::Warn("Stage table: the text's record {} is replaced by the built-in rank record", key);
            stageInfos.insert_or_assign(key, info);
            // Without these two erasures, further text records of the key would survive as mission
            // steps 1 and 2 of a rank step, and GetStepCount would no longer be 0.
            stageInfosTwo.erase(key);
            stageInfosThree.erase(key);
        }
    }
}

std::vector<std::string> StageTable::Replace(std::string_view text) {
    // Parsing into a table of its own starts the mission steps at 0; parsed straight into this
    // table, the new records would queue up behind the old ones.
    StageTable added;
    std::vector<std::string> skipped = added.Parse(text);
    // The first map names each key that was read. Old records go from all three maps before any
    // are copied: if a step had three records and the text brings one, the old second and third
    // would otherwise remain. Pointers handed out for these steps become invalid.
    for (const auto& [key, info] : added.stageInfos) {
        (void)info;
        stageInfos.erase(key);
        stageInfosTwo.erase(key);
        stageInfosThree.erase(key);
    }
    for (auto [mine, theirs] :
         {std::pair{&stageInfos, &added.stageInfos}, std::pair{&stageInfosTwo, &added.stageInfosTwo},
          std::pair{&stageInfosThree, &added.stageInfosThree}}) {
        for (const auto& [key, info] : *theirs)
            mine->insert_or_assign(key, info);
    }
    return skipped;
}

std::string StageTable::RecordText(int32_t stage, int32_t step, const StageInfo& info) {
    std::vector<std::string> f;
    f.reserve(fieldCount);
    // Takes 64 bits because the limit without its allowance can fall below the 32-bit range.
    auto add = [&f](int64_t value) { f.push_back(std::to_string(value)); };
    auto addAll = [&add](std::span<const int32_t> values) {
        for (const int32_t value : values)
            add(value);
    };
    auto addLetter = [&f](char16_t letter) { f.push_back(std::string(1, static_cast<char>(letter))); };
    add(stage);
    add(step);
    f.push_back(info.limitType == LimitType::Turn ? "M" : "T");
    // Undoes the addition made when reading: a move limit of 30 is written as 25, and reads back
    // as 30. Rank records go the same way, 25 moves being written as 20.
    add(int64_t{info.limit} - (info.limitType == LimitType::Turn ? turnAllowance : timeAllowance));
    addAll(info.starPers);
    addAll(info.starGoals);
    addAll(info.specialGoals);
    addAll(info.rockCounts);
    add(info.rockGoal);
    addAll(info.jellyCounts);
    add(info.jellyGoal);
    add(info.dropGoal);
    add(info.dropStart);
    addLetter(info.dropType);
    add(info.scoreGoal);
    add(info.bossCount);
    add(info.bossHp);
    addLetter(info.bossSpecialType);
    add(info.bossSpecialHp);
    add(info.ufoWallCount);
    addAll(info.ufoGoals);
    add(info.ufoHp);
    add(info.ufoStart);
    add(info.overCount);
    add(info.overGoal);
    addAll(info.clearStarGoals);
    add(info.comboGoal);
    add(info.scoreMax);
    std::string text;
    for (size_t i = 0; i < f.size(); ++i) {
        // The separator goes before each field but the first, since one at the end would read back
        // as a 58th, empty field.
        text += (i == 0 ? "" : "?");
        text += f[i];
    }
    return text;
}

// Pointers obtained from FindStageInfo and GetGoalType dangle after this.
void StageTable::Clear() {
    stageInfos.clear();
    stageInfosTwo.clear();
    stageInfosThree.clear();
}

// [SECTION] Lookups

int32_t StageTable::GetStageKey(int32_t stageNum, int32_t stepNum) {
    // The namespace is needed: unqualified, the name would find this member and call itself
    // without end.
    return nibbora::GetStageKey(stageNum, stepNum);
}

const StageInfo* StageTable::FindStageInfo(int32_t stage, int32_t step, int32_t missionStep) const {
    const int32_t key = GetStageKey(stage, step);
    // The first map is searched for later mission steps too. An invalid pair has key -1, which is
    // never stored, and so ends here. Steps of 100 and more share keys: stage 1 step 100 and stage
    // 11 step 0 both give 1100.
    const auto first = stageInfos.find(key);
    if (first == stageInfos.end())
        return nullptr;
    const Dictionary* dictionary = missionStep == 1   ? &stageInfosTwo
                                   : missionStep == 2 ? &stageInfosThree
                                                      : nullptr;
    if (!dictionary)
        return &first->second;
    const auto found = dictionary->find(key);
    return found == dictionary->end() ? nullptr : &found->second;
}

namespace {

// Value is deduced from the missing answer, and the result of read is converted to it. That is why
// the list lookups pass a typed empty optional: a bare std::nullopt would make Value nullopt_t.
// Values are returned as copies, so they outlast a reload.
template <typename Value, typename Read> Value Lookup(const StageInfo* info, Value missing, Read read) {
    return info ? read(*info) : missing;
}

} // namespace

LimitType StageTable::GetLimitType(int32_t stage, int32_t step, int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), LimitType::End,
                  [](auto& i) { return i.limitType; });
}
int32_t StageTable::GetLimitValue(int32_t stage, int32_t step, int32_t missionStep) const {
    // The allowance is already in this number: a text limit of 20 moves answers 25.
    return Lookup(FindStageInfo(stage, step, missionStep), -1, [](auto& i) { return i.limit; });
}
const GoalTypeSet* StageTable::GetGoalType(int32_t stageNum, int32_t stepNum, int32_t missionStep) const {
    // Hands out the set inside the record instead of a copy, so it is valid only as long as the
    // record. An empty set means a step without goals, as in the rank records; nullptr means no
    // record.
    const StageInfo* info = FindStageInfo(stageNum, stepNum, missionStep);
    return info ? &info->goalTypes : nullptr;
}
std::optional<ColourList> StageTable::GetStarPerList(int32_t stage, int32_t step, int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), std::optional<ColourList>(),
                  [](auto& i) { return std::optional(i.starPers); });
}
std::optional<ColourList> StageTable::GetStarGoalList(int32_t stage, int32_t step,
                                                      int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), std::optional<ColourList>(),
                  [](auto& i) { return std::optional(i.starGoals); });
}
std::optional<BombList> StageTable::GetSpecialGoalList(int32_t stage, int32_t step,
                                                       int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), std::optional<BombList>(),
                  [](auto& i) { return std::optional(i.specialGoals); });
}
int32_t StageTable::GetGoalScore(int32_t stage, int32_t step, int32_t missionStep) const {
    // 0 means a record without a score goal, -1 no record; the other count lookups keep the same
    // distinction.
    return Lookup(FindStageInfo(stage, step, missionStep), -1, [](auto& i) { return i.scoreGoal; });
}
int32_t StageTable::GetJellyGoalCount(int32_t stage, int32_t step, int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), -1, [](auto& i) { return i.jellyGoal; });
}
std::optional<JellyList> StageTable::GetJellyStarList(int32_t stage, int32_t step,
                                                      int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), std::optional<JellyList>(),
                  [](auto& i) { return std::optional(i.jellyCounts); });
}
int32_t StageTable::GetMaxScore(int32_t stage, int32_t step, int32_t missionStep) const {
    // The record is looked up only to tell whether it exists; its own scoreMax is not used.
    return Lookup(FindStageInfo(stage, step, missionStep), -1, [](auto&) { return mapScoreScale; });
}
int32_t StageTable::GetBossHp(int32_t stage, int32_t step, int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), -1,
                  [](auto& i) { return i.bossHp + i.bossSpecialHp; });
}
int32_t StageTable::GetBossCount(int32_t stage, int32_t step, int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), -1, [](auto& i) {
        // A positive count is returned alone, without adding one for the shield: count 2 with
        // letter 'B' answers 2, count 0 with 'B' answers 1.
        if (i.bossCount > 0)
            return i.bossCount;
        return i.bossSpecialType != u'0' ? 1 : 0;
    });
}
char16_t StageTable::GetBossType(int32_t stage, int32_t step, int32_t missionStep) const {
    // '0' means that the record has no shield, a space that there is no record.
    return Lookup(FindStageInfo(stage, step, missionStep), u' ', [](auto& i) { return i.bossSpecialType; });
}
std::optional<ColourList> StageTable::GetUFOGoalList(int32_t stage, int32_t step, int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), std::optional<ColourList>(),
                  [](auto& i) { return std::optional(i.ufoGoals); });
}
int32_t StageTable::GetUFOHp(int32_t stage, int32_t step, int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), -1, [](auto& i) { return i.ufoHp; });
}
int32_t StageTable::GetUFOStart(int32_t stage, int32_t step, int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), -1, [](auto& i) { return i.ufoStart; });
}
int32_t StageTable::GetOverGoal(int32_t stage, int32_t step, int32_t missionStep) const {
    // Can be above 0 although the goal set lacks Over: the built-in record 9805 answers 1 here.
    return Lookup(FindStageInfo(stage, step, missionStep), -1, [](auto& i) { return i.overGoal; });
}
int32_t StageTable::GetOverCount(int32_t stage, int32_t step, int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), -1, [](auto& i) { return i.overCount; });
}
std::optional<RockList> StageTable::GetRockCountList(int32_t stage, int32_t step, int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), std::optional<RockList>(),
                  [](auto& i) { return std::optional(i.rockCounts); });
}
int32_t StageTable::GetRockGoalCount(int32_t stage, int32_t step, int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), -1, [](auto& i) { return i.rockGoal; });
}
int32_t StageTable::GetWallCount(int32_t stage, int32_t step, int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), -1, [](auto& i) { return i.ufoWallCount; });
}
char16_t StageTable::GetDropType(int32_t stage, int32_t step, int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), u' ', [](auto& i) { return i.dropType; });
}
int32_t StageTable::GetDropGoalCount(int32_t stage, int32_t step, int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), -1, [](auto& i) { return i.dropGoal; });
}
int32_t StageTable::GetDropStartCount(int32_t stage, int32_t step, int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), -1, [](auto& i) { return i.dropStart; });
}
int32_t StageTable::GetComboGoalCount(int32_t stage, int32_t step, int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), -1, [](auto& i) { return i.comboGoal; });
}
std::optional<ColourList> StageTable::GetClearStarList(int32_t stage, int32_t step,
                                                       int32_t missionStep) const {
    return Lookup(FindStageInfo(stage, step, missionStep), std::optional<ColourList>(),
                  [](auto& i) { return std::optional(i.clearStarGoals); });
}

int32_t StageTable::GetStepCount(int32_t stageNum, int32_t stepNum) const {
    const int32_t key = GetStageKey(stageNum, stepNum);
    // Testing the third map first is enough, as a key there is in the other two as well. 0 is also
    // the answer for an unknown key; IsContainStageData tells the two cases apart.
    if (stageInfosThree.contains(key))
        return 2;
    return stageInfosTwo.contains(key) ? 1 : 0;
}

bool StageTable::IsContainStageData(int32_t stage, int32_t step, int32_t missionStep) const {
    return FindStageInfo(stage, step, missionStep) != nullptr;
}

// [SECTION] Content check

std::vector<StageTable::CheckMessage> StageTable::CheckDBData(std::string_view text) {
    std::vector<CheckMessage> messages;
    const auto error = [&](std::string message) {
        Log::Error("{}", message);
        messages.push_back({true, std::move(message)});
    };
    const auto keyError = [&](int32_t stage, int32_t step, size_t element) {
        error(fmt::format("InputDB Error, key:{}_{} elements:{}", stage, step, element));
    };
    // These hold the last accepted record that was not a later mission step. Starting at 0 makes a
    // negative stage in the first record an error.
    int32_t lastStage = 0;
    int32_t lastStep = 0;
    // Unlike Parse, this has no early return for an empty text, which is reported as record 0 with
    // a length of 1.
    const std::vector<std::string_view> records = Split(Trim(text), '!');
    for (size_t index = 0; index < records.size(); ++index) {
        const std::vector<std::string_view> fields = Split(records[index], '?');
        // A short record is as unreadable as a long one, so both are reported.
        if (fields.size() != static_cast<size_t>(fieldCount)) {
            error(fmt::format("InputDB Error, elements Length: {} - {}", fields.size(), index));
            continue;
        }
        for (size_t element = 0; element < fields.size(); ++element) {
            if (Trim(fields[element]).empty()) {
                // The record's own stage or step may be the field that cannot be read, so the
                // message names the last accepted record; the bad one comes somewhere after it.
                keyError(lastStage, lastStep, element);
                return messages;
            }
        }
        // Every numeric field must read as a 32-bit number: the load would skip the record.
        for (size_t element = 0; element < fields.size(); ++element) {
            // The limit, drop kind and boss shield are letters; these indexes must match the ones
            // ParseRecord reads as text.
            const bool isLetter = element == 2 || element == 34 || element == 38;
            if (!isLetter && !ParseInt(fields[element])) {
                keyError(lastStage, lastStep, element);
                return messages;
            }
        }
        // Both values are present, because the loop above has returned for any numeric field that
        // does not parse.
        const int32_t stage = *ParseInt(fields[0]);
        const int32_t step = *ParseInt(fields[1]);
        if (stage < lastStage) {
            keyError(stage, step, 0);
            return messages;
        }
        // A step at or below the last one counts as a further record of a known step. This goes by
        // order alone, without looking for an earlier record of that step.
        const bool isLaterMission = stage == lastStage && step <= lastStep;
        if (isLaterMission) {
            std::string message = fmt::format("InputDB Dup, key:{}_{} elements:{}", stage, step, 1);
            Log::Info("{}", message);
            messages.push_back({false, std::move(message)});
        }
        const std::string_view limit = Trim(fields[2]);
        // A lower-case "m" would load as a time limit without complaint, so it is stopped here.
        if (limit != "M" && limit != "T") {
            keyError(stage, step, 2);
            return messages;
        }
        // A later mission step must not move the mark back: with steps 5, 3, 4 of one stage the
        // mark stays at 5, so 4 is reported like 3 and not taken for a new step.
        if (!isLaterMission) {
            lastStage = stage;
            lastStep = step;
        }
    }
    return messages;
}

} // namespace nibbora
