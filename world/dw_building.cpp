/*
 * Turns a semicolon-separated record into a shared building, or null if it is malformed, and
 * formats buildings for the log.
 */
#include "world/dw_building.h"

#include "engine/base/log.h"
#include "world/dw_text.h"

std::shared_ptr<DW_Building> DW_Building::Parse(std::string_view Value) {
    auto f = dw_text::Split(Value, ';');
    // Fields past the third are ignored; "Tower;45.4" has only two and gives null.
    if (f.size() < 3) return nullptr;
    auto lat = dw_text::ToFloat(f[1]);
    auto lon = dw_text::ToFloat(f[2]);
    // Both values must be tested before the dereferences.
    if (!lat || !lon || !DW_Coordinate::IsOnGlobe(*lat, *lon)) return nullptr;
    auto b = std::make_shared<DW_Building>();
    b->ResourceName = std::string(f[0]);
    b->Latitude = *lat;
    b->Longitude = *lon;
    LOG_INFO(b->ToString());
    return b;
}

std::string DW_Building::ToString() const {
    return "[DW_Building] " + ResourceName + " " + dw_text::ShortFloat(Latitude) + " " + dw_text::ShortFloat(Longitude);
}
