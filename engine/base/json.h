// JSON for data files and reports (nlohmann::json underneath). Game code includes this header,
// never the library's own.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::json;
}  // namespace engine
