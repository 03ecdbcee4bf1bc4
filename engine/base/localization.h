// Localisation table: texts by key per language, loaded from data/locale/<language>.json
// (a flat JSON object of key -> text). Missing keys fall back to English, then to the key.
// A file that is not a JSON object is logged and skipped; a value that is not a text is skipped.
// Safe to read from any thread; Load and SetLanguage belong to the main thread.
#pragma once

#include <string>

namespace engine {

class Localization {
public:
    // Finds the language files in `folder` and reads English and the current language; every
    // other file is read when its language is first set or asked about (a broken file is logged
    // then). Returns false when English is missing.
    static bool Load(const std::string& folder);
    // Lower-case English language name: "english", "italian", ...
    static void SetLanguage(const std::string& language);
    static const std::string& Language();
    // Text in the current language, else in English, else the key itself.
    static std::string Get(const std::string& key);
    // True when Get finds a text (current language or English) rather than echoing the key.
    static bool Has(const std::string& key);
    // True when a file for `language` was found and reads as a table of texts.
    static bool HasLanguage(const std::string& language);
};

}  // namespace engine
