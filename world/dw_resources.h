// Where the game's shipped data lives: $SKYDECK_DATA when set, else the compiled-in data folder.
#pragma once

#include <optional>
#include <string>

class DW_Resources {
public:
    // The data folder, without a trailing slash.
    static std::string DataDir();
    // Full path of a resource given relative to the data folder ("dworld/data/airports").
    static std::string Path(const std::string& relative);
    // The whole text of a resource; nullopt (and a log line) when it cannot be read.
    static std::optional<std::string> ReadText(const std::string& relative);
};
