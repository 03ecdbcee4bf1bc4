// An extra scenery object that a level places at an airport: a resource template set relative to
// the ILS object of one end of one runway.
#pragma once

#include <optional>
#include <string>

#include "engine/math/vector3.h"

class DW_AdditionalLevelObject {
public:
    std::string ident;                  // the airport that carries the object
    bool reverse = false;               // the runway end whose ILS has an odd runway order
    int runway = 0;                     // runway index at that airport
    engine::Vector3 localPosition{0.0f};  // metres from the runway end's ILS object
    engine::Vector3 localEuler{0.0f};     // degrees, relative to it
    std::string resourcePath;           // template to instantiate
    bool noAntiZFighting = false;       // re-parent two levels above the ILS object once placed
    bool isPermanentElement = false;    // tie it to a reference point linked to that ILS
    std::optional<std::string> id;      // name given to the object, or none

    DW_AdditionalLevelObject() = default;
    DW_AdditionalLevelObject(std::string ident, bool reverse, float x, float y, float z, float ex, float ey,
                             float ez, std::string resourcePath, bool noAntiZFighting = false, int runway = 0,
                             bool isPermanentElement = false, std::optional<std::string> id = std::nullopt);
    // Overwrites every field.
    void Init(std::string ident, bool reverse, float x, float y, float z, float ex, float ey, float ez,
              std::string resourcePath, bool noAntiZFighting, int runway, bool isPermanentElement,
              std::optional<std::string> id);
};
