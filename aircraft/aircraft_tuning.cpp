/*
 * Reads an aircraft's tuning from JSON on top of built-in defaults, so that one bad value never
 * costs the whole model. The loader starts from a default tuning, fetches the text and passes both
 * to the parser, which walks the known keys through a small reader. Each reader method writes its
 * target only after the value has passed its checks; otherwise the default stays. A missing key is
 * silent, while a value that fails a reader's check logs a warning.
 */
#include "aircraft/aircraft_tuning.h"

#include <cmath>
#include <optional>

#include "engine/base/data_files.h"
#include "engine/base/json.h"
#include "engine/base/log.h"

// One list built on the first call and shared by all callers. Each id is both the name of the data
// file and part of the resource paths, so its spelling and case must match the file.
const std::vector<std::string>& AircraftIds() {
    static const std::vector<std::string> ids = {"F18", "A6",  "F14",  "F4E",  "HAR",    "F35", "M29",
                                                 "F16", "C2A", "A7",   "F22",  "SU47",   "C130", "EF",
                                                 "RAFALE", "A10", "TORNADO", "F104", "AC130"};
    return ids;
}

std::string AircraftDataDirectory() { return engine::DataPath("aircraft"); }

namespace {

using engine::Json;

// The pointer reaches into obj and is valid only while obj lives; a missing key gives null.
const Json* find(const Json& obj, std::string_view key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Holds only a view of the source name for its messages, so the name must outlive the reader.
struct Reader {
    std::string_view source;

    void warn(std::string_view key, const char* why) const {
        LOG_WARN("aircraft data " << source << ": '" << key << "' " << why << ", default kept");
    }
    // Non-finite or out-of-range values would poison the flight model; keep the default instead.
    void num(const Json& obj, std::string_view key, float& out, float lo = -1e9f, float hi = 1e9f) const {
        const Json* v = find(obj, key);
        // A missing key returns without a message, and so does a misspelt one in the file: the
        // default stays and nothing is logged.
        if (!v) return;
        if (!v->is_number() || !std::isfinite(v->get<double>())) return warn(key, "is not a number");
        const double d = v->get<double>();
        // Both limits are allowed values. The test is made on the double, before the conversion to
        // float could round or overflow.
        if (d < lo || d > hi) return warn(key, "is out of range");
        out = static_cast<float>(d);
    }
    void integer(const Json& obj, std::string_view key, int& out, int lo, int hi) const {
        // Takes the checks of num by way of a float and rounds to the nearest whole number, so
        // 650.6 becomes 651. When num rejects the value, f still holds the old one and out does
        // not change. Whole numbers are exact in a float up to 16777216, far above the limit used
        // here.
        float f = static_cast<float>(out);
        num(obj, key, f, static_cast<float>(lo), static_cast<float>(hi));
        out = static_cast<int>(std::lround(f));
    }
    void flag(const Json& obj, std::string_view key, bool& out) const {
        const Json* v = find(obj, key);
        if (!v) return;
        if (!v->is_boolean()) return warn(key, "is not true or false");
        out = v->get<bool>();
    }
    void vec(const Json& obj, std::string_view key, fm::Vec3& out) const {
        const Json* v = find(obj, key);
        if (!v) return;
        if (!v->is_array() || v->size() != 3) return warn(key, "is not [x, y, z]");
        // The components go into a local vector first, so a bad third one cannot leave out half
        // old and half new.
        fm::Vec3 r;
        float* c[3] = {&r.x, &r.y, &r.z};
        for (int k = 0; k < 3; ++k) {
            const Json& e = (*v)[k];
            if (!e.is_number() || !std::isfinite(e.get<double>()) || std::fabs(e.get<double>()) > 1e6)
                return warn(key, "has a bad component");
            *c[k] = static_cast<float>(e.get<double>());
        }
        out = r;
    }
    // Each member is checked on its own: a bad spring keeps its default while the rest of the
    // wheel is still taken. A spring of 0 is allowed, and RideHeight treats such a leg as fully
    // compressed.
    void wheel(const Json& obj, std::string_view key, WheelSetup& w) const {
        const Json* v = find(obj, key);
        if (!v) return;
        if (!v->is_object()) return warn(key, "is not an object");
        vec(*v, "position", w.position);
        num(*v, "radius", w.radius, 0.05f, 3.f);
        num(*v, "suspensionDistance", w.suspensionDistance, 0.f, 3.f);
        num(*v, "spring", w.spring, 0.f, 1e8f);
        num(*v, "damper", w.damper, 0.f, 1e8f);
        num(*v, "targetPosition", w.targetPosition, 0.f, 1.f);
        num(*v, "sideSlip", w.sideSlip, 0.5f, 60.f);
    }
    void engines(const Json& obj, std::string_view key, std::vector<EngineSetup>& out) const {
        const Json* v = find(obj, key);
        if (!v) return;
        // An empty array passes and replaces the default engines with none; nine entries reject
        // the whole list.
        if (!v->is_array() || v->size() > 8) return warn(key, "is not an array of up to 8 engines");
        std::vector<EngineSetup> r;
        for (const Json& e : *v) {
            // One entry that is not an object drops the whole list, because out is assigned only
            // at the end. A bad field inside an entry merely keeps that field's default.
            if (!e.is_object()) return warn(key, "has an entry that is not an object");
            EngineSetup s;
            vec(e, "position", s.position);
            num(e, "balanceFactor", s.balanceFactor, -1.f, 1.f);
            r.push_back(s);
        }
        out = std::move(r);
    }
};

}  // namespace

bool ParseAircraftTuning(std::string_view json, std::string_view sourceName, AircraftTuning& t) {
    // With exceptions off, broken text yields a discarded value instead of a throw, and t is still
    // untouched when the function returns false.
    Json root = Json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        LOG_ERROR("aircraft data " << sourceName << " is not valid JSON; defaults used");
        return false;
    }
    if (!root.is_object()) {
        LOG_ERROR("aircraft data " << sourceName << " is not a JSON object; defaults used");
        return false;
    }
    Reader r{sourceName};
    if (const Json* id = find(root, "ID"); id && id->is_string()) t.ID = id->get<std::string>();
    // Masses, speeds and thrusts must be positive: the flight model divides by them.
    r.num(root, "EmptyWeight", t.EmptyWeight, 100.f, 1e6f);
    r.num(root, "MaxPower", t.MaxPower, 1.f, 1e7f);
    r.num(root, "MaxJATOPower", t.MaxJATOPower, 0.f, 1e7f);
    r.num(root, "MaxSpeed", t.MaxSpeed, 10.f, 2000.f);
    // The ground roll divides by the stall speed in its lift, steering and rotation formulas, so
    // it may not reach zero.
    r.num(root, "StallSpeed", t.StallSpeed, 1.f, 500.f);
    r.num(root, "AltTang", t.AltTang, 100.f, 50000.f);
    r.num(root, "FuelBurnFactor", t.FuelBurnFactor, 0.f, 1000.f);
    r.num(root, "SpeedFactorH", t.SpeedFactorH, 0.f, 10.f);
    r.num(root, "SpeedFactorV", t.SpeedFactorV, 0.f, 10.f);
    r.num(root, "CoefficienteAirbrake", t.CoefficienteAirbrake, 0.f, 1000.f);
    r.num(root, "CoefficienteWheelBrake", t.CoefficienteWheelBrake, 0.f, 1e7f);
    r.num(root, "CoefficientePortanzaFlap", t.CoefficientePortanzaFlap, 0.f, 100.f);
    // A torque in N m, which GroundForces divides by an inertia made from the mass and BodySize.z;
    // changing either of those alters how fast the nose comes up.
    r.num(root, "TakeOffTorque", t.TakeOffTorque, 0.f, 1e8f);
    r.num(root, "BurnsLenght", t.BurnsLenght, 0.f, 10.f);
    r.num(root, "MaxLandingSpeed", t.MaxLandingSpeed, 0.f, 2000.f);
    r.num(root, "MaxTaxiSpeed", t.MaxTaxiSpeed, 0.f, 2000.f);
    r.num(root, "MaxCarrierLandingSpeed", t.MaxCarrierLandingSpeed, 0.f, 2000.f);
    r.num(root, "MaxWaterLandingSpeed", t.MaxWaterLandingSpeed, 0.f, 2000.f);
    r.num(root, "MaxVerticalLandingSpeed", t.MaxVerticalLandingSpeed, 0.f, 2000.f);
    r.integer(root, "InitialMaxSpeed", t.InitialMaxSpeed, 0, 2000);
    r.num(root, "CameraDistance", t.CameraDistance, 0.f, 1000.f);
    r.num(root, "CameraHeight", t.CameraHeight, -1000.f, 1000.f);
    r.num(root, "StableFlight", t.StableFlight, 0.f, 2000.f);
    r.flag(root, "AileronRudder", t.AileronRudder);
    r.flag(root, "CanInflightRefuel", t.CanInflightRefuel);
    r.flag(root, "ExponentialThrottle", t.ExponentialThrottle);
    r.flag(root, "NoLoop", t.NoLoop);
    r.flag(root, "SwingWings", t.SwingWings);
    r.num(root, "WingSweepAngle", t.WingSweepAngle, -90.f, 90.f);
    // The key in the file is "Vertical", unlike the field's name.
    r.flag(root, "Vertical", t.VerticalCapable);
    r.flag(root, "Propellers", t.Propellers);
    r.flag(root, "Afterburner", t.Afterburner);
    r.num(root, "AngleHook", t.AngleHook, -180.f, 180.f);
    r.vec(root, "RefuelOffset", t.RefuelOffset);
    r.vec(root, "CenterOfMass", t.CenterOfMass);
    // Only the general limit for vectors applies here, so sizes are not checked for sign;
    // GroundForces takes a length of at least 1 on its own.
    r.vec(root, "BodySize", t.BodySize);
    r.vec(root, "BodyCenter", t.BodyCenter);
    r.vec(root, "HookPosition", t.HookPosition);
    r.vec(root, "HookTriggerSize", t.HookTriggerSize);
    r.wheel(root, "WheelFront", t.WheelFront);
    r.wheel(root, "WheelLeft", t.WheelLeft);
    r.wheel(root, "WheelRight", t.WheelRight);
    r.engines(root, "Engines", t.Engines);
    r.num(root, "EngineMaxRPM", t.EngineMaxRPM, 100.f, 100000.f);
    r.num(root, "EngineMinRPM", t.EngineMinRPM, 0.f, 100000.f);
    // The file gives a yes or no, so an aircraft can start with the gear fully down or fully up
    // but never in between. A value of another type is passed over without a warning.
    if (const Json* g = find(root, "LandingGearDown"); g && g->is_boolean())
        t.LandingGearState = g->get<bool>() ? DOWN : UP;
    // True means the text was a JSON object; single fields may still have kept their defaults.
    return true;
}

AircraftTuning LoadAircraftTuning(const std::string& id) {
    AircraftTuning t;
    t.ID = id;
    // The full path serves the log messages only; the read itself uses the relative name.
    const std::string path = AircraftDataDirectory() + "/" + id + ".json";
    std::optional<std::string> text = engine::ReadDataText("aircraft/" + id + ".json");
    if (!text) {
        LOG_ERROR("aircraft data " << path << " not found; defaults used");
        return t;
    }
    // The result can be ignored: on failure the parser has logged the reason and left t on its
    // defaults.
    ParseAircraftTuning(*text, path, t);
    // The requested id wins over the one in the file, so a file copied from another model cannot
    // register under the wrong name.
    if (t.ID != id) {
        LOG_WARN("aircraft data " << path << " names ID '" << t.ID << "'; using '" << id << "'");
        t.ID = id;
    }
    return t;
}
