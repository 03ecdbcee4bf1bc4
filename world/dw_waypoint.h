// World records read from the "dworld/" data files: navigation waypoints and airports.
// Lines are ";"-separated with en-US numbers:
//   waypoint: latitude;longitude;type;ident
//   airport:  (unused);ident;name;latitude;longitude;continent;country;city;orientation;length
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "world/dw_coordinate.h"

// The weather record is the terrain's, above the world data: an airport only keeps the one the
// weather stations give it (terrain/dw_weather_stations.h).
class DW_Weather;

class DW_Waypoint : public DW_Coordinate {
public:
    // Empty text means unset (a line that failed to parse leaves the later fields so).
    std::string Ident;
    std::string Type;  // one-character code; "X" is an airport
    std::string uid;   // "WP" + Type + Ident + longitude + "X" + latitude

    DW_Waypoint() = default;
    DW_Waypoint(std::string _uid, std::string _Ident, std::string _Type, const DW_Coordinate& Coordinate);

    // Parses a waypoint line. A failure logs "value:" + line and returns the record as far as it
    // was filled.
    static std::shared_ptr<DW_Waypoint> Parse(std::string_view Value);
    // The same without logging; false when some field failed.
    static bool TryParse(std::string_view Value, DW_Waypoint& out);

    bool isAirport() const { return Type == "X"; }
    std::string Description() const;
    int IconId() const;
    // The waypoint line with its line feed.
    std::string ToString() const override;
};

class DW_Airport : public DW_Waypoint {
public:
    std::string Name;
    std::string Continent;
    std::string Country;
    std::string City;
    float Lenght = 0.0f;       // runway length, metres (kept, not used)
    float Orientation = 0.0f;  // runway heading, degrees: the map turns the airport pin by it
    bool IsActive = false;
    std::shared_ptr<DW_Weather> CurrentWeather;

    // Parses an airport line; false when a field is missing or a number does not parse.
    static bool TryParse(std::string_view Value, DW_Airport& out);
    static std::shared_ptr<DW_Airport> Parse(std::string_view Value);

    // Long names lose the blanks around " - ", then around " / ", then every " Airport".
    static std::string ShortenName(std::string name);

    std::string MenuDescription() const;  // "LIPX CASELLE (VR) ITALY"
    std::string ToString() const override;
};

using DW_WaypointPtr = std::shared_ptr<DW_Waypoint>;
using DW_AirportPtr = std::shared_ptr<DW_Airport>;
