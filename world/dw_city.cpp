/*
 * Turns one semicolon-separated line into a city, all or nothing: the record is filled only once
 * the three numbers have parsed and the position is on the globe.
 */
#include "world/dw_city.h"

#include "world/dw_coordinate.h"
#include "world/dw_text.h"

std::optional<DW_City> DW_City::Parse(std::string_view Value) {
    auto f = dw_text::Split(Value, ';');
    if (f.size() < 5) return std::nullopt;
    auto lat = dw_text::ToFloat(f[2]);
    auto lon = dw_text::ToFloat(f[3]);
    auto pop = dw_text::ToInt(f[4]);
    if (!lat || !lon || !pop || !DW_Coordinate::IsOnGlobe(*lat, *lon)) return std::nullopt;
    DW_City c;
    c.Name = std::string(f[1]);
    c.Latitude = *lat;
    c.Longitude = *lon;
    c.Population = *pop;
    return c;
}
