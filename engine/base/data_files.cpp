#include "engine/base/data_files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"

#ifndef SKYDECK_DATA_DIR
#define SKYDECK_DATA_DIR "data"
#endif

namespace engine {

std::string DataDir() {
    const char* env = std::getenv("SKYDECK_DATA");
    std::string dir = (env && *env) ? env : SKYDECK_DATA_DIR;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string DataPath(const std::string& relative) { return DataDir() + "/" + relative; }

std::optional<std::string> ReadDataText(const std::string& relative) {
    const std::string path = DataPath(relative);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LOG_DEBUG("data file not found: " << path);
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) {
        LOG_WARN("cannot read data file " << path);
        return std::nullopt;
    }
    return std::move(out).str();
}

}  // namespace engine
