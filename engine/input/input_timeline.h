// Headless input timeline: a text file of lines "time action value..." that drives named
// input actions at given game times.
//  - time: seconds of game time, a finite number >= 0; times never go backwards (equal times
//    keep their file order).
//  - action: one of the names the caller declares, each with its number of values and range, or
//    (a word action) with one word instead of numbers ("press Resume").
//  - '#' starts a comment; blank lines are skipped; fields are separated by spaces or tabs.
// Parsing stops at the first fault and says where: "<file>:<line>: <what is wrong>"; what the
// file said is quoted escaped and shortened.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

struct TimelineActionSpec {
    std::string name;
    int valueCount = 1;
    float minValue = -1e30f;  // inclusive bounds of every value
    float maxValue = 1e30f;
    bool word = false;  // takes one word instead of values
};

struct TimelineEvent {
    double time = 0.0;
    std::string action;
    std::vector<float> values;
    std::string word;  // of a word action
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
    // `presses` are actions that each event presses once (a button tap). A press given again in
    // the same call, or sooner than `pressGap` seconds after it was last handed out, waits with
    // everything after it until both have passed: two presses at one time are two presses, as
    // far apart as the reader needs to see both. Other actions set a value: all of a call's are
    // handed out, the last one counting, so a stream of values never falls behind.
    explicit TimelineCursor(std::vector<TimelineEvent> events, std::unordered_set<std::string> presses = {},
                            double pressGap = 0.0)
        : events_(std::move(events)), presses_(std::move(presses)), pressGap_(pressGap) {}
    // Events whose time is <= now and that were not handed out yet, in file order.
    template <typename Fn>
    void Until(double now, Fn&& apply) {
        ++call_;
        while (next_ < events_.size() && events_[next_].time <= now) {
            const TimelineEvent& e = events_[next_];
            if (presses_.count(e.action)) {
                if (auto it = pressed_.find(e.action);
                    it != pressed_.end() && (it->second.call == call_ || now - it->second.time < pressGap_))
                    return;
                pressed_[e.action] = {call_, now};
            }
            ++next_;
            apply(e);
        }
    }
    bool Done() const { return next_ >= events_.size(); }

private:
    struct Pressed {
        std::size_t call;
        double time;
    };
    std::vector<TimelineEvent> events_;
    std::unordered_set<std::string> presses_;
    double pressGap_;
    std::size_t next_ = 0;
    std::size_t call_ = 0;
    std::unordered_map<std::string, Pressed> pressed_;  // last hand-out of each press
};

}  // namespace engine
