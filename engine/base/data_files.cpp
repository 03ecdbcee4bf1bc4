#include "engine/base/data_files.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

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
    // A regular file is read in one go into a string of its size; anything else (a device, a
    // folder) through the stream's buffer, as before.
    std::error_code ec;
    const bool regular = std::filesystem::is_regular_file(path, ec);
    const std::uintmax_t size = regular ? std::filesystem::file_size(path, ec) : 0;
    if (regular && !ec && size < (std::uintmax_t(1) << 40)) {
        std::string text(static_cast<std::size_t>(size), '\0');
        in.read(text.data(), static_cast<std::streamsize>(size));
        if (in.bad()) {
            LOG_WARN("cannot read data file " << path);
            return std::nullopt;
        }
        text.resize(static_cast<std::size_t>(in.gcount()));  // a file that shrank meanwhile ends where it ended
        if (in && in.peek() != std::char_traits<char>::eof()) {
            std::ostringstream rest;  // and one that grew keeps its growth
            rest << in.rdbuf();
            text += std::move(rest).str();
        }
        return text;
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
