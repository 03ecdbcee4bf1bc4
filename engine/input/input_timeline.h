// Headless input timeline: a text file of lines "time action value..." that drives named
// input actions at given game times.
//  - time: seconds of game time, a finite number >= 0; times never go backwards (equal times
//    keep their file order).
//  - action: one of the names the caller declares, each with its number of values and range.
//  - '#' starts a comment; blank lines are skipped; fields are separated by spaces or tabs.
// Parsing stops at the first fault and says where: "<file>:<line>: <what is wrong>"; what the
// file said is quoted escaped and shortened.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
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
// A timeline is a small text file; anything longer is refused rather than read into memory.
inline constexpr std::size_t kMaxInputTimelineBytes = 16u << 20;

// Reads the file first; a file that cannot be read, a folder or a file over
// kMaxInputTimelineBytes is an error on line 0.
TimelineParseResult LoadInputTimeline(const std::string& path, const std::vector<TimelineActionSpec>& actions);

// Hands the events out in order as game time reaches them, one frame per call.
class TimelineCursor {
public:
    // An action given again sooner than `repeatGap` seconds after it was last handed out (or in
    // the same call) waits, with everything after it, until the gap has passed: two presses of a
    // button at one time are two presses, as far apart as the reader needs to see both.
    explicit TimelineCursor(std::vector<TimelineEvent> events, double repeatGap = 0.0)
        : events_(std::move(events)), repeatGap_(repeatGap) {}
    // Events whose time is <= now and that were not handed out yet, in file order.
    template <typename Fn>
    void Until(double now, Fn&& apply) {
        ++call_;
        while (next_ < events_.size() && events_[next_].time <= now) {
            const TimelineEvent& e = events_[next_];
            if (auto it = given_.find(e.action);
                it != given_.end() && (it->second.call == call_ || now - it->second.time < repeatGap_))
                return;
            given_[e.action] = {call_, now};
            ++next_;
            apply(e);
        }
    }
    bool Done() const { return next_ >= events_.size(); }

private:
    struct Given {
        std::size_t call;
        double time;
    };
    std::vector<TimelineEvent> events_;
    double repeatGap_;
    std::size_t next_ = 0;
    std::size_t call_ = 0;
    std::unordered_map<std::string, Given> given_;  // last hand-out of each action
};

}  // namespace engine
