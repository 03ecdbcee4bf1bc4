/*
 * Reads a timeline file into memory and turns its text into a list of checked events. The loader
 * deals with the file and its size, then hands the bytes to the parser, which walks them line by
 * line: cut the comment, split into fields, check the time, find the action's spec, then check the
 * word or numbers against it. The first fault ends the parse, and both functions report failure
 * through the same result type.
 */
#include "engine/input/input_timeline.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/message_text.h"

namespace engine {
namespace {

// The fields are views into the caller's text, valid only while it lives. Carriage returns count
// as separators, so files with CRLF line ends parse the same.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// Whole-field en-US number; from_chars does not accept a leading '+', which we allow.
bool ParseNumber(std::string_view field, double& out) {
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    if (field.empty()) return false;
    const char* end = field.data() + field.size();
    auto [ptr, ec] = std::from_chars(field.data(), end, out);
    // The whole field must be used up: for "1.5x" the parse stops at the x and the field is
    // refused. from_chars also accepts "inf" and "nan", which isfinite turns away.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

std::string Where(std::string_view file, int line) {
    std::ostringstream os;
    os << MessageText(file, 512) << ":" << line << ": ";
    return os.str();
}

// A field of the file as quoted in a message.
std::string Q(std::string_view field) { return MessageText(field); }

}  // namespace

TimelineParseResult ParseInputTimeline(std::string_view text, const std::vector<TimelineActionSpec>& actions,
                                       std::string_view fileName) {
    TimelineParseResult result;
    auto fail = [&](int line, const std::string& what) {
        // Drops the events already parsed, so a caller gets either the complete list or an error
        // with no events.
        result.events.clear();
        result.errorLine = line;
        result.error = Where(fileName, line) + what;
        return result;
    };

    double lastTime = 0.0;
    int lineNo = 0;
    std::size_t pos = 0;
    // With no newline left, pos becomes size + 1 and ends the loop. For "a\n" pos reaches 2, equal
    // to the size, so one more empty line is read and skipped; empty text likewise gives a
    // successful result without events.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;

        if (std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> fields = SplitFields(line);
        if (fields.empty()) continue;

        TimelineEvent ev;
        ev.line = lineNo;
        if (!ParseNumber(fields[0], ev.time))
            return fail(lineNo, "bad time '" + Q(fields[0]) + "' (seconds of game time expected)");
        if (ev.time < 0.0) return fail(lineNo, "negative time '" + Q(fields[0]) + "'");
        if (ev.time < lastTime) {
            std::ostringstream os;
            os << "time " << Q(fields[0]) << " is before the previous line's " << lastTime
               << " (times must not go backwards)";
            return fail(lineNo, os.str());
        }
        if (fields.size() < 2) return fail(lineNo, "missing action after the time");

        const TimelineActionSpec* spec = nullptr;
        // No break, so when two specs share a name the later one applies.
        for (const auto& a : actions)
            if (a.name == fields[1]) spec = &a;
        if (!spec) return fail(lineNo, "unknown action '" + Q(fields[1]) + "'");
        ev.action = spec->name;

        const int given = static_cast<int>(fields.size()) - 2;
        // Word actions branch off before the count and range checks, so valueCount, minValue and
        // maxValue play no part for them. In "1 press Resume" given is 1 and the word is
        // fields[2].
        if (spec->word) {
            if (given != 1) return fail(lineNo, "'" + spec->name + "' takes one word (a name)");
            ev.word = std::string(fields[2]);
            lastTime = ev.time;
            result.events.push_back(std::move(ev));
            continue;
        }
        if (given < spec->valueCount) {
            std::ostringstream os;
            os << "missing value for '" << spec->name << "' (" << spec->valueCount << " expected, " << given
               << " given)";
            return fail(lineNo, os.str());
        }
        if (given > spec->valueCount) {
            std::ostringstream os;
            os << "too many values for '" << spec->name << "' (" << spec->valueCount << " expected, " << given
               << " given)";
            return fail(lineNo, os.str());
        }
        for (int i = 0; i < spec->valueCount; ++i) {
            std::string_view f = fields[2 + i];
            double v = 0.0;
            if (!ParseNumber(f, v))
                return fail(lineNo, "value '" + Q(f) + "' of '" + spec->name + "' is not a number");
            // Compared as double, before the cast to float: under the default bounds 1e39, too
            // large for a float, is refused here instead of being converted.
            if (v < spec->minValue || v > spec->maxValue) {
                std::ostringstream os;
                os << "value " << Q(f) << " of '" << spec->name << "' is outside " << spec->minValue << ".."
                   << spec->maxValue;
                return fail(lineNo, os.str());
            }
            ev.values.push_back(static_cast<float>(v));
        }
        lastTime = ev.time;
        result.events.push_back(std::move(ev));
    }
    return result;
}

// Faults found here leave errorLine at 0, the same as success, so callers have to test ok() and
// not the line.
TimelineParseResult LoadInputTimeline(const std::string& path, const std::vector<TimelineActionSpec>& actions) {
    auto fail = [&](const std::string& what) {
        TimelineParseResult r;
        r.error = Where(path, 0) + what;
        return r;
    };
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return fail("is a folder, not an input file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot read the file");
    // Stop one buffer past the limit: a device such as /dev/zero never ends.
    std::string text;
    char buf[1 << 16];
    // The last, partly filled read sets the stream's fail state but still delivers bytes, so the
    // loop tests gcount; testing the stream would lose the end of the file.
    while (text.size() <= kMaxInputTimelineBytes && in.read(buf, sizeof buf).gcount() > 0)
        text.append(buf, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxInputTimelineBytes) {
        std::ostringstream os;
        os << "larger than " << (kMaxInputTimelineBytes >> 20) << " MiB (an input timeline is a short text file)";
        return fail(os.str());
    }
    // Reaching the end of the file sets eof and fail but not bad, so this catches only real read
    // errors.
    if (in.bad()) return fail("cannot read the file");
    return ParseInputTimeline(text, actions, path);
}

}  // namespace engine
