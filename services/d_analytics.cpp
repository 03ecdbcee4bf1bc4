/*
 * Joins the given parts of an event into one name, logs it and appends it to a process-wide list
 * that callers can read or clear.
 */
#include "services/d_analytics.h"

#include "engine/base/log.h"

namespace {
bool initialised = false;
std::vector<std::string> sent;
constexpr std::size_t kHistory = 256;
}  // namespace

void DAnalytics::DesignEvents(const std::string& a, const std::string& b, const std::optional<std::string>& c,
                              const std::optional<std::string>& d, const std::optional<std::string>& e) {
    if (!initialised) {
        initialised = true;
        LOG_INFO("analytics: local client started");
    }
    std::string name = a + ":" + b;
    // An absent part leaves no gap: a, b and d without c give "a:b:d".
    for (const auto* part : {&c, &d, &e})
        if (part->has_value()) name += ":" + **part;
    LOG_INFO("analytics: design event " << name);
    if (sent.size() >= kHistory) sent.erase(sent.begin());
    sent.push_back(std::move(name));
}

// This is the live list, not a copy: later events and ClearSentEvents change what the caller
// holds.
const std::vector<std::string>& DAnalytics::SentEvents() { return sent; }
void DAnalytics::ClearSentEvents() { sent.clear(); }
