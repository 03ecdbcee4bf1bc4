// The game's shipped data folder: $SKYDECK_DATA when set, else the compiled-in data folder.
#pragma once

#include <optional>
#include <string>

namespace engine {

// The data folder, without a trailing slash.
std::string DataDir();
// Full path of a file given relative to the data folder ("dworld/data/airports").
std::string DataPath(const std::string& relative);
// The whole text of a data file; nullopt (and a debug line) when it cannot be read.
std::optional<std::string> ReadDataText(const std::string& relative);

}  // namespace engine
