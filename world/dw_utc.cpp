/*
 * Converts between seconds since 1970 and calendar fields by way of a whole day number.
 * FromSeconds splits off the days, turns them into a date and divides the rest into hours, minutes
 * and seconds; ToSeconds adds the same parts up again.
 */
#include "world/dw_utc.h"

#include <chrono>
#include <cmath>

namespace {

// Days from 1970-01-01 to y-m-d and back (H. Hinnant's civil calendar algorithms).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last:
    // March 1 gets doy 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down; yoe then
    // stays within 0..399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months counted from March: mp 0 is March, 9 is December, 10 and 11 are January and February
    // of the next calendar year.
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

}  // namespace

DW_UtcTime DW_UtcTime::FromSeconds(double seconds) {
    // A date beyond some 30 million years (or NaN) reads as the epoch: converting it would overflow.
    if (!(std::fabs(seconds) < 1e15)) seconds = 0.0;
    DW_UtcTime t;
    // Rounding down keeps the rest non-negative before 1970: -1 second gives day -1 and rest
    // 86399, which is 1969-12-31 23:59:59.
    const double days = std::floor(seconds / 86400.0);
    double rest = seconds - days * 86400.0;
    CivilFromDays((long long)days, t.year, t.month, t.day);
    t.hour = int(rest / 3600.0);
    rest -= t.hour * 3600.0;
    t.minute = int(rest / 60.0);
    t.second = rest - t.minute * 60.0;
    t.dayOfYear = int((long long)days - DaysFromCivil(t.year, 1, 1)) + 1;
    return t;
}

double DW_UtcTime::ToSeconds(int year, int month, int day, int hour, int minute, double second) {
    return double(DaysFromCivil(year, unsigned(month), unsigned(day))) * 86400.0 + hour * 3600.0 + minute * 60.0 +
           second;
}

double DW_UtcTime::Now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
