/*
 * Keeps one process-wide set of text tables behind a reader-writer lock and fills it on demand.
 * Load records which file belongs to which language, and readPending turns a recorded path into a
 * table once that language is needed. Get and Has only look texts up and share the lock, while
 * Load, SetLanguage and HasLanguage may add a table and so take it exclusively. Names are
 * lowercased both when files are found and when a language is named, so both sides meet on one
 * key.
 */
#include "engine/base/localization.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace engine {
namespace {

using Table = std::unordered_map<std::string, std::string>;

const std::string kEnglish = "english";

struct State {
    // Guards every other field; helpers that take a State or its tables expect the caller to hold
    // it.
    std::shared_mutex mutex;
    std::map<std::string, Table> languages;  // the files read
    // The language files found and not read yet: a file is read when its language is first
    // chosen or asked about (English, the fallback, at once).
    std::map<std::string, std::filesystem::path> unread;
    // Load leaves this as it is, so a language chosen before Load is read by it, and a reload
    // keeps the choice.
    std::string current = kEnglish;
};

State& state() {
    static State s;
    return s;
}

std::string lower(std::string s) {
    // Maps only ASCII A to Z, whatever the C locale, so the bytes of a UTF-8 file name pass
    // through unchanged.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return s;
}

// Returns false when the file is not a JSON object; non-text values are skipped one by one.
bool readTable(const std::filesystem::path& file, Table& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        LOG_WARN("localization: cannot read " << file.string() << ", skipped");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions off, a syntax error comes back as a discarded value, which the next test
    // turns into a skipped file.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        LOG_WARN("localization: " << file.string() << " is not a JSON object of texts, skipped");
        return false;
    }
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string()) {
            LOG_WARN("localization: " << file.filename().string() << ": key \"" << key
                                      << "\" is not a text, skipped");
            continue;
        }
        out[key] = value.get<std::string>();
    }
    return true;
}

// The result points into the table, so it may be used only while the lock is held; Get copies the
// text before its lock is released.
const std::string* find(const std::map<std::string, Table>& languages, const std::string& language,
                        const std::string& key) {
    const auto lang = languages.find(language);
    if (lang == languages.end()) return nullptr;
    const auto it = lang->second.find(key);
    return it == lang->second.end() ? nullptr : &it->second;
}

// Reads the file of `language` if it was found and not read yet; the caller holds the lock.
void readPending(State& s, const std::string& language) {
    const auto it = s.unread.find(language);
    if (it == s.unread.end()) return;
    // Copied because the erase below destroys the entry that holds the path.
    const std::filesystem::path file = it->second;
    // Erased before the read, so a broken file is tried and logged once per Load, not at each
    // later question about its language.
    s.unread.erase(it);
    Table table;
    if (readTable(file, table)) s.languages[language] = std::move(table);
}

}  // namespace

bool Localization::Load(const std::string& folder) {
    // The folder is listed into a local map before the lock is taken, so readers don't wait for
    // the listing.
    std::map<std::string, std::filesystem::path> found;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        LOG_WARN("localization: cannot list " << folder << ": " << ec.message());
    } else {
        for (const auto& entry : it) {
            const auto& path = entry.path();
            if (lower(path.extension().string()) != ".json") continue;
            if (!entry.is_regular_file(ec)) continue;
            // "Italian.JSON" is stored as "italian"; of two names differing only in case, the one
            // listed last wins.
            found[lower(path.stem().string())] = path;
        }
    }
    State& s = state();
    std::unique_lock lock(s.mutex);
    s.languages.clear();
    s.unread = std::move(found);
    readPending(s, kEnglish);
    // Finds nothing left to do when the current language is English, since the call above has
    // taken that entry.
    readPending(s, s.current);
    const bool hasEnglish = s.languages.count(kEnglish) != 0;
    if (!hasEnglish) LOG_WARN("localization: no english.json in " << folder << "; keys will show as themselves");
    return hasEnglish;
}

void Localization::SetLanguage(const std::string& language) {
    State& s = state();
    std::unique_lock lock(s.mutex);
    s.current = lower(language);
    readPending(s, s.current);
}

const std::string& Localization::Language() {
    State& s = state();
    std::shared_lock lock(s.mutex);
    return s.current;
}

std::string Localization::Get(const std::string& key) {
    State& s = state();
    std::shared_lock lock(s.mutex);
    // The pointer is tested, not the text, so a key with an empty text gives that empty text and
    // does not fall back.
    if (const std::string* text = find(s.languages, s.current, key)) return *text;
    if (const std::string* text = find(s.languages, kEnglish, key)) return *text;
    return key;
}

bool Localization::Has(const std::string& key) {
    State& s = state();
    std::shared_lock lock(s.mutex);
    return find(s.languages, s.current, key) || find(s.languages, kEnglish, key);
}

bool Localization::HasLanguage(const std::string& language) {
    State& s = state();
    std::unique_lock lock(s.mutex);
    const std::string name = lower(language);
    readPending(s, name);
    return s.languages.count(name) != 0;
}

}  // namespace engine
