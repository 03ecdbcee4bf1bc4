// Engine log: levelled lines to standard error and, once a data folder is known, to "skydeck.log"
// in it. Thread-safe. Usage: LOG_INFO("loaded " << n << " boxes");
#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };

void write(Level level, std::string_view message);
// Lines below this level are dropped (Info by default; SKYDECK_LOG=debug lowers it).
void setLevel(Level level);
Level level();
// Opens (appends to) the log file; an empty path closes it. Returns false when it cannot be opened.
bool openFile(const std::string& path);
// Writes to standard error can be silenced for noisy tests; the file still receives every line.
void setStderr(bool enabled);
// Test hook: the last line written at any level, without the level prefix.
std::string lastLine();

}  // namespace engine::log

#define SKYDECK_LOG_AT(lvl, expr)                                        \
    do {                                                                 \
        if (static_cast<int>(lvl) >= static_cast<int>(::engine::log::level())) { \
            std::ostringstream skydeck_log_os_;                          \
            skydeck_log_os_ << expr;                                     \
            ::engine::log::write(lvl, skydeck_log_os_.str());            \
        }                                                                \
    } while (0)
#define LOG_DEBUG(expr) SKYDECK_LOG_AT(::engine::log::Level::Debug, expr)
#define LOG_INFO(expr) SKYDECK_LOG_AT(::engine::log::Level::Info, expr)
#define LOG_WARN(expr) SKYDECK_LOG_AT(::engine::log::Level::Warning, expr)
#define LOG_ERROR(expr) SKYDECK_LOG_AT(::engine::log::Level::Error, expr)
