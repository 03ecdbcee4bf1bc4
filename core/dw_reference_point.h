// An anchor under the world's air root that re-attaches itself twice a second to a runway-end
// marker, to a target-tagged object or to a fixed coordinate, with a position and angle offset.
// Objects that must outlive the terrain tile they were placed on (the tiles come and go with the
// floating origin) are parented to one. While the followed object is gone (its tile unloaded) the
// anchor keeps its last pose.
#pragma once

#include <string>

#include "engine/math/vector3.h"
#include "terrain/update_every_base.h"

namespace engine { class Transform; }

class DW_ReferencePoint : public UpdateEveryBase {
public:
    std::string ILS_ID_Target;  // the followed marker's ILS_ID; empty when not following one
    std::string IdentTarget;    // the followed target-tagged object's name; empty when not following one
    engine::Vector3 Offset{0.0f};
    engine::Vector3 AngleOffset{0.0f};
    float Latitude = 0, Longitude = 0, Altitude = 0;  // used when neither link is set
    float Orientation = 0;                            // yaw of the fixed position, degrees

    void UpdateEvery() override;

    // The marker of one end of runway `runwayIndex` of an airport: of that runway's markers
    // ("{ident}_{runway}_" ids, so runway 1 is not runway 10) ordered by runwayOrder, the first
    // (`reverse` false) or the second. None with fewer than two markers.
    static engine::Transform* CreateLinkedToILS(const std::string& AirportIdent, int runwayIndex, bool reverse,
                                                const engine::Vector3& offset, const engine::Vector3& angleOffset,
                                                const std::string& scope);
    // Runway 0, 10 m up, angles (-5, 180, 0): the pose of the approach guidance's camera.
    static engine::Transform* CreateLinkedToILS(const std::string& AirportIdent, bool reverse, const std::string& scope);
    static engine::Transform* CreateLinkedToILS(const std::string& AirportIdent, bool reverse,
                                                const engine::Vector3& offset, const engine::Vector3& angleOffset,
                                                const std::string& scope);
    // The first target tag whose object is named `Ident`; none without one.
    static engine::Transform* CreateLinkedToTargetTag(const std::string& Ident, const engine::Vector3& offset,
                                                      const std::string& scope);
    static engine::Transform* CreateLinkedToWorldPoint(float lat, float lon, float alt, float orientation,
                                                       const std::string& scope);
};
