// One scenario: a flight scene with its airport objects. Standard scenarios take part in the
// random scene choice of boxes that have no scene of their own.
#pragma once

#include <memory>
#include <string>
#include <vector>

class ScenarioItem {
public:
    std::string ID;
    std::string Scene;
    std::string Airports;  // scene object names separated by ';'
    bool isNew = false;
    bool isStandard = false;

    // One of the airport names, drawn uniformly. An empty list yields one empty name.
    std::string GetRandomAirport() const;
};

using ScenarioItemPtr = std::shared_ptr<ScenarioItem>;

// The seven scenarios in catalogue order, each a new record.
std::vector<ScenarioItemPtr> BuildScenarioCatalogue();
const std::vector<std::string>& ScenarioMenuOrder();
