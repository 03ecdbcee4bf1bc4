// UTC dates as the weather records keep them: seconds since 1970-01-01 00:00 UTC (a double), and
// their calendar breakdown (proleptic Gregorian, no leap seconds).
#pragma once

struct DW_UtcTime {
    int year = 1970;
    int month = 1;      // 1..12
    int day = 1;        // 1..31
    int hour = 0;
    int minute = 0;
    double second = 0;  // 0 <= second < 60
    int dayOfYear = 1;  // 1..366

    static DW_UtcTime FromSeconds(double seconds);
    static double ToSeconds(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);
    static double Now();
};
