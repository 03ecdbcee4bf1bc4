/*
 * Computes the sun's place in the sky from the hour angle and the declination. The public calls
 * end in ComputeSolarPosition, which answers a repeated question from a one-entry cache per thread
 * and otherwise runs Compute. ConvertToJulian2000 stands apart and uses only the calendar fields.
 */
#include "terrain/dw_solarzenith.h"

#include <cmath>
#include <cstring>

#include "world/dw_utc.h"

float DW_SolarZenith::ComputeSolarZenith(float latitude, float longitude, double date) {
    float zenith = 0.0f, azimuth = 0.0f;
    ComputeSolarPosition(latitude, longitude, date, zenith, azimuth);
    return zenith;
}

void DW_SolarZenith::ComputeSolarPosition(float latitude, float longitude, double date, float& zenith,
                                          float& azimuth) {
    // The sky asks several times a frame for the same place and time: the last answer is kept.
    struct Last {
        float latitude, longitude;
        double date;
        float zenith, azimuth;
        bool valid = false;
    };
    thread_local Last last;
    // Compared bit by bit, so a NaN input matches itself and any other change, however small,
    // computes anew.
    if (last.valid && std::memcmp(&last.latitude, &latitude, sizeof latitude) == 0 &&
        std::memcmp(&last.longitude, &longitude, sizeof longitude) == 0 && std::memcmp(&last.date, &date, sizeof date) == 0) {
        zenith = last.zenith;
        azimuth = last.azimuth;
        return;
    }
    Compute(latitude, longitude, date, zenith, azimuth);
    last = Last{latitude, longitude, date, zenith, azimuth, true};
}

void DW_SolarZenith::Compute(float latitude, float longitude, double date, float& zenith, float& azimuth) {
    const DW_UtcTime t = DW_UtcTime::FromSeconds(date);
    // The fractional year in radians: 2 pi / 365 for each day since 1 January, shifted by the hour
    // from noon.
    const float g = 0.017214207f * (float(t.dayOfYear - 1) + float(t.hour - 12) / 24.0f);
    const float eqtime = 229.18f * (0.000075f + 0.001868f * std::cos(g) - 0.032077f * std::sin(g) -
                                    0.014615f * std::cos(2.0f * g) - 0.040849f * std::sin(2.0f * g));
    const float decl = 0.006918f - 0.399912f * std::cos(g) + 0.070257f * std::sin(g) -
                       0.006758f * std::cos(2.0f * g) + 0.000907f * std::sin(2.0f * g) -
                       0.002697f * std::cos(3.0f * g) + 0.00148f * std::sin(3.0f * g);
    // True solar time in minutes, 4 for each degree east. At 12:00 UTC and longitude 15, leaving
    // eqtime aside, it is 780, an hour angle of 15 degrees. It may leave 0..1440, as only the sine
    // and cosine of the angle are used.
    const float tst = float(t.hour) * 60.0f + float(t.minute) + float(t.second) / 60.0f + eqtime + 4.0f * longitude;
    const float ha = (tst / 4.0f - 180.0f) * 0.017453292f;
    const float lat = latitude * 0.017453292f;
    float c = std::sin(lat) * std::sin(decl) + std::cos(lat) * std::cos(decl) * std::cos(ha);
    c = std::fmax(-1.0f, std::fmin(1.0f, c));  // rounding can step just past +-1 at the sub-solar point
    const float z = std::acos(c);
    zenith = z * 57.29578f;
    // NOAA: cos(180 - azimuth) = -(sin(lat) cos(zenith) - sin(decl)) / (cos(lat) sin(zenith)).
    const float den = std::cos(lat) * std::sin(z);
    float a = 0.0f;
    // At a pole, or with the sun straight above or below, the azimuth is undefined; a stays 0 and
    // the result is 180.
    if (std::fabs(den) > 1e-6f) {
        float ca = (std::sin(lat) * std::cos(z) - std::sin(decl)) / den;
        ca = std::fmax(-1.0f, std::fmin(1.0f, ca));
        a = std::acos(ca) * 57.29578f;  // from south, turning towards the west when the hour angle is positive
    }
    // With a = 90 the morning sun stands at 90, east, and the afternoon sun at 270, west.
    azimuth = std::sin(ha) > 0.0f ? std::fmod(180.0f + a, 360.0f) : 180.0f - a;
    if (azimuth < 0.0f) azimuth += 360.0f;
}

float DW_SolarZenith::ComputeSolarZenith(float latitude, float longitude) {
    return ComputeSolarZenith(latitude, longitude, DW_UtcTime::Now());
}

float DW_SolarZenith::ConvertToJulian2000(double date) {
    const DW_UtcTime t = DW_UtcTime::FromSeconds(date);
    int m = t.month, y = t.year;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // last. For 2000-01-01 the month term is 1532 / 5 = 306 and days comes to 0.
    if (m <= 2) {
        m += 12;
        y -= 1;
    }
    const int days = t.day + (153 * m - 457) / 5 + 365 * y + y / 4 - y / 100 + y / 400 + 1721119 - 2451545;
    // Minutes and seconds are dropped.
    return float(t.hour) / 24.0f + float(days);
}
