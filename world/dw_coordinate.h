// A latitude and longitude in degrees (single precision, as the world data files store them), and
// the world's Mercator grid: a 16384 x 10752 pixel image of the globe cut into 256-pixel cells
// ("quadro": 64 columns of 5.625 degrees, 42 rows reaching about 75.5 degrees north and south).
#pragma once

#include <functional>
#include <string>

class DW_Coordinate {
public:
    struct Vector2 {
        float x = 0.0f;  // longitude
        float y = 0.0f;  // latitude
    };
    struct Rect {
        float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    };

    static constexpr int WorldWidth = 16384;
    static constexpr int WorldHeight = 10752;
    static constexpr int EquatorY = 5376;
    static constexpr int QuadroSize = 256;
    static constexpr int QuadroColumns = 64;
    static constexpr int QuadroRows = 42;
    static constexpr float Deg2Rad = 0.017453292f;
    static constexpr float Rad2Deg = 57.29578f;

    float Latitude = 0.0f;
    float Longitude = 0.0f;

    DW_Coordinate() = default;
    explicit DW_Coordinate(Vector2 coordinate) : Latitude(coordinate.y), Longitude(coordinate.x) {}
    // Longitude first: every caller that builds a point from two numbers passes them in this order.
    DW_Coordinate(float _Longitude, float _Latitude) : Latitude(_Latitude), Longitude(_Longitude) {}
    // The south-west corner of cell (quadroX, quadroY).
    DW_Coordinate(int quadroX, int quadroY);
    virtual ~DW_Coordinate() = default;

    Vector2 Coordinate() const { return {Longitude, Latitude}; }
    void Coordinate(Vector2 v) {
        Longitude = v.x;
        Latitude = v.y;
    }

    // Cell column and row. A point off the grid gives a cell off the grid (-1 or one past the end at
    // most), never an undefined conversion.
    int QuadroX() const;
    int QuadroY() const;
    // A latitude within -90..90 and a longitude within -180..180 (NaN is neither): what a world
    // data line must hold to be read.
    static bool IsOnGlobe(float latitude, float longitude);

    // Metres from this point to the aircraft's current position; 100000 when no world is running.
    float Distance() const;

    static Rect GetArea(const DW_Coordinate& start, const DW_Coordinate& end);
    // Initial great-circle bearing in degrees, 0 = north, 90 = east, -180..180.
    static float TargetHeading(const DW_Coordinate& from, const DW_Coordinate& to);

    virtual std::string ToString() const;          // "45.3950,10.8873"
    std::string ToDecimalGradeString() const;      // "45.3950, 10.8873"
    // "45.3N 7.0W" with a decimal point whatever the player's language.
    static std::string FormatCoordinate(float Latitude, float Longitude);

    // Mercator pixel of a longitude / latitude, and back. The inverse keeps the raw longitude
    // (the map wraps it itself); WrapLongitude folds one turn back into -180..180.
    static float PixelX(float longitude);
    static float PixelY(float latitude);
    static float LongitudeFromPixel(float x);
    static float LatitudeFromPixel(float y);
    static float WrapLongitude(float longitude);

    // Set by the world manager while it runs: fills the aircraft's latitude and longitude.
    static std::function<bool(float& latitude, float& longitude)> WorldPosition;
};

// Great-circle distance in kilometres (haversine on a 6371 km sphere).
float operator-(const DW_Coordinate& start, const DW_Coordinate& end);
