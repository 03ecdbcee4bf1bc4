// The shipped language files: all ten load, translate only keys English has, keep placeholders,
// and carry the keys the game looks up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/base/localization.h"

namespace {

// Compares nine translations with English as raw JSON, in both directions, without going through
// Localization. A file that is absent or malformed parses to a discarded value instead of
// throwing, and the is_object checks then stop the test. The fallback test does go through
// Localization, on two small files in a temporary folder, and loads the shipped folder again
// because the static Localization calls share state with later tests.
nlohmann::json Read(const std::string& lang) {
    std::ifstream in(std::string(SKYDECK_DATA_DIR) + "/locale/" + lang + ".json");
    return nlohmann::json::parse(in, nullptr, false);
}

// Returns a set, so a translation may reorder or repeat placeholders: "{0} of {1}" and "{1}: {0}"
// compare equal. The whole match counts, so "{0:F1}" differs from "{0}".
std::set<std::string> Placeholders(const std::string& s) {
    std::set<std::string> out;
    static const std::regex re("\\{[0-9]+[^}]*\\}");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it) out.insert(it->str());
    return out;
}

TEST(LocaleFiles, EveryLanguageTranslatesEveryEnglishKeyWithItsPlaceholders) {
    const nlohmann::json en = Read("english");
    ASSERT_TRUE(en.is_object());
    for (const char* key : {"msg_timeout", "msg_freeflight", "msg_refuel", "msg_refueling", "Continue", "meteo_NORMAL", "meteo_CLOUDS", "meteo_FOG",
                            "meteo_RAIN", "meteo_SNOW"})
        EXPECT_TRUE(en.contains(key)) << key;
    for (const char* lang : {"italian", "french", "german", "spanish", "portuguese", "russian", "japanese", "korean", "chinese"}) {
        const nlohmann::json tr = Read(lang);
        ASSERT_TRUE(tr.is_object()) << lang;
        for (const auto& [key, value] : tr.items()) {
            // Must stop the test here: en is const, and indexing a const json object with an
            // absent key is undefined.
            ASSERT_TRUE(en.contains(key)) << lang << ": " << key;
            ASSERT_TRUE(value.is_string()) << lang << ": " << key;
            EXPECT_FALSE(value.get<std::string>().empty()) << lang << ": " << key;
            EXPECT_EQ(Placeholders(value.get<std::string>()), Placeholders(en[key].get<std::string>())) << lang << ": " << key;
        }
        for (const auto& [key, value] : en.items()) EXPECT_TRUE(tr.contains(key)) << lang << " lacks " << key;
    }
}

// The shipped files now translate every key, so the fallback is shown on a folder of its own.
TEST(LocaleFiles, MissingTranslationsFallBackToEnglish) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "skydeck-locale-fallback";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it.
    std::ofstream(dir / "english.json") << R"({"meteo_SNOW": "Snow", "tutorial0BoxDescr": "Take off and land."})";
    std::ofstream(dir / "german.json") << R"({"meteo_SNOW": "Schnee"})";
    ASSERT_TRUE(engine::Localization::Load(dir.string()));
    engine::Localization::SetLanguage("german");
    EXPECT_EQ(engine::Localization::Get("meteo_SNOW"), "Schnee");
    EXPECT_EQ(engine::Localization::Get("tutorial0BoxDescr"), "Take off and land.");
    EXPECT_EQ(engine::Localization::Get("no_such_key"), "no_such_key");
    engine::Localization::SetLanguage("english");
    ASSERT_TRUE(engine::Localization::Load(std::string(SKYDECK_DATA_DIR) + "/locale"));
    std::filesystem::remove_all(dir);
}

}  // namespace
