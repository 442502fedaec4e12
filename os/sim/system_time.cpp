// getSystemTime on the virtual clock: a UTC instant fixed at a virtual time, plus the virtual
// milliseconds since. (Calendar arithmetic by hand: <chrono>'s calendar does not build with the
// GBK execution character set.)
#include "os/sim/system_time.h"

#include "os/sim/world.h"

#include <cstdint>

namespace ossim {

namespace {

constexpr std::int64_t msPerDay = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the previous year and the
    // leap day falls last. For the epoch day (1970, 1, 1): y becomes 1969, era 4, yoe 369, doy
    // 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // doy counts days from March 1: m + 9 maps January and February to months 10 and 11, and m - 3
    // maps the others to 0 to 9.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil with the same March-based counting; z = 0 gives back year 1970,
// month 1, day 1.
void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

// The clock reads utcMs at virtual time at and runs forward with the virtual clock from there.
struct Anchor {
    std::int64_t utcMs = 0; // since 1970-01-01
    std::uint64_t at = 0;   // virtual time it was set
};

// wDayOfWeek is not read, and no field is range-checked.
std::int64_t toMs(const os::SystemTime& t) {
    return daysFromCivil(t.wYear, t.wMonth, t.wDay) * msPerDay +
           ((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * std::int64_t{1000} + t.wMilliseconds;
}

// The third field is wDayOfWeek, which toMs ignores. at = 0 ties the default instant to the moment
// of the reset.
Anchor defaultAnchor() {
    return Anchor{toMs(os::SystemTime{2026, 3, 0, 14, 9, 30, 0, 0}), 0};
}

Anchor anchor = defaultAnchor();
ResetHook resetTime([](World::Lock&) { anchor = defaultAnchor(); });

} // namespace

void setSystemTime(const os::SystemTime& utc) {
    World& world = World::get();
    World::Lock lock(world.mutex);
    anchor = Anchor{toMs(utc), world.now()};
}

} // namespace ossim

namespace os {

void getSystemTime(SystemTime* time) {
    ossim::World& world = ossim::World::get();
    ossim::World::Lock lock(world.mutex);
    world.self(lock);
    if (time == nullptr) {
        return;
    }
    // The anchor instant plus the virtual milliseconds elapsed since it was set.
    const std::int64_t ms =
        ossim::anchor.utcMs + static_cast<std::int64_t>(world.now() - ossim::anchor.at);
    // Division truncates toward zero, so negative ms is shifted first. ms = -1 gives days -1 and
    // inDay 86399999, which is 23:59:59.999 on the day before the epoch.
    const std::int64_t days =
        (ms >= 0 ? ms : ms - (ossim::msPerDay - 1)) / ossim::msPerDay; // floor
    const std::int64_t inDay = ms - days * ossim::msPerDay;
    std::int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    ossim::civilFromDays(days, y, m, d);
    time->wYear = static_cast<std::uint16_t>(y);
    time->wMonth = static_cast<std::uint16_t>(m);
    time->wDay = static_cast<std::uint16_t>(d);
    // 1970-01-01 was a Thursday (4).
    time->wDayOfWeek = static_cast<std::uint16_t>(((days % 7) + 7 + 4) % 7);
    time->wHour = static_cast<std::uint16_t>(inDay / 3600000);
    time->wMinute = static_cast<std::uint16_t>(inDay / 60000 % 60);
    time->wSecond = static_cast<std::uint16_t>(inDay / 1000 % 60);
    time->wMilliseconds = static_cast<std::uint16_t>(inDay % 1000);
}

} // namespace os
