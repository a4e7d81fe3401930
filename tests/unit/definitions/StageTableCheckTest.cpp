/*
 * Feeds whole table texts to StageTable::CheckDBData and compares the complete list of messages,
 * so a missing, extra or reordered message fails as surely as a wrong one. The order of the
 * records matters, because a key is judged against those before it. Several cases plant another
 * bad record after the first one, which shows whether checking went on or stopped there.
 */
#include "definitions/StageTable.h"
#include "unit/definitions/StageRecordText.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

using test::StageRecord;
using test::StageTableText;
using Message = StageTable::CheckMessage;

// The leading true marks the message as an error; Info below builds the same message with false.
Message Error(std::string text) {
    return {true, std::move(text)};
}
Message Info(std::string text) {
    return {false, std::move(text)};
}

struct CheckCase {
    const char* name;
    std::vector<std::string> records;
    std::vector<Message> messages;
};

class StageTableCheckTest : public testing::TestWithParam<CheckCase> {};

TEST_P(StageTableCheckTest, GivenATableText_WhenChecked_ThenTheFindingsAreLoggedInOrder) {
    EXPECT_EQ(StageTable::CheckDBData(StageTableText(GetParam().records)), GetParam().messages);
}

// Cuts the record at its last '?', which leaves 56 of the 57 fields. The record must contain a
// '?', since resize would throw on the npos that rfind gives otherwise.
std::string WithoutLastField(std::string record) {
    record.resize(record.rfind('?'));
    return record;
}

// In a key message the last number is the zero-based field index, so an empty field 10 is reported
// as elements:9. In a Length message the numbers are the field count and the zero-based record
// index: 58 - 1 means 58 fields in the second record. An empty or non-numeric field is reported
// under the last accepted key, 3_4 while 3_5 is being read and 0_0 before any, but a bad limit
// letter under its own key.
INSTANTIATE_TEST_SUITE_P(
    Tables, StageTableCheckTest,
    testing::Values(
        CheckCase{"CleanTable", {StageRecord(1, 1), StageRecord(1, 2), StageRecord(2, 1, {{3, "T"}})}, {}},
        CheckCase{"LaterMissionStepsAreNotedAndChecked",
                  {StageRecord(1, 1), StageRecord(1, 1), StageRecord(1, 2), StageRecord(1, 2, {{3, "X"}})},
                  {Info("InputDB Dup, key:1_1 elements:1"), Info("InputDB Dup, key:1_2 elements:1"),
                   Error("InputDB Error, key:1_2 elements:2")}},
        CheckCase{"StepBelowTheLastOfTheStage",
                  {StageRecord(1, 3), StageRecord(1, 2), StageRecord(1, 4)},
                  {Info("InputDB Dup, key:1_2 elements:1")}},
        CheckCase{
            "TooManyFieldsThenGoesOn",
            {StageRecord(1, 1), StageRecord(1, 2) + "?0", StageRecord(1, 3, {{3, "Q"}})},
            {Error("InputDB Error, elements Length: 58 - 1"), Error("InputDB Error, key:1_3 elements:2")}},
        CheckCase{"TooFewFieldsThenGoesOn",
                  {WithoutLastField(StageRecord(1, 1)), StageRecord(1, 2)},
                  {Error("InputDB Error, elements Length: 56 - 0")}},
        CheckCase{"EmptyFieldStopsWithTheLastAcceptedKey",
                  {StageRecord(3, 4), StageRecord(3, 5, {{10, ""}}), StageRecord(3, 6, {{3, "Q"}})},
                  {Error("InputDB Error, key:3_4 elements:9")}},
        CheckCase{"EmptyFieldInTheFirstRecord",
                  {StageRecord(3, 4, {{35, ""}})},
                  {Error("InputDB Error, key:0_0 elements:34")}},
        CheckCase{"FinalSeparatorLeavesAnEmptyRecord",
                  {StageRecord(1, 1), ""},
                  {Error("InputDB Error, elements Length: 1 - 1")}},
        CheckCase{"NonNumberStops",
                  {StageRecord(2, 1), StageRecord(2, 2, {{21, "two"}}), StageRecord(2, 3, {{3, "Q"}})},
                  {Error("InputDB Error, key:2_1 elements:20")}},
        CheckCase{"LowerStageStops",
                  {StageRecord(2, 1), StageRecord(1, 5), StageRecord(1, 6, {{3, "Q"}})},
                  {Error("InputDB Error, key:1_5 elements:0")}},
        CheckCase{"UnknownLimitLetterStops",
                  {StageRecord(1, 1), StageRecord(1, 2, {{3, "X"}}), StageRecord(0, 1)},
                  {Error("InputDB Error, key:1_2 elements:2")}}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace nibbora
