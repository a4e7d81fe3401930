#pragma once
// A readable account of a composed table: counts, where each mechanic debuts, and per stage the
// difficulty, par, limit and goals of every step, so a designer can see the curve they edit.

#include "Composer.h"

#include <string>

namespace nibbora::designer {

struct TableCounts {
    int32_t records = 0;
    int32_t keys = 0;
    int32_t keysWithOne = 0, keysWithTwo = 0, keysWithThree = 0;
    int32_t timeSteps = 0;
};

TableCounts CountTable(const TablePlan& plan);

/// One line per mission goal set, such as "star y12 r10 + rock 3/2/1".
std::string GoalSummary(const StageInfo& record);

/// The whole report as Markdown.
std::string ReportText(const TablePlan& plan);

} // namespace nibbora::designer
