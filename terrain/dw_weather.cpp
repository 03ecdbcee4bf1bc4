/*
 * Turns set values, a METAR line, random draws or the stored sliders into one set of weather
 * fields, and turns those fields into an icon name and a short text. The random and slider
 * weathers pass through the constructor with fixed coordinates, so they lie at latitude 45,
 * longitude 0. Order matters throughout: gust figures come from Wind and the solar zenith from
 * position and date, so those inputs are set before SetGusts and SetDate run. The METAR decoder
 * works in passes over one token list, clouds and wind first, because the choice between rain and
 * storm needs the cloud cover.
 */
#include "terrain/dw_weather.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/base/culture.h"
#include "engine/base/localization.h"
#include "engine/base/prefs.h"
#include "engine/base/random.h"
#include "terrain/dw_solarzenith.h"
#include "world/dw_main.h"
#include "world/dw_utc.h"

// Empty until something assigns it, so getMeteoIcon tests it before the call.
std::function<bool(float&)> DW_Weather::SkySunZenith;

namespace {

// A number of a METAR group is unsigned digits only ("043", "15"); "-9", "+1", "1.5", "///" and
// "" are unreadable.
bool ReadDigits(std::string_view s, float& out) {
    // Without this test an empty string would pass the loop and read as 0.
    if (s.empty()) return false;
    int v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return false;
        // The callers here pass at most three characters, so the value stays below 1000 and cannot
        // overflow; a longer input would need a limit.
        v = v * 10 + (c - '0');
    }
    out = float(v);
    return true;
}

// The speed of a wind group after its direction: two or three digits, then an optional gust of
// two or three digits after a "G" ("15", "120", "15G25", "15G120"). The gust is checked, not kept.
bool ReadWindSpeed(std::string_view s, float& out) {
    const std::size_t g = s.find('G');
    const std::string_view speed = s.substr(0, g);
    // The speed is written before the gust is checked, so after a false result `out` may already
    // hold a number and must not be used.
    if (speed.size() < 2 || speed.size() > 3 || !ReadDigits(speed, out)) return false;
    if (g == std::string_view::npos) return true;
    const std::string_view gust = s.substr(g + 1);
    float ignored = 0.0f;
    return gust.size() >= 2 && gust.size() <= 3 && ReadDigits(gust, ignored);
}

// The two-letter codes the weather passes look for anywhere in a group, one bit each.
constexpr unsigned kFog = 1u << 0;    // BR FG FU VA SA HZ PO SS DS DU
constexpr unsigned kRain = 1u << 1;   // DZ RA
constexpr unsigned kSnow = 1u << 2;   // SN SG PL GR GS IC
constexpr unsigned kStorm = 1u << 3;  // SH TS FC SQ

// Sorts by the first letter, then the second; capitals only, and a pair outside the table gives 0.
unsigned PairClass(char a, char b) {
    switch (a) {
        case 'B': return b == 'R' ? kFog : 0;
        case 'F': return (b == 'G' || b == 'U') ? kFog : b == 'C' ? kStorm : 0;
        case 'V': return b == 'A' ? kFog : 0;
        case 'S':
            if (b == 'A' || b == 'S') return kFog;
            if (b == 'N' || b == 'G') return kSnow;
            return (b == 'H' || b == 'Q') ? kStorm : 0;
        case 'H': return b == 'Z' ? kFog : 0;
        case 'P': return b == 'O' ? kFog : b == 'L' ? kSnow : 0;
        case 'D': return (b == 'S' || b == 'U') ? kFog : b == 'Z' ? kRain : 0;
        case 'R': return b == 'A' ? kRain : 0;
        case 'G': return (b == 'R' || b == 'S') ? kSnow : 0;
        case 'I': return b == 'C' ? kSnow : 0;
        case 'T': return b == 'S' ? kStorm : 0;
        default: return 0;
    }
}

// Looks at overlapping pairs and joins their bits: "TSRA" is read as TS, SR, RA and gives kStorm
// and kRain together. Tokens of fewer than two characters give 0.
unsigned Classes(std::string_view token) {
    unsigned c = 0;
    for (std::size_t i = 1; i < token.size(); ++i) c |= PairClass(token[i - 1], token[i]);
    return c;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    // The length test comes first because the unsigned subtraction would wrap for a token shorter
    // than the suffix.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A slider position of the weather screen, 0 to 1. A stored value outside that (a damaged or
// hand-edited store) is clamped and NaN gives the default: the results index enumerations and
// date the record.
float Slider(const char* key, float fallback) {
    const float v = engine::Prefs::GetFloat(key, fallback);
    // NaN compares false with both bounds, so std::clamp would let it through; hence the separate
    // test.
    return std::isnan(v) ? fallback : std::clamp(v, 0.0f, 1.0f);
}

// Rounds a slider position x steps with halves to the even neighbour, as the weather screen does.
int SliderChoice(float value, int steps) { return int(engine::RoundHalfEven(double(value) * steps)); }

}  // namespace

// Reads Wind, which must be set before. A wind of 12 m/s gives a duration of 2.5 and a strength of
// 0.08.
void DW_Weather::SetGusts() {
    WindDuration = Wind / 6.0f + 0.5f;
    WindStrenght = Wind / 200.0f + 0.02f;
}

// Keeps the zenith in step with the date, so changes of Date go through here. Latitude and
// Longitude must already be final, as a later change of position would leave the old zenith
// standing.
void DW_Weather::SetDate(double date) {
    Date = date;
    initialSolarZenith = DW_SolarZenith::ComputeSolarZenith(Latitude, Longitude, Date);
}

DW_Weather::DW_Weather(float timeUTC, DW_WeatherType type, DW_CloudType clouds, float cloudsBase, float wind,
                       float windDirection)
    : DW_Coordinate(0.0f, 45.0f),
      WeatherType(type),
      CloudType(clouds),
      CloudsBase(cloudsBase),
      Wind(wind),
      WindDirection(windDirection),
      TimeUTC(timeUTC) {
    SetGusts();
    SetDate(DefaultDate + double(timeUTC) * 3600.0);
}

int DW_Weather::ZoneOffset(float longitude) {
    // Beyond the globe (or NaN) a longitude has no zone; the conversion to int would be undefined.
    if (!(std::fabs(longitude) <= 180.0f)) return 0;
    // Both the cast and the division drop towards zero, so -14.9 becomes -14 and then zone 0, and
    // zone 0 reaches from just above -15 to just below 15 degrees.
    return int(longitude) / 15;
}

void DW_Weather::InitAtAirport(float localHour, const std::string& airportIdent, double date) {
    DW_AirportPtr airport = DW_Main::getAirport(airportIdent);
    if (!airport) throw std::invalid_argument("no airport " + airportIdent + " for a weather");
    Latitude = airport->Latitude;
    Longitude = airport->Longitude;
    SetGusts();
    // The result is not wrapped to 0..24: 5:00 local at longitude 139.7 gives 5 - 9 = -4. Added to
    // `date` below, that falls on 20:00 of the previous day when `date` is a midnight.
    TimeUTC = localHour - float(ZoneOffset(Longitude));
    SetDate(date + double(TimeUTC) * 3600.0);
}

DW_Weather::DW_Weather(float localHour, DW_WeatherType type, DW_CloudType clouds, float cloudsBase, float wind,
                       float windDirection, const std::string& airportIdent, int weatherTemplate)
    : DW_Weather(localHour, type, clouds, cloudsBase, wind, windDirection, airportIdent, weatherTemplate,
                 DefaultDate) {}

DW_Weather::DW_Weather(float localHour, DW_WeatherType type, DW_CloudType clouds, float cloudsBase, float wind,
                       float windDirection, const std::string& airportIdent, int weatherTemplate, double date)
    : WeatherType(type),
      CloudType(clouds),
      CloudsBase(cloudsBase),
      Wind(wind),
      WindDirection(windDirection),
      WeatherTemplate(weatherTemplate) {
    InitAtAirport(localHour, airportIdent, date);
}

DW_Weather::DW_Weather(float latitude, float longitude, std::string_view report) : DW_Coordinate(longitude, latitude) {
    const std::size_t blank = report.find(' ');
    if (blank != std::string_view::npos) Metar.assign(report.substr(blank));
    SetDate(DW_UtcTime::Now());

    // Tokens after the ident; the first "AUTO" goes, a second one stays (and matches nothing).
    // Reused between reports so that decoding allocates nothing but the report text.
    thread_local std::vector<std::string_view> tokens;
    // The tokens are views into the report of the call that filled them, so those left from an
    // earlier report are dropped before anything reads them.
    tokens.clear();
    bool autoDropped = false;
    std::size_t pos = blank;
    // Starts at the blank after the ident, so a report without a blank yields no tokens. Two
    // blanks in a row give an empty token, which the passes below ignore.
    while (pos != std::string_view::npos && pos < report.size()) {
        const std::size_t start = pos + 1;
        std::size_t end = report.find(' ', start);
        std::string_view tok = report.substr(start, end == std::string_view::npos ? end : end - start);
        pos = end;
        if (!autoDropped && tok == "AUTO") {
            autoDropped = true;
            continue;
        }
        tokens.push_back(tok);
    }

    WeatherType = DW_WeatherType::Clear;
    CloudType = DW_CloudType::None;
    CloudsBase = Wind = WindDirection = WindDuration = WindStrenght = 0.0f;

    // Clouds and wind: the highest layer with a readable height wins, with its own cover.
    for (const std::string_view t : tokens) {
        float base = 0.0f;
        DW_CloudType cover = DW_CloudType::None;
        if (t == "CAVOK") {
            base = 3000.0f;
        } else if (t.size() >= 3) {
            const std::string_view head = t.substr(0, 3);
            bool layer = true;
            if (head == "FEW") cover = DW_CloudType::Few;
            else if (head == "SCT") cover = DW_CloudType::Scattered;
            else if (head == "BKN") cover = DW_CloudType::Broken;
            else if (head == "OVC") cover = DW_CloudType::Overcast;
            else layer = false;
            float hundredsFt = 0.0f;
            // Hundreds of feet to metres: "BKN012" gives 12 x 30.48 = 365.76. Only three
            // characters are read, so a suffix as in "BKN030CB" does no harm.
            if (layer && t.size() >= 6 && ReadDigits(t.substr(3, 3), hundredsFt)) base = hundredsFt * 30.48f;
        }
        // Cover and base change together, so a layer with an unreadable height ("OVC///") or
        // height 000 leaves both alone. At equal heights the first layer stays.
        if (base > CloudsBase) {
            CloudsBase = base;
            CloudType = cover;
        }
        const bool knotsUnit = EndsWith(t, "KT");
        // Seven characters leave at least four once the unit is cut off, so the substr(3) below
        // stays in range. If several groups match, the last one sets the wind.
        if (t.size() >= 7 && (knotsUnit || EndsWith(t, "MPS"))) {
            float dir = 0.0f;
            // A direction that is not a number, such as "VRB", gets a random bearing.
            WindDirection = ReadDigits(t.substr(0, 3), dir) ? dir : engine::Random::Range(0.0f, 359.0f);
            const std::string_view body = t.substr(0, t.size() - (knotsUnit ? 2 : 3));
            float speed = 0.0f;
            if (!ReadWindSpeed(body.substr(3), speed)) {
                Wind = engine::Random::Range(0.0f, 10.0f);
                continue;
            }
            // Knots to m/s: "27015KT" gives direction 270 and 15 x 0.5144445, about 7.7 m/s.
            Wind = t.find("KT") != std::string_view::npos ? speed * 0.5144445f : speed;
        }
    }
    // Zero still means that no layer was read; the cover is then None.
    if (CloudsBase == 0.0f) CloudsBase = 3000.0f;

    // Plain substring tests over every group, trend and remarks included ("TEMPO" reads as fog);
    // each pass overrides the one before it.
    unsigned any = 0;
    for (const std::string_view t : tokens) any |= Classes(t);
    if (any & kFog) WeatherType = DW_WeatherType::Fog;
    if (any & (kRain | kSnow)) {
        // Goes in token order, so the last rain or snow group decides. Within one group snow is
        // tested second, so "RASN" ends as Snow.
        for (const std::string_view t : tokens) {
            const unsigned c = Classes(t);
            if (c & kRain)
                WeatherType = CloudType == DW_CloudType::Overcast ? DW_WeatherType::Storm : DW_WeatherType::Rain;
            if (c & kSnow) WeatherType = DW_WeatherType::Snow;
        }
    }
    if (any & kStorm) WeatherType = DW_WeatherType::Storm;

    WindDuration = Wind / 6.0f + 0.5f;
    // Spreads the strength by 0.005 either side of the SetGusts formula: at 10 m/s it lies between
    // 0.065 and 0.075, and a storm doubles that to 0.13 to 0.15.
    WindStrenght = engine::Random::Range(Wind / 200.0f + 0.015f, Wind / 200.0f + 0.025f);
    if (WeatherType == DW_WeatherType::Storm) {
        WindDuration *= 2.0f;
        WindStrenght *= 2.0f;
    }
}

std::shared_ptr<DW_Weather> DW_Weather::Clone() const {
    auto w = std::make_shared<DW_Weather>();
    w->WeatherType = WeatherType;
    w->CloudType = CloudType;
    w->CloudsBase = CloudsBase;
    w->Wind = Wind;
    w->WindDirection = WindDirection;
    // Gusts are copied, not worked out again from Wind, since a decoded report draws its strength
    // at random and doubles both figures in a storm.
    w->WindDuration = WindDuration;
    w->WindStrenght = WindStrenght;
    w->Latitude = Latitude;
    w->Longitude = Longitude;
    w->TimeUTC = TimeUTC;
    // Comes after the position is copied, because it computes the clone's zenith from it.
    w->SetDate(Date);
    return w;
}

void DW_Weather::UpdateDateTimeTo(double date) { SetDate(date); }

std::shared_ptr<DW_Weather> DW_Weather::GetRandom() {
    using engine::Random;
    const float r1 = Random::Range(0.0f, 1.0f), r2 = Random::Range(0.0f, 1.0f), r3 = Random::Range(0.0f, 1.0f);
    const float direction = Random::Range(0.0f, 360.0f);
    const float r5 = Random::Range(0.0f, 1.0f), r6 = Random::Range(0.0f, 1.0f);
    const float r7 = Random::Range(0.0f, 1.0f), r8 = Random::Range(0.0f, 1.0f);
    const float hour = Random::Range(0.0f, 24.0f);
    // Multiplying the draws favours light winds: three draws of 0.5 give 0.125 x 30 = 3.75 m/s.
    const float wind = r1 * r2 * r3 * MAX_WIND;
    // The product leans towards the low values: anything under 0.25 is Clear, and two draws of 0.5
    // give 1, Fog.
    const auto type = DW_WeatherType(int(r5 * r6 * 4.0f));
    // Relies on the order of the enumeration, where Rain, Storm and Snow follow Clear and Fog;
    // these three come with full cover.
    const auto clouds = type >= DW_WeatherType::Rain ? DW_CloudType::Overcast : DW_CloudType(int(r7 * r8 * 4.0f));
    return std::make_shared<DW_Weather>(hour, type, clouds, 4000.0f, wind, direction);
}

std::shared_ptr<DW_Weather> DW_Weather::GetFromSettings() {
    const float hour = Slider("weathertime", 0.5f) * 24.0f;
    const float wind = Slider("weatherwind", 0.2f) * MAX_WIND;
    // Five positions, 0 to 4, match the five values of each enumeration: 0.6 x 4 = 2.4 rounds to
    // Scattered. An added value would need a new step count here.
    const auto clouds = DW_CloudType(SliderChoice(Slider("weatherclouds", 0.2f), 4));
    const auto type = DW_WeatherType(SliderChoice(Slider("weathertype", 0.0f), 4));
    // No slider holds the direction, so each call draws a new one.
    const float direction = engine::Random::Range(0.0f, 360.0f);
    return std::make_shared<DW_Weather>(hour, type, clouds, 4000.0f, wind, direction);
}

std::string DW_Weather::getMeteoIcon() const {
    float zenith = initialSolarZenith;
    float sky = 0.0f;
    // The hook fills a separate variable, so when it returns false the zenith stored for this
    // weather's own date and place still counts.
    if (SkySunZenith && SkySunZenith(sky)) zenith = sky;
    // Above 90 degrees the sun is below the horizon; exactly 90 still counts as day.
    std::string name = zenith > 90.0f ? "night" : "day";
    switch (WeatherType) {
        case DW_WeatherType::Fog: return name + "_fog";
        case DW_WeatherType::Rain:
        case DW_WeatherType::Storm: return name + "_rain";
        case DW_WeatherType::Snow: return name + "_snow";
        case DW_WeatherType::Clear: break;
    }
    // Reached only in clear weather; a cover of None or Few keeps the plain name.
    if (CloudType >= DW_CloudType::Scattered) name += "_clouds";
    return name;
}

std::string DW_Weather::getMeteoDescription() const {
    std::string key = "meteo_";
    switch (WeatherType) {
        case DW_WeatherType::Rain:
        case DW_WeatherType::Storm: key += "RAIN"; break;
        case DW_WeatherType::Fog: key += "FOG"; break;
        case DW_WeatherType::Snow: key += "SNOW"; break;
        case DW_WeatherType::Clear: key += CloudType >= DW_CloudType::Scattered ? "CLOUDS" : "NORMAL"; break;
    }
    // The clock time comes from Date, so it follows UpdateDateTimeTo.
    return engine::FormatComposite("{0:HH:mm} UTC", {engine::FormatArg::Date(Date)}) + "\n" +
           engine::Localization::Get(key);
}
