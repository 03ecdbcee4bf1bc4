// World records read from the "dworld/" data files: navigation waypoints and airports.
#pragma once

#include <memory>
#include <string>

#include "world/dw_coordinate.h"

class DW_Waypoint : public DW_Coordinate {
public:
    std::string Ident;
    std::string Type;
    std::string uid;
};

class DW_Airport : public DW_Waypoint {
public:
    std::string Name;
    std::string Continent;
    std::string Country;
    std::string City;
};

using DW_AirportPtr = std::shared_ptr<DW_Airport>;
