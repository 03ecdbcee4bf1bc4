// The sky of a flight scene, by role: its geographic position and UTC cycle date, its cloud
// density, sharpness and brightness and its atmosphere fogginess. The sun follows from position
// and date. Each frame it publishes the scene's SkyState (with the weather set's and the
// precipitation's parts), points the scene's sun light and sets the engine's ambient light.
#pragma once

#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui_types.h"
#include "terrain/sky_state.h"

class DW_Sky : public engine::Component {
public:
    float Latitude = 45.0f, Longitude = 0.0f;
    double CycleDate = 1430481600.0;  // UTC seconds: 1 May 2015 12:00
    float CloudDensity = 0.0f;        // 0..1
    float CloudSharpness = 1.0f;
    float CloudBrightness = 1.0f;
    float Fogginess = 0.0f;           // 0..1
    int CloudQuality = 2, MeshQuality = 2;  // 0: fastest / lowest
    int reinitialisations = 0;        // complete re-initialisations asked for

    static inline engine::Ref<DW_Sky> instance;

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    // Degrees: 0 overhead, 90 on the horizon.
    float SunZenith() const;
    engine::Vector3 SunDirection() const;  // unit, towards the sun
    // Sun and moon follow the date at once; kept as the sky renderer's step.
    void RecomputeSunMoon() {}
    void Reinitialise() { ++reinitialisations; }
    // The cloud colour under this light and brightness (alpha 1).
    engine::Color CloudColor() const;

    // The record as the sky, the weather set and the precipitation make it now.
    SkyState Compose() const;
};
