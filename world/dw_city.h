// A city of the world map: line "(unused);name;latitude;longitude;population".
#pragma once

#include <optional>
#include <string>
#include <string_view>

class DW_City {
public:
    std::string Name;
    int Population = 0;
    float Latitude = 0.0f;
    float Longitude = 0.0f;

    // nullopt when a field is missing or a number does not parse.
    static std::optional<DW_City> Parse(std::string_view Value);
};
