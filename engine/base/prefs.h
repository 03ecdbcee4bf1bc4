// Preference store: int, float and string values by key, in SQLite in the user's data folder.
// Every write is committed before it returns (WAL, synchronous=FULL), so a killed process loses
// no written value. A store file that cannot be opened or read is moved aside with a log line
// and a fresh store is started. Main thread only.
#pragma once

#include <string>

namespace engine {

class Prefs {
public:
    // Opens the store at `path` (created when missing). Closes any store already open.
    // Returns false only when no store could be made at all; reads then give defaults and
    // writes are kept in memory.
    static bool Open(const std::string& path);
    static void Close();
    static bool IsOpen();
    static std::string Path();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Every key with its value, one "key = value" line each in key order (floats with nine
    // significant digits, strings in double quotes): what the store holds, for a reader.
    static std::string Dump();
    // Writes are already durable; kept for callers that save at checkpoints.
    static void Save();
};

}  // namespace engine
