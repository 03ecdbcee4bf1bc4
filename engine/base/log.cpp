/*
 * Sends each line to standard error and an optional file under one mutex, so lines from different
 * threads do not interleave. The level is tested by the logging macros before the text is built,
 * not by write; it is atomic, so that test needs no lock.
 */
#include "engine/base/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine::log {
namespace {

std::mutex g_mutex;
std::FILE* g_file = nullptr;
bool g_stderr = true;
std::string g_last;

Level initialLevel() {
    const char* env = std::getenv("SKYDECK_LOG");
    // The match is exact and case-sensitive; an unset or other value gives Info.
    if (env && std::strcmp(env, "debug") == 0) return Level::Debug;
    if (env && std::strcmp(env, "warning") == 0) return Level::Warning;
    if (env && std::strcmp(env, "error") == 0) return Level::Error;
    return Level::Info;
}
std::atomic<Level> g_level{initialLevel()};

const char* prefix(Level l) {
    switch (l) {
        case Level::Debug: return "debug";
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
    }
    return "?";
}

}  // namespace

void write(Level l, std::string_view message) {
    std::lock_guard lock(g_mutex);
    g_last.assign(message);
    // The explicit length is needed because a string_view need not end in a null byte.
    if (g_stderr) std::fprintf(stderr, "[%s] %.*s\n", prefix(l), int(message.size()), message.data());
    if (g_file) {
        std::fprintf(g_file, "[%s] %.*s\n", prefix(l), int(message.size()), message.data());
        // Flushed per line, so lines already written survive a crash of the process.
        std::fflush(g_file);
    }
}

void setLevel(Level l) { g_level = l; }
Level level() { return g_level; }

bool openFile(const std::string& path) {
    std::lock_guard lock(g_mutex);
    if (g_file) std::fclose(g_file);
    // Cleared before the new open, so an empty path leaves no dangling handle for write.
    g_file = nullptr;
    if (path.empty()) return true;
    g_file = std::fopen(path.c_str(), "a");
    return g_file != nullptr;
}

void setStderr(bool enabled) {
    std::lock_guard lock(g_mutex);
    g_stderr = enabled;
}

std::string lastLine() {
    std::lock_guard lock(g_mutex);
    return g_last;
}

}  // namespace engine::log
