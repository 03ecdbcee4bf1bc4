// Shared set-up of the fuzz targets: quiet logs and a scratch data folder, made once per process.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>

#include <unistd.h>

#include "engine/base/log.h"

namespace fuzz {

// An empty folder of this process, removed at exit.
inline const std::string& ScratchFolder() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/skydeck-fuzz-XXXXXX";
        const char* made = mkdtemp(tmpl);
        if (!made) std::abort();
        static std::string keep = made;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(keep, ec);
        });
        return keep;
    }();
    return dir;
}

// Logs off stderr: a fuzzer runs millions of inputs, and the parsers log every fault.
inline void Quiet() {
    static const bool done = [] {
        engine::log::setStderr(false);
        return true;
    }();
    (void)done;
}

// Quiet, and the world's data folder empty, so a route's waypoint cells are all missing.
inline void QuietEmptyWorld() {
    static const bool done = [] {
        Quiet();
        setenv("SKYDECK_DATA", ScratchFolder().c_str(), 1);
        return true;
    }();
    (void)done;
}

}  // namespace fuzz
