// An airport's layout in local metres (runways, buildings, generic world elements) and the
// runway generator, which turns runway strips into one textured mesh: each strip is cut into 200 m
// segments and its texture runs from row 2 down to 0 and back every segment, so the runway's
// markings repeat along it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui_types.h"
#include "world/dw_waypoint.h"

namespace engine {
class Mesh;
class MeshFilter;
}  // namespace engine

struct World_runway {
    std::string Name, HEIdent, LEIdent;  // the two end identifiers
    float Lenght = 0;                    // metres
    float Heading = 0;                   // degrees
    engine::Vector3 Offset{0.0f};        // the runway's centre
    bool Platform = false;
    std::string Type = "1";
};

struct World_building {
    std::string Name;
    engine::Vector3 Offset{0.0f};
    float Heading = 0;
};

struct World_element {
    std::string Id, ResourceName, Description;
    float Latitude = 0, Longitude = 0, heading = 0;
};

struct World_airport {
    int id = 0;
    std::string Ident, Name;
    float Latitude = 0, Longitude = 0;
    std::string Continent, Country, City;
    std::string BaseType = "0";
    float Heading = 0;
    engine::Vector3 Offset{0.0f};
    std::vector<World_runway> Runways;
    std::vector<World_building> Buildings;
};

// The runway designator of a heading ("09" for 90 degrees, "36" for north).
std::string RunwayEndDesignator(float heading);

// The drawn layout of an airport record: one runway through the airport's point along its heading,
// of its length (2000 m when the record has none, at least 800 m), its ends named by their
// designators. Every airport of the data has one.
World_airport AirportLayoutOf(const DW_Airport& airport);
// The length of the layout's runway: the record's, at least 800 m; 2000 m when it has none.
float RunwayLengthOf(const DW_Airport& airport);

// A runway's drawn width: 50 m and a whole 0..9 m more, the same for an airport on every load.
float RunwayWidthOf(const std::string& airportIdent, int runwayIndex);

class RunwayGenerator : public engine::Component {
public:
    struct RunwayLine {
        engine::Vector3 linePoint{0.0f};
        engine::Vector3 lineVect{0.0f};
        float runwayWidth = 0;
    };

    static constexpr float SegmentLength = 200.0f;

    std::vector<RunwayLine> lines;
    std::vector<engine::Ref<engine::MeshFilter>> RunwaysMeshes;  // set in the scene
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector2> uv;
    std::vector<std::uint32_t> triangles;

    // For each runway the middle half of its length, centred on its offset, along its heading, 50 to
    // 59 m wide (the extra width drawn by `width(index)`); then the mesh goes to every filter.
    void BuildRunway(const std::vector<World_runway>& runways, const std::string& airportIdent = "");
    // A strip from `start` along the unit `direction`, `length` long and `width` wide.
    void AddRunwayLine(const engine::Vector3& start, const engine::Vector3& direction, float length, float width);
    // A flat quad from `start` to `end`, joined to the previous quad when `fineConnect`.
    void AddLine(const engine::Vector3& start, const engine::Vector3& end, float lineWidth, bool fineConnect = true);
    void AddQuad(bool doubleFace, const engine::Vector3& centre, const engine::Vector3& side,
                 const engine::Vector3& upper);
    void AddQuad(const engine::Vector3& centre, const engine::Vector3& side, const engine::Vector3& upper) {
        AddQuad(false, centre, side, upper);
    }
    // The mesh of what was added (bounds and normals computed), given to every filter of
    // RunwaysMeshes.
    std::shared_ptr<engine::Mesh> BuildMesh();
    void Clear();
};
