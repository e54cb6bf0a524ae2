#include "host/posix_zone.h"

#include <cctype>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

bool IsLeap(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(std::int64_t year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Reads the text from the front of `text` as it goes; each step says whether it found
// what it wanted, and a value that does not parse whole is no zone.
struct Reader {
    std::string_view text;
    bool AtEnd() const { return text.empty(); }
    bool Take(char c) {
        if (text.empty() || text.front() != c) return false;
        text.remove_prefix(1);
        return true;
    }
    bool Digit() const {
        return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
    }
    // Up to three digits: no field of the form is longer.
    bool Number(long& value) {
        if (!Digit()) return false;
        value = 0;
        for (int digits = 0; Digit(); ++digits) {
            if (digits == 3) return false;
            value = value * 10 + (text.front() - '0');
            text.remove_prefix(1);
        }
        return true;
    }
};

// A zone's name: three letters at least, or anything of letters, digits, '+' and '-' in
// angle brackets.
bool Name(Reader& in) {
    std::size_t length = 0;
    if (in.Take('<')) {
        while (length < in.text.size() && in.text[length] != '>') {
            unsigned char c = static_cast<unsigned char>(in.text[length]);
            if (!std::isalnum(c) && c != '+' && c != '-') return false;
            ++length;
        }
        if (length < 3 || length == in.text.size()) return false;
        in.text.remove_prefix(length + 1);
        return true;
    }
    while (length < in.text.size() && std::isalpha(static_cast<unsigned char>(in.text[length])))
        ++length;
    if (length < 3) return false;
    in.text.remove_prefix(length);
    return true;
}

// [+|-]hh[:mm[:ss]], the hours at most `largestHour`; a '-' is east for an offset.
bool Duration(Reader& in, long largestHour, long& seconds) {
    bool negative = in.Take('-');
    if (!negative) in.Take('+');
    long hours = 0, minutes = 0, secs = 0;
    if (!in.Number(hours) || hours > largestHour) return false;
    if (in.Take(':')) {
        if (!in.Number(minutes) || minutes > 59) return false;
        if (in.Take(':') && (!in.Number(secs) || secs > 59)) return false;
    }
    seconds = (hours * 3600 + minutes * 60 + secs) * (negative ? -1 : 1);
    return true;
}

bool Rule(Reader& in, DaylightRule& rule) {
    long a = 0, b = 0, c = 0;
    if (in.Take('J')) {
        if (!in.Number(a) || a < 1 || a > 365) return false;
        rule.kind = DaylightRule::Kind::JulianNoLeap;
        rule.day = static_cast<int>(a);
    } else if (in.Take('M')) {
        if (!in.Number(a) || a < 1 || a > 12 || !in.Take('.') || !in.Number(b) || b < 1 || b > 5 ||
            !in.Take('.') || !in.Number(c) || c > 6)
            return false;
        rule.kind = DaylightRule::Kind::MonthWeekDay;
        rule.month = static_cast<int>(a);
        rule.week = static_cast<int>(b);
        rule.day = static_cast<int>(c);
    } else {
        if (!in.Number(a) || a > 365) return false;
        rule.kind = DaylightRule::Kind::ZeroBased;
        rule.day = static_cast<int>(a);
    }
    rule.time = 2 * 3600;
    // Times past a day, or before it, say a change at the end of another day.
    return !in.Take('/') || Duration(in, 167, rule.time);
}

// Seconds since 1970-01-01 UTC of midnight UTC on the rule's day in `year`.
std::int64_t MidnightOfRule(const DaylightRule& rule, std::int64_t year) {
    std::int64_t january1 = DaysFromCivil(year, 1, 1);
    std::int64_t day = 0;
    switch (rule.kind) {
        case DaylightRule::Kind::JulianNoLeap:
            day = rule.day - 1 + (IsLeap(year) && rule.day >= 60 ? 1 : 0);
            break;
        case DaylightRule::Kind::ZeroBased:
            day = rule.day;
            break;
        case DaylightRule::Kind::MonthWeekDay: {
            std::int64_t first = DaysFromCivil(year, rule.month, 1);
            // 1970-01-01 was a Thursday.
            int weekday = static_cast<int>(((first % 7) + 7 + 4) % 7);
            int date = (rule.day - weekday + 7) % 7;
            for (int week = 1; week < rule.week && date + 7 < DaysInMonth(year, rule.month); ++week)
                date += 7;
            day = first - january1 + date;
            break;
        }
    }
    return (january1 + day) * kSecondsPerDay;
}

}  // namespace

std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2;
    std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    std::int64_t yearOfEra = year - era * 400;
    std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day) {
    days += 719468;
    std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    std::int64_t dayOfEra = days - era * 146097;
    std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = yearOfEra + era * 400 + (month <= 2);
}

std::optional<PosixZone> ParsePosixZone(std::string_view text) {
    for (std::string_view utc : {"UTC", "UCT", "GMT"})
        if (text == utc) return PosixZone{};
    Reader in{text};
    PosixZone zone;
    if (!Name(in) || !Duration(in, 24, zone.standardOffset)) return std::nullopt;
    if (in.AtEnd()) return zone;
    if (!Name(in)) return std::nullopt;
    zone.daylight = true;
    zone.daylightOffset = zone.standardOffset - 3600;
    if (!in.text.empty() && in.text.front() != ',' && !Duration(in, 24, zone.daylightOffset))
        return std::nullopt;
    // Without its rules a daylight time would be a guess.
    if (!in.Take(',') || !Rule(in, zone.start) || !in.Take(',') || !Rule(in, zone.end) ||
        !in.AtEnd())
        return std::nullopt;
    return zone;
}

long OffsetEastAt(const PosixZone& zone, std::int64_t instant) {
    if (!zone.daylight) return -zone.standardOffset;
    std::int64_t year = 0;
    int month = 0, day = 0;
    CivilFromDays(
        instant >= 0 ? instant / kSecondsPerDay : (instant - kSecondsPerDay + 1) / kSecondsPerDay,
        year, month, day);
    // The start is given in standard time, the end in daylight time.
    std::int64_t start = MidnightOfRule(zone.start, year) + zone.start.time + zone.standardOffset;
    std::int64_t end = MidnightOfRule(zone.end, year) + zone.end.time + zone.daylightOffset;
    // South of the equator daylight time runs over the new year.
    bool daylight =
        start > end ? (instant < end || instant >= start) : (instant >= start && instant < end);
    return -(daylight ? zone.daylightOffset : zone.standardOffset);
}

ClockReading TimeInZone(const PosixZone& zone, std::int64_t instant) {
    std::int64_t local = instant + OffsetEastAt(zone, instant);
    std::int64_t days = (local >= 0 ? local : local - 86399) / 86400;
    std::int64_t year = 0;
    int month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    auto second = static_cast<int>(local - days * 86400);
    return ClockReading{static_cast<int>(year), month,      day, second / 3600,
                        second / 60 % 60,       second % 60};
}
