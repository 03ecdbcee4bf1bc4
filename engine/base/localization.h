// Localisation table: texts by key per language, loaded from data/locale/<language>.json
// (a flat JSON object of key -> text). Missing keys fall back to English, then to the key.
#pragma once

#include <string>

namespace engine {

class Localization {
public:
    // Loads every language file in `folder`; returns false when English is missing.
    static bool Load(const std::string& folder);
    // Lower-case English language name: "english", "italian", ...
    static void SetLanguage(const std::string& language);
    static const std::string& Language();
    static std::string Get(const std::string& key);
    static bool Has(const std::string& key);
};

}  // namespace engine
