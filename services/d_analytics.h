// Analytics facade: design events of two to five parts. There is no analytics service on this
// platform, so an event is written to the log and kept in a short in-memory history.
#pragma once

#include <optional>
#include <string>
#include <vector>

class DAnalytics {
public:
    // Sends one event named a:b[:c[:d[:e]]]; parts given as nullopt are left out.
    static void DesignEvents(const std::string& a, const std::string& b,
                             const std::optional<std::string>& c = std::nullopt,
                             const std::optional<std::string>& d = std::nullopt,
                             const std::optional<std::string>& e = std::nullopt);

    // Events sent so far in this process, oldest first (bounded).
    static const std::vector<std::string>& SentEvents();
    static void ClearSentEvents();
};
