/*
 * Converts between a fuel setting and kilograms, keeps the chosen setting in the preferences, and
 * builds the aircraft records from a constant table. The weights in a record fix the ends of its
 * fuel range, and the conversions, the default and the tank check all work from those ends. A
 * setting passes from the preferences into currentSettingFuel on first use, changes there, and
 * goes back only through SaveSettingFuel. The catalogue and the menu order are separate lists that
 * are linked by the aircraft ID.
 */
#include "core/aircraft_item.h"

#include "engine/base/culture.h"
#include "engine/base/prefs.h"

// For the F18 the range is 1400 to 10000 kg, so a setting of 0.5 gives 1400 + 0.5 * 8600 = 5700
// kg. The setting is not clamped here; one outside 0..1 gives a load outside the range.
float AircraftItem::GetFuelKg(float setting) const { return MinFuel() + setting * (MaxFuel() - MinFuel()); }

float AircraftItem::DefaultSettingFuel() const {
    // Without external fuel the maximum is the internal capacity itself, so the default is a full
    // load; the F35 takes this path.
    if (ExternalFuel == 0.0f) return 1.0f;
    const float min = MinFuel(), max = MaxFuel();
    // r is the internal capacity as a setting, in tenths. For the F18 it is 10 * 5600 / 8600 =
    // 6.51, which rounds to 7; 7 / 11 = 0.636 then stands for about 6873 kg, under the 7000 kg
    // that fit inside.
    const float r = 10.0f * (InternalFuel - min) / (max - min);
    // Eleven, not ten: the default lands just below the internal capacity.
    return float(engine::RoundHalfEven(r)) / 11.0f;
}

// Reads the preferences once and answers from the cached field afterwards. The default is cached
// when nothing is stored, but it is not written back. Setting the field to -1 makes the next call
// read again.
float AircraftItem::GetSettingFuel() {
    if (currentSettingFuel != -1.0f) return currentSettingFuel;
    currentSettingFuel = engine::Prefs::GetFloat(FuelKey(), DefaultSettingFuel());
    return currentSettingFuel;
}

// The inverse of GetFuelKg, with loads beyond either end pinned to 0 or 1: for the F18, 5700 kg
// becomes 0.5 and 12000 kg becomes 1. It changes the cached setting alone, so the choice lasts
// past this session only after SaveSettingFuel.
void AircraftItem::SetSettingFuelKg(float kg) {
    const float min = MinFuel(), max = MaxFuel();
    if (kg < min)
        currentSettingFuel = 0.0f;
    else if (kg > max)
        currentSettingFuel = 1.0f;
    else
        currentSettingFuel = (kg - min) / (max - min);
}

// Call it after GetSettingFuel or one of the setters: the cached field is written as it stands,
// without being loaded first.
void AircraftItem::SaveSettingFuel() { engine::Prefs::SetFloat(FuelKey(), currentSettingFuel); }

// Not const, because the first call may fill the cache through GetSettingFuel.
float AircraftItem::GetSettingFuelKg() { return GetFuelKg(GetSettingFuel()); }

// A load equal to the internal capacity still needs no tanks, as the comparison is strict. The F18
// needs them above 5600 / 8600, a setting of about 0.651.
bool AircraftItem::HasFuelTanks(float setting) const { return GetFuelKg(setting) > InternalFuel; }

bool AircraftItem::HasSettingFuelTanks() { return HasFuelTanks(GetSettingFuel()); }

namespace {

// The table rows fill this struct by position, so the order of the fields here and of the values
// in each row must change together. Neighbouring floats or bools that are swapped would still
// compile.
struct AircraftRow {
    const char* id;
    const char* name;
    const char* description;
    const char* carrierType;
    bool carrier, vertical, low;
    float emptyWeight, internalFuel, externalFuel;
    bool isNew;
    const char* details;
};

// Shared by the C130 and AC130 rows, so an edit shows in both.
const char* const kHerculesDetails =
    "Length: 29.8 m\nWingspan: 40.4 m\nEmpty weight: 34,400 kg\nPowerplant:4 x T56-A-15\nThrust: 4.590 shp (3.430 kW) each";

// Definition order.
const AircraftRow kAircraft[] = {
    {"F18", "F18 SUPER HORNET", "McDonnell Douglas F/A-18 Super Hornet", "Carrier", true, false, true, 14700, 7000, 3000,
     false,
     "Length: 60 ft (18.31 m)\nWingspan: 44 ft (13.62 m)\nEmpty weight: 32,081 lb (14,552 kg)\nPowerplant: 2 x General "
     "Electric F414 turbofans\nThrust with afterburner: 22,000 lbf (97.9 kN) each\nMaximum speed: Mach 1.8+ (1,915 km/h) "
     "at 40,000 ft (12,190 m)"},
    {"A6", "A6 INTRUDER", "Grumman A-6 Intruder", "Carrier", true, false, false, 11800, 7000, 2000, false,
     "Length: 54 ft (16.6 m)\nWingspan: 53 ft (16.2 m)\nEmpty weight: 25,630 lb (11,630 kg)\nPowerplant: 2 x Pratt & "
     "Withney J52 turbojets\nThrust: 9,300 lbf (41,4 kN) each\nMaximum speed: 563 knots (1,040 km/h) at 40,600 ft "
     "(12,400 m)"},
    {"F14", "F14 SUPER TOMCAT", "Grumman F-14 Super Tomcat", "Carrier", true, false, false, 20000, 7290, 9000, false,
     "Length: 62 ft (19.1 m)\nWingspan: 64-38 ft (19.55-11.58 m)\nEmpty weight: 43,735 lb (19,838 kg)\nPowerplant: 2 x "
     "General Electric F110 turbofans\nThrust with afterburner: 27,800 lbf (123.7 kN) each\nMaximum speed: Mach 2.34+ "
     "(2,485 km/h) at 40,000 ft (12,190 m)"},
    {"F4E", "F4E PHANTOM II", "McDonnell Douglas F4E Phantom II", "Carrier", true, false, false, 13800, 6050, 9000, false,
     "Length: 63 ft (19.2 m)\nWingspan: 38 ft (11.7 m)\nEmpty weight: 30,328 lb (13,770 kg)\nPowerplant:2 x General "
     "Electric J79-GE-17A turbofans\nThrust: 17,875 lbf (79.4 kN)\nMaximum speed: Mach 2.23 (2,370 km/h)"},
    {"HAR", "AV8 HARRIER II", "McDonnell Douglas AV-8B Harrier II", "CarrierPelmira", true, true, false, 7000, 3500, 3600,
     false,
     "[228B22][b]VERTICAL VECTOR\n[/b][ffffff]Length: 46 ft (14.12 m)\nWingspan: 30 ft (9.25 m)\nEmpty weight: 13,968 "
     "lb (6,340 kg)\nPowerplant: 1 x Rolls-Royce F402 vectored-thust turbofan\nThrust: 23,500 lbf (105 kN)\nMaximum "
     "speed: Mach 1.0 (1,083 km/h)"},
    {"F35", "F35B LIGHTNING II", "Lockheed Martin F35B Lightning II", "CarrierPelmira", true, true, false, 13200, 8382, 0,
     false,
     "[228B22][b]VERTICAL VECTOR\n[/b][ffffff]Length: 51.4 ft (15.67 m)\nWingspan: 35 ft (10.7 m)\nEmpty weight: "
     "49,540 lb (22,470 kg)\nPowerplant: 1 x Pratt&Whitney F135 vectored-thust turbofan\nThrust: 43,000 lbf (191 "
     "kN)\nMaximum speed: Mach 1.6 (1,930 km/h)"},
    {"M29", "MIG29K FULCRUM", "Mikoyan Gurevich MiG-29K Fulcrum", "Carrier", true, false, false, 11100, 3500, 3000, false,
     "Length: 57 ft (17.37 m)\nWingspan: 37 ft (11.4 m)\nEmpty weight: 24,250 lb (11,000 kg)\nPowerplant: 2 x Klimov "
     "RD-33 turbofan\nThrust: 18,300 lbf (81.4 kN)\nMaximum speed: Mach 2.25 (2,400 km/h)"},
    {"F16", "F16 FALCON", "General Dynamics F-16 Fighting Falcon", "Carrier", false, false, false, 8900, 3200, 2000, false,
     "Length: 15.06 m\nWingspan: 9.96 m\nEmpty weight: 8,570 kg\nPowerplant: 1 x F110-GE-100\nThrust: 76.3 kN"},
    {"C2A", "C2A GREYHOUND", "Grumman C-2A Greyhound", "Carrier", true, false, false, 15600, 7000, 0, false,
     "Length: 56 ft (17.3 m)\nWingspan: 80 ft (24.60 m)\nEmpty weight: 33,746 lb (15,310 kg)\nPowerplant: 2 x Allison "
     "T56 turboprops\nThrust: 4,600 shp (3,400 kW) each\nMaximum speed: 343 knots (635 km/h) at 12,000 ft (3,660 m)"},
    {"A7", "A7 CORSAIR II", "LTV A-7 Corsair II", "Carrier", true, false, false, 8800, 4600, 2000, false,
     "Length: 46 ft (10.06 m)\nWingspan: 38 ft (11.8 m)\nEmpty weight: 19,127 lb (8,676 kg)\nPowerplant: 1 x Allison "
     "TF41-A-2 turbofan\nThrust: 15,000 lbf (66.7 kN)\nMaximum speed: Mach 1.0 (1,111 km/h)"},
    {"F22", "F22 RAPTOR", "Lockheed Martin-Boeing F-22 Raptor", "Carrier", false, false, false, 19900, 8200, 4000, false,
     "Length: 18.9 m\nWingspan: 13.56 m\nEmpty weight: 19,770 kg\nPowerplant: 2 x F119-PW-100\nThrust: 104 kN each"},
    {"SU47", "SU47 BERKUT", "Sukhoi Su-47 Berkut", "Carrier", true, false, false, 16500, 7000, 0, false,
     "Length: 22.6 m\nWingspan: 15.5 m\nEmpty weight: 20,000 kg\nPowerplant:2 x D-30F6\nThrust: 150 kN each"},
    {"C130", "C130 HERCULES", "C130", "Carrier", false, false, false, 34400, 35000, 0, false, kHerculesDetails},
    {"EF", "EF TYPHOON", "Eurofighter Typhoon", "Carrier", false, false, false, 11000, 5000, 2000, false,
     "Length: 15.96 m\nWingspan: 10.95 m\nEmpty weight: 11,000 kg\nPowerplant:2 x EJ200\nThrust: 90 kN each"},
    {"RAFALE", "DASSAULT RAFALE", "Dassault Rafale", "Carrier", true, false, false, 9500, 10360, 10000, false,
     "Length: 15.27 m\nWingspan: 10.80 m\nEmpty weight: 9,500 kg\nPowerplant:2 x Snecma M88-2: 70 kN each"},
    {"A10", "A-10 THUNDERBOLT II", "Fairchild-Republic A-10 Thunderbolt II", "Carrier", false, false, false, 11320, 11000,
     10000, false,
     "Length: 16.3 m\nWingspan: 17.5 m\nEmpty weight: 11,320 kg\nPowerplant:2 x TF34-GE-100A\nThrust: 40.3 kN each"},
    {"TORNADO", "PANAVIA TORNADO", "Panavia Tornado", "Carrier", false, false, false, 13600, 15300, 10000, false,
     "Length: 16.7 m\nWingspan: 8.6-13.9 m\nEmpty weight: 13.600 kg\nPowerplant:2 x RB199-34R: 71 kN each"},
    {"F104", "F-104 STARFIGHTER", "F-104 STARFIGHTER", "Carrier", false, false, false, 11000, 5000, 2500, false,
     "Length: 16.66 m\nWingspan: 6.36 m\nEmpty weight: 6,350 kg\nPowerplant:1 x J79-GE-11A\nThrust: 34-69 kN "},
    {"AC130", "AC-130 SPECTRE", "Lockheed AC-130 Spectre", "Carrier", false, false, false, 34400, 35000, 0, true,
     kHerculesDetails},
};

}  // namespace

// Each call makes independent records, so a fuel setting changed in one list does not appear in
// another until it is saved and read again. currentSettingFuel keeps its -1, which puts off the
// preference lookup until a setting is asked for.
std::vector<AircraftItemPtr> BuildAircraftCatalogue() {
    std::vector<AircraftItemPtr> list;
    list.reserve(std::size(kAircraft));
    for (const AircraftRow& r : kAircraft) {
        auto a = std::make_shared<AircraftItem>();
        // The ID is also the stem of the preference key, such as "F18_Fuel"; renaming one in the
        // table leaves the player's saved fuel under the old key.
        a->ID = r.id;
        a->Name = r.name;
        a->Description = r.description;
        a->Details = r.details;
        a->CarrierType = r.carrierType;
        a->CarrierEnabled = r.carrier;
        a->Vertical = r.vertical;
        a->HasLowVersion = r.low;
        a->EmptyWeight = r.emptyWeight;
        a->InternalFuel = r.internalFuel;
        a->ExternalFuel = r.externalFuel;
        a->isNew = r.isNew;
        list.push_back(std::move(a));
    }
    return list;
}

// Holds the same 19 IDs as the table in another sequence. Nothing in the code ties the two
// together, so a new aircraft has to be entered in both. The list is built on the first call and
// the reference stays valid until the program ends.
const std::vector<std::string>& AircraftMenuOrder() {
    static const std::vector<std::string> order = {"F18", "F14", "A6",  "F4E", "M29",    "F35", "HAR",
                                                   "F16", "C2A", "A7",  "F22", "SU47",   "EF",  "C130",
                                                   "RAFALE", "A10", "TORNADO", "F104", "AC130"};
    return order;
}
