/*
 * Holds the fixed table of scenarios and picks an airport name from a scenario's list. Each
 * catalogue call copies the table into new records, so a caller may change its own without
 * touching another's.
 */
#include "core/scenario_item.h"

#include "engine/base/random.h"

std::string ScenarioItem::GetRandomAirport() const {
    // Split keeping empty parts, so an empty list gives one empty name.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        // "ARP1;ARP2" is cut at 4, then read on from 5 to the end. A trailing ';' adds an empty
        // name that can be drawn too.
        std::size_t end = Airports.find(';', start);
        parts.push_back(Airports.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (parts.empty()) return "ARP1";
    return parts[std::size_t(engine::Random::Range(0, int(parts.size())))];
}

std::vector<ScenarioItemPtr> BuildScenarioCatalogue() {
    struct Row {
        const char* id;
        const char* scene;
        const char* airports;
        bool standard;
    };
    static const Row rows[] = {
        {"Training", "scene0", "ARP1", false}, {"Islands", "scene1", "ARP1", true},
        {"Canyon", "scene2", "ARP1;ARP2", true}, {"Artic", "scene3", "ARP1;ARP2", true},
        {"Arc", "scene4", "ARP1;ARP2", true},    {"Vulcano", "scene5", "ARP1;ARP2;ARP3", true},
        {"FlightSim", "scene6", "ARP1", false},
    };
    std::vector<ScenarioItemPtr> list;
    for (const Row& r : rows) {
        auto s = std::make_shared<ScenarioItem>();
        s->ID = r.id;
        s->Scene = r.scene;
        s->Airports = r.airports;
        s->isStandard = r.standard;
        list.push_back(std::move(s));
    }
    return list;
}

// These repeat the catalogue's IDs by hand, so a scenario added or renamed there must be changed
// here as well to keep the two alike. The returned list is one shared object that lives until the
// program ends.
const std::vector<std::string>& ScenarioMenuOrder() {
    static const std::vector<std::string> order = {"Training", "Islands", "Canyon", "Artic",
                                                   "Arc",      "Vulcano", "FlightSim"};
    return order;
}
