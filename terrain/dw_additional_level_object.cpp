/*
 * Fills a record that describes an additional level object: its position, angles, resource path,
 * runway and flags. The constructor only forwards to Init, so both routes set the same fields.
 */
#include "terrain/dw_additional_level_object.h"

#include <utility>

DW_AdditionalLevelObject::DW_AdditionalLevelObject(std::string ident_, bool reverse_, float x, float y, float z,
                                                   float ex, float ey, float ez, std::string resourcePath_,
                                                   bool noAntiZFighting_, int runway_, bool isPermanentElement_,
                                                   std::optional<std::string> id_) {
    Init(std::move(ident_), reverse_, x, y, z, ex, ey, ez, std::move(resourcePath_), noAntiZFighting_, runway_,
         isPermanentElement_, std::move(id_));
}

// Each field is assigned from its argument, so a second call leaves nothing of the first. The
// texts are taken by value and moved in, which spares a copy when the caller hands over a
// temporary.
void DW_AdditionalLevelObject::Init(std::string ident_, bool reverse_, float x, float y, float z, float ex, float ey,
                                    float ez, std::string resourcePath_, bool noAntiZFighting_, int runway_,
                                    bool isPermanentElement_, std::optional<std::string> id_) {
    ident = std::move(ident_);
    reverse = reverse_;
    localPosition = engine::Vector3(x, y, z);
    localEuler = engine::Vector3(ex, ey, ez);
    resourcePath = std::move(resourcePath_);
    noAntiZFighting = noAntiZFighting_;
    runway = runway_;
    isPermanentElement = isPermanentElement_;
    id = std::move(id_);
}
