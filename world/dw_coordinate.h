// A latitude and longitude in degrees (single precision, as the world data files store them).
#pragma once

class DW_Coordinate {
public:
    float Latitude = 0.0f;
    float Longitude = 0.0f;

    DW_Coordinate() = default;
    DW_Coordinate(float latitude, float longitude) : Latitude(latitude), Longitude(longitude) {}
    virtual ~DW_Coordinate() = default;
};
