/*
 * Keeps simulated time in two independent counts, the wall clock in microseconds and the elapsed
 * milliseconds behind the tick count, and converts the first to and from calendar dates. Without a
 * zone the conversion is plain arithmetic on day numbers; following the zone it goes through
 * localtime_r and mktime, so the process's TZ decides the reading. Setting a date in zone mode
 * works by trial: a candidate moment is stored, read back through Now, and kept when the reading
 * matches. Move advances both counts, while Step and the setters touch the wall clock alone.
 */
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace horalux {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kUsPerDay = kMsPerDay * 1000;

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Counts years from March, so January and February belong to the year before and a leap day
  // falls at the very end of its year.
  y -= m <= 2;
  // Rounds down for negative years too: -1 must land in era -1, which plain division would make 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: 31 for
  // April, 61 for May.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years hold 146097 days, and 719468 days lie between 1 March of year 0 and 1 January 1970.
  // For 5 March 1996: era 4, doe 144640, so 584388 + 144640 - 719468 = 9560.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil.
void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days before dividing by 365. Day 1460 is the leap day ending
  // year 3; without them it would count as year 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

bool IsLeapYear(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; SetNow checks it before calling.
unsigned DaysInMonth(unsigned y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

std::int64_t MsOfDay(unsigned hour, unsigned minute, unsigned second, unsigned hundredths) {
  return ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + hundredths * 10;
}

// Rounds towards minus infinity, so the remainder a caller derives is never negative for a
// positive divisor. One microsecond before 1970 belongs to day -1, not day 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

}  // namespace

FakeClock::FakeClock() : tickBase_(100'000) { SetNow(DateTime{1996, 3, 5, 10, 0, 0, 0}); }

DateTime FakeClock::Now() const {
  if (followZone_) {
    const std::int64_t seconds = FloorDiv(wallUs_, 1'000'000);
    const time_t t = static_cast<time_t>(seconds);
    tm local{};
    localtime_r(&t, &local);
    DateTime now;
    now.year = static_cast<std::uint16_t>(local.tm_year + 1900);
    now.month = static_cast<std::uint16_t>(local.tm_mon + 1);
    now.day = static_cast<std::uint16_t>(local.tm_mday);
    now.hour = static_cast<std::uint16_t>(local.tm_hour);
    now.minute = static_cast<std::uint16_t>(local.tm_min);
    now.second = static_cast<std::uint16_t>(local.tm_sec);
    now.hundredths = static_cast<std::uint16_t>((wallUs_ - seconds * 1'000'000) / 10'000);
    return now;
  }
  const std::int64_t days = FloorDiv(wallUs_, kUsPerDay);
  const std::int64_t ms = (wallUs_ - days * kUsPerDay) / 1000;
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  CivilFromDays(days, year, month, day);
  DateTime now;
  now.year = static_cast<std::uint16_t>(year);
  now.month = static_cast<std::uint16_t>(month);
  now.day = static_cast<std::uint16_t>(day);
  now.hour = static_cast<std::uint16_t>(ms / 3'600'000);
  now.minute = static_cast<std::uint16_t>(ms / 60'000 % 60);
  now.second = static_cast<std::uint16_t>(ms / 1000 % 60);
  now.hundredths = static_cast<std::uint16_t>(ms % 1000 / 10);
  return now;
}

// The checks run left to right, and the month must pass before DaysInMonth may use it.
void FakeClock::SetNow(const DateTime& now) {
  const bool valid = now.year >= 1 && now.month >= 1 && now.month <= 12 && now.day >= 1 &&
                     now.day <= DaysInMonth(now.year, now.month) && now.hour <= 23 &&
                     now.minute <= 59 && now.second <= 59 && now.hundredths <= 99;
  if (!valid) {
    ADD_FAILURE() << "FakeClock::SetNow: impossible date or time " << now.year << '-' << now.month
                  << '-' << now.day << ' ' << now.hour << ':' << now.minute << ':' << now.second
                  << '.' << now.hundredths;
    return;
  }
  if (followZone_) {
    // A reading inside a repeated hour is taken as its first pass.
    tm local{};
    local.tm_year = now.year - 1900;
    local.tm_mon = now.month - 1;
    local.tm_mday = now.day;
    local.tm_hour = now.hour;
    local.tm_min = now.minute;
    local.tm_sec = now.second;
    // Asks for the moment as if daylight-saving time were in force. In a repeated hour that is the
    // first pass; outside summer time the reading comes back shifted, and TrySetMoment rejects it.
    local.tm_isdst = 1;
    const std::int64_t summer = std::mktime(&local);
    if (TrySetMoment(summer, now)) return;
    // mktime normalises the structure it is given, so the fields are filled again before the
    // second call.
    local = tm{};
    local.tm_year = now.year - 1900;
    local.tm_mon = now.month - 1;
    local.tm_mday = now.day;
    local.tm_hour = now.hour;
    local.tm_min = now.minute;
    local.tm_sec = now.second;
    local.tm_isdst = -1;
    SetUtcSeconds(std::mktime(&local));
    // Has to follow SetUtcSeconds, which overwrites the whole count with full seconds.
    wallUs_ += now.hundredths * 10'000;
    return;
  }
  // 5 March 1996 at 10:00 gives 9560 days and 36,000,000 ms, together 826,020,000,000 ms before
  // the scaling to microseconds.
  wallUs_ = (DaysFromCivil(now.year, now.month, now.day) * kMsPerDay +
             MsOfDay(now.hour, now.minute, now.second, now.hundredths)) *
            1000;
}

// Now reads wallUs_, so the candidate has to be stored before it can be checked; the kept value
// undoes a mismatch.
bool FakeClock::TrySetMoment(std::int64_t seconds, const DateTime& wanted) {
  const std::int64_t kept = wallUs_;
  wallUs_ = seconds * 1'000'000 + wanted.hundredths * 10'000;
  if (Now() == wanted) return true;
  wallUs_ = kept;
  return false;
}

void FakeClock::FollowZone(bool follow) {
  // Setting the same reading again would not be neutral: it drops microseconds below a hundredth
  // and turns a second pass of a repeated hour into the first.
  if (follow == followZone_) return;
  // The local reading stays, and becomes (or stops being) one of the zone.
  const DateTime local = Now();
  // The flag changes between the read and the write, because Now and SetNow each interpret wallUs_
  // according to it.
  followZone_ = follow;
  SetNow(local);
}

void FakeClock::SetUtcSeconds(std::int64_t seconds) { wallUs_ = seconds * 1'000'000; }

std::int64_t FakeClock::TimeOfDayMicroseconds() const {
  // Here wallUs_ counts from UTC, so its remainder within a day is not local time. The whole
  // seconds come from the local reading, the fraction from the moment itself.
  if (followZone_) {
    const DateTime now = Now();
    return ((static_cast<std::int64_t>(now.hour) * 60 + now.minute) * 60 + now.second) * 1'000'000 +
           (wallUs_ - FloorDiv(wallUs_, 1'000'000) * 1'000'000);
  }
  return wallUs_ - FloorDiv(wallUs_, kUsPerDay) * kUsPerDay;
}

void FakeClock::Step(std::int64_t microseconds) { wallUs_ += microseconds; }

void FakeClock::Move(std::uint64_t milliseconds) {
  elapsed_ += milliseconds;
  wallUs_ += static_cast<std::int64_t>(milliseconds) * 1000;
}

}  // namespace horalux
