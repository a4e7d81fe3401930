/*
 * Serves time from one optional fixed instant, and from the system clock while none is set. Today
 * and Advance both read through Now, so a set clock governs dates as well as times. Parsing and
 * formatting keep no state and work in UTC whatever utcDates says.
 */
#include "platform/GameClock.h"

#include <fmt/format.h>

#include <ctime>

namespace nibbora {

GameClock::TimePoint GameClock::Now() const {
    return fixed ? *fixed : std::chrono::system_clock::now();
}

void GameClock::Advance(std::chrono::seconds seconds) {
    // On an unset clock this also freezes it, at the system time plus the given seconds.
    fixed = Now() + seconds;
}

int32_t GameClock::Today() const {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(Now());
    std::tm parts = {};
    if (utcDates) {
        gmtime_r(&seconds, &parts);
    } else {
        localtime_r(&seconds, &parts);
    }
    // tm counts years from 1900 and months from 0, so 127, 0 and 2 give 20270000 + 100 + 2 =
    // 20270102.
    return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

std::optional<GameClock::TimePoint> GameClock::ParseUtc(std::string_view text) {
    // Exactly YYYY-MM-DDTHH:MM:SSZ.
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != 'Z') {
        return std::nullopt;
    }
    // Takes digits only, so a sign or space inside a field fails the whole text.
    auto number = [&](size_t at, size_t length) -> std::optional<int> {
        int value = 0;
        for (size_t i = at; i < at + length; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const auto year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const auto hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (!year || !month || !day || !hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                              std::chrono::day{static_cast<unsigned>(*day)}};
    // The calendar check catches what the digit checks let through, such as month 13 or 30
    // February.
    if (!date.ok()) {
        return std::nullopt;
    }
    return sys_days{date} + hours{*hour} + minutes{*minute} + std::chrono::seconds{*second};
}

std::string GameClock::FormatUtc(TimePoint when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts = {};
    gmtime_r(&seconds, &parts);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", parts.tm_year + 1900, parts.tm_mon + 1,
                       parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
}

} // namespace nibbora
