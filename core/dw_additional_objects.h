// A level's additional scenery at a world airport, placed when the airport's tile places the
// airport: each entry of the airport goes on the ILS marker of its runway end (even runway order
// for `reverse` false, odd for true); a permanent entry is tied to a reference point that follows
// that runway end, so it outlives the tile and is placed only once.
#pragma once

#include <string>
#include <vector>

#include "terrain/dw_additional_level_object.h"

namespace engine { class Transform; }

// Places the entries of `entries` for `AirportIdent` on the airport under `airportTR`. An entry
// whose runway end or template is missing is logged and skipped.
void LoadAdditionalObjecs(const std::string& AirportIdent, engine::Transform& airportTR,
                          const std::vector<DW_AdditionalLevelObject>& entries);
