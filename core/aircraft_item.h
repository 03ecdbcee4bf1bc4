// One aircraft of the catalogue: what the game knows of a model before its template is loaded,
// and the fuel load the player chose for it (cached; saved only on request).
#pragma once

#include <memory>
#include <string>
#include <vector>

class AircraftItem {
public:
    std::string ID;
    std::string Name;
    std::string Description;
    std::string Details;
    std::string CarrierType;
    bool CarrierEnabled = true;
    bool Vertical = false;
    bool HasLowVersion = false;
    float EmptyWeight = 14500.0f;
    float InternalFuel = 7000.0f;
    float ExternalFuel = 3000.0f;
    bool isNew = false;
    float currentSettingFuel = -1.0f;  // -1: not read from the preferences yet

    // Fuel model: a setting s in 0..1 stands for min + s * (max - min) kg, with min a fifth of the
    // internal fuel and max internal plus external fuel.
    float MinFuel() const { return InternalFuel / 5.0f; }
    float MaxFuel() const { return InternalFuel + ExternalFuel; }
    std::string FuelKey() const { return ID + "_Fuel"; }

    float GetFuelKg(float setting) const;
    float GetSettingFuel();
    void SetSettingFuel(float value) { currentSettingFuel = value; }
    void SetSettingFuelKg(float kg);
    void SaveSettingFuel();
    float GetSettingFuelKg();
    bool HasFuelTanks(float setting) const;
    bool HasSettingFuelTanks();
    // Setting used when nothing is stored: just below the internal capacity.
    float DefaultSettingFuel() const;
};

using AircraftItemPtr = std::shared_ptr<AircraftItem>;

// The 19 records in definition order (F18, A6, F14, ...), each a new record.
std::vector<AircraftItemPtr> BuildAircraftCatalogue();
// Menu order of the aircraft list.
const std::vector<std::string>& AircraftMenuOrder();
