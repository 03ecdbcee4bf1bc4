// A small JSON reader for the aircraft data files (objects, arrays, numbers, strings, booleans,
// null). Game folders keep third-party headers out, and these files need nothing more.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TuningJson {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<TuningJson> items;
    std::map<std::string, TuningJson, std::less<>> fields;

    const TuningJson* find(std::string_view key) const {
        auto it = fields.find(key);
        return it == fields.end() ? nullptr : &it->second;
    }

    // Parses a whole document; on failure returns false and says where in `error`.
    static bool Parse(std::string_view src, TuningJson& out, std::string& error);
};
