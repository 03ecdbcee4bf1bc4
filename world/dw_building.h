// A building placed by the terrain tile: line "resource;latitude;longitude".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "world/dw_coordinate.h"

class DW_Building : public DW_Coordinate {
public:
    std::string ResourceName;  // resource path of the building's template

    // Parses a building line and logs it; nullptr when a field is missing or not a number.
    static std::shared_ptr<DW_Building> Parse(std::string_view Value);
    std::string ToString() const override;  // "[DW_Building] name lat lon"
};

using DW_BuildingPtr = std::shared_ptr<DW_Building>;
