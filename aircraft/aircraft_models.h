// The nineteen model classes. Each fixes its flap table (stall speed and drag multiplier per flap
// band); the swing-wing models add their wing factor. Everything else per model is template data.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "aircraft/aircraft.h"

struct FlapTable {
    std::array<float, 5> stall;
    std::array<float, 5> drag;
};

// Band of a flap angle: 0 below 5, 1 below 12.5, 2 below 20, 3 below 32.5, 4 above 32.5; -1 for
// exactly 32.5, which belongs to no band.
int FlapBand(float value);

class AircraftModel : public Aircraft {
public:
    explicit AircraftModel(const FlapTable& table) : table_(table) {}
    void SetFlaps(float Value) override;
    const FlapTable& Table() const { return table_; }

protected:
    // Extra factor on the coefficient of bands 1 to 4 (the swing wings).
    virtual float FlapBandFactor() const { return 1.f; }

private:
    FlapTable table_;
};

#define SKYDECK_PLAIN_MODEL(NAME) \
    class NAME : public AircraftModel { public: NAME(); };

SKYDECK_PLAIN_MODEL(Aircraft_A10)
SKYDECK_PLAIN_MODEL(Aircraft_A6)
SKYDECK_PLAIN_MODEL(Aircraft_A7)
SKYDECK_PLAIN_MODEL(Aircraft_AC130)
SKYDECK_PLAIN_MODEL(Aircraft_C130)
SKYDECK_PLAIN_MODEL(Aircraft_C2A)
SKYDECK_PLAIN_MODEL(Aircraft_EF)
SKYDECK_PLAIN_MODEL(Aircraft_F104)
SKYDECK_PLAIN_MODEL(Aircraft_F16)
SKYDECK_PLAIN_MODEL(Aircraft_F18)
SKYDECK_PLAIN_MODEL(Aircraft_F22)
SKYDECK_PLAIN_MODEL(Aircraft_F35)
SKYDECK_PLAIN_MODEL(Aircraft_F4E)
SKYDECK_PLAIN_MODEL(Aircraft_HAR)
SKYDECK_PLAIN_MODEL(Aircraft_M29)
SKYDECK_PLAIN_MODEL(Aircraft_RAFALE)
SKYDECK_PLAIN_MODEL(Aircraft_SU47)
#undef SKYDECK_PLAIN_MODEL

class Aircraft_F14 : public AircraftModel {
public:
    Aircraft_F14();
    float coefficienteAerodinamicaF14 = 1.f;  // 1 swept, 1.2 spread

protected:
    float FlapBandFactor() const override { return coefficienteAerodinamicaF14; }
};

class Aircraft_TORNADO : public AircraftModel {
public:
    Aircraft_TORNADO();
    float WingAngle = -40.f;
    float coefficienteAerodinamicaTornado = 1.f;  // 1 swept, 1.2 spread

protected:
    float FlapBandFactor() const override { return coefficienteAerodinamicaTornado; }
};

// Builds the model class of a catalogue identifier; nullptr for an unknown one.
std::unique_ptr<Aircraft> CreateAircraftModel(const std::string& id);
