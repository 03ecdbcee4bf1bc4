// Headless input timeline: a text file of lines "time action value..." that drives named
// input actions at given game times.
//  - time: seconds of game time, a finite number >= 0; times never go backwards (equal times
//    keep their file order).
//  - action: one of the names the caller declares, each with its number of values and range.
//  - '#' starts a comment; blank lines are skipped; fields are separated by spaces or tabs.
// Parsing stops at the first fault and says where: "<file>:<line>: <what is wrong>".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TimelineActionSpec {
    std::string name;
    int valueCount = 1;
    float minValue = -1e30f;  // inclusive bounds of every value
    float maxValue = 1e30f;
};

struct TimelineEvent {
    double time = 0.0;
    std::string action;
    std::vector<float> values;
    int line = 0;
};

struct TimelineParseResult {
    std::vector<TimelineEvent> events;
    int errorLine = 0;       // 0 when parsing succeeded
    std::string error;       // "<file>:<line>: <what>" or empty
    bool ok() const { return error.empty(); }
};

TimelineParseResult ParseInputTimeline(std::string_view text, const std::vector<TimelineActionSpec>& actions,
                                       std::string_view fileName);
// Reads the file first; a file that cannot be read is an error on line 0.
TimelineParseResult LoadInputTimeline(const std::string& path, const std::vector<TimelineActionSpec>& actions);

// Hands the events out in order as game time reaches them.
class TimelineCursor {
public:
    explicit TimelineCursor(std::vector<TimelineEvent> events) : events_(std::move(events)) {}
    // Events whose time is <= now and that were not handed out yet.
    template <typename Fn>
    void Until(double now, Fn&& apply) {
        while (next_ < events_.size() && events_[next_].time <= now) apply(events_[next_++]);
    }
    bool Done() const { return next_ >= events_.size(); }

private:
    std::vector<TimelineEvent> events_;
    std::size_t next_ = 0;
};

}  // namespace engine
