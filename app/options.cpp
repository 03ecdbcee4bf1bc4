/*
 * Turns the command line into an Options value by looking each argument up in one table, whose
 * entries carry the help text and a function that checks and stores the value. Usage prints from
 * the same table, so the help and the parser list the same options. The flight options are
 * appended from FlightOptionSpecs, and their values go on to ApplyFlightOption. Parsing stops at
 * the first error and leaves the options read before it in the result, so callers must check the
 * error first.
 */
#include "app/options.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "app/runner/flight_runner.h"
#include "engine/base/message_text.h"

namespace {

struct OptionSpec {
    const char* name;
    const char* valueName;  // nullptr for a flag
    const char* help;
    // Stores the value; returns false when it is not acceptable.
    std::function<bool(Options&, const std::string&)> apply;
};

bool parseSeed(const std::string& text, std::uint64_t& out) {
    if (text.empty()) return false;
    // Digits only, and the whole text: -1, 12x and a number that needs more than 64 bits are
    // refused.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

const std::vector<OptionSpec>& specs() {
    static const std::vector<OptionSpec> list = {
        {"--help", nullptr, "show this help and exit", [](Options& o, const std::string&) { return o.help = true; }},
        {"--data-dir", "DIR", "user data folder (preferences, log); default $XDG_DATA_HOME/skydeck or ~/.local/share/skydeck",
         [](Options& o, const std::string& v) {
             o.dataDir = v;
             return !v.empty();
         }},
        {"--seed", "N", "fixed seed for the random generator (a whole number)",
         [](Options& o, const std::string& v) {
             std::uint64_t s = 0;
             if (!parseSeed(v, s)) return false;
             o.seed = s;
             return true;
         }},
        {"--headless", nullptr, "no window", [](Options& o, const std::string&) { return o.headless = true; }},
        {"--steering", "MODE", "keys (stick keys and pad) or tilt (accelerometer, else keypad 4 6 8 2 and right-mouse drag); kept for later runs",
         [](Options& o, const std::string& v) {
             if (v != "keys" && v != "tilt") return false;
             o.tiltSteering = v == "tilt";
             return true;
         }},
    };
    static const std::vector<OptionSpec> withFlight = [] {
        std::vector<OptionSpec> all = list;
        for (const FlightOptionSpec& f : FlightOptionSpecs()) {
            const std::string name = f.name;
            // fly is set even when the value is then refused; the parse ends with an error in that
            // case.
            all.push_back({f.name, f.valueName, f.help, [name](Options& o, const std::string& v) {
                               o.fly = true;
                               return ApplyFlightOption(name, v, o.flight);
                           }});
        }
        return all;
    }();
    return withFlight;
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i], value;
        bool inlineValue = false;
        // Splits at the first equals sign only, so --input=a=b gives the option --input and the
        // value a=b. Arguments without the leading dashes stay whole and end as unknown options.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& s : specs())
            if (arg == s.name) spec = &s;
        if (!spec) {
            r.error = "unknown option: " + engine::MessageText(args[i]);
            return r;
        }
        if (spec->valueName) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    r.error = "option " + engine::MessageText(arg) + " needs a value " + spec->valueName;
                    return r;
                }
                // Advancing i keeps the loop from reading the value as an option; it is taken as
                // it stands, even when it begins with dashes.
                value = args[++i];
            }
        } else if (inlineValue) {
            r.error = "option " + engine::MessageText(arg) + " takes no value";
            return r;
        }
        if (!spec->apply(r.options, value)) {
            r.error = "bad value for " + engine::MessageText(arg) + ": \"" + engine::MessageText(value) + "\"";
            return r;
        }
    }
    return r;
}

std::string Usage(const std::string& program) {
    std::ostringstream os;
    os << "usage: " << program << " [options]\n\noptions:\n";
    for (const OptionSpec& s : specs()) {
        std::string left = std::string(s.name) + (s.valueName ? std::string(" ") + s.valueName : "");
        // Help texts line up 18 characters after the indent: --box ID has 8 and gets 10 spaces,
        // while a left part of 18 or more gets a single one.
        os << "  " << left << std::string(left.size() < 18 ? 18 - left.size() : 1, ' ') << s.help << "\n";
    }
    return os.str();
}

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset; without HOME too, the path is relative to
    // the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/skydeck";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/skydeck";
}
