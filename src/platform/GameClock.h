#pragma once
// The wall clock the game reads for days and times (the daily reward's date). It follows the
// system clock until a test or the driver sets it; from then on it stands still except when
// advanced, so a script that crosses midnight does so exactly when it says.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace nibbora {

class GameClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    /// Dates in UTC instead of the local zone: headless runs, so a script gives the same dates
    /// on every machine.
    explicit GameClock(bool utcDates = false) : utcDates(utcDates) {}

    TimePoint Now() const;
    bool IsSet() const { return fixed.has_value(); }
    void Set(TimePoint when) { fixed = when; }
    /// Moves the clock on (a set clock from where it stands, else from now, which sets it).
    void Advance(std::chrono::seconds seconds);
    /// Today's date as the number yyyymmdd (20270102), local unless utcDates.
    int32_t Today() const;
    bool UtcDates() const { return utcDates; }

    /// "2027-01-02T09:00:00Z" (UTC only; seconds required); none for anything else.
    static std::optional<TimePoint> ParseUtc(std::string_view text);
    static std::string FormatUtc(TimePoint when);

private:
    bool utcDates = false;
    std::optional<TimePoint> fixed;
};

} // namespace nibbora
