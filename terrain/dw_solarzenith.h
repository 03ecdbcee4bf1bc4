// The sun's zenith angle for a position and a UTC date and time (NOAA's general solar position
// formulas, single precision): 0 with the sun overhead, 90 on the horizon, above 90 below it.
#pragma once

class DW_SolarZenith {
public:
    DW_SolarZenith() = default;

    // `date` is UTC seconds since 1970-01-01.
    static float ComputeSolarZenith(float latitude, float longitude, double date);
    static float ComputeSolarZenith(float latitude, float longitude);  // now
    // The zenith as above and the sun's azimuth in degrees clockwise from north (0..360).
    static void ComputeSolarPosition(float latitude, float longitude, double date, float& zenith, float& azimuth);
    // Whole days since 2000-01-01 plus the hour as a fraction of a day (0 at 2000-01-01 00:00 UTC).
    static float ConvertToJulian2000(double date);

private:
    static void Compute(float latitude, float longitude, double date, float& zenith, float& azimuth);
};
