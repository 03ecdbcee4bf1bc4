// Every text a box of the catalogue shows, and every message named after its level, comes from a
// key of the English file; each of the nine other languages has that key with the same
// placeholders, and a catalogue built in that language shows its own text.
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "core_fixture.h"

namespace {

nlohmann::json ReadLocale(const std::string& lang) {
    std::ifstream in(std::string(SKYDECK_DATA_DIR) + "/locale/" + lang + ".json");
    return nlohmann::json::parse(in, nullptr, false);
}

std::multiset<std::string> Placeholders(const std::string& s) {
    std::multiset<std::string> out;
    static const std::regex re("\\{[0-9]+[^}]*\\}");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it) out.insert(it->str());
    return out;
}

struct Field {
    const char* name;
    std::string PlayBox::*text;
};
const Field kFields[] = {{"ButtonTitle", &PlayBox::ButtonTitle},
                         {"ButtonDescription", &PlayBox::ButtonDescription},
                         {"Title", &PlayBox::Title},
                         {"BoxDescription", &PlayBox::BoxDescription}};

// The weekly route box names its airports, not a text of the table.
bool FromTheTable(const PlayBox& box) { return box.ID != "0604"; }

class CatalogueTexts : public CoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CatalogueTexts, EveryBoxTextIsTranslatedWithItsPlaceholders) {
    const std::string lang = GetParam();
    const nlohmann::json en = ReadLocale("english");
    const nlohmann::json tr = ReadLocale(lang);
    ASSERT_TRUE(en.is_object());
    ASSERT_TRUE(tr.is_object()) << lang;

    // English first: the keys each box field reads, found by the text the box shows.
    Start();
    ASSERT_FALSE(PlayBox::PlayBoxes.empty());
    std::map<std::string, std::map<std::string, std::set<std::string>>> keysOf;  // box -> field -> keys
    std::set<std::string> used;
    for (const auto& box : PlayBox::PlayBoxes) {
        if (!box || !FromTheTable(*box)) continue;
        for (const Field& f : kFields) {
            const std::string& text = (*box).*f.text;
            std::set<std::string>& keys = keysOf[box->ID][f.name];
            for (const auto& [key, value] : en.items())
                if (value.is_string() && value.get<std::string>() == text) keys.insert(key);
            EXPECT_FALSE(keys.empty()) << box->ID << " " << f.name << " shows \"" << text << "\", no English text";
            used.insert(keys.begin(), keys.end());
        }
        // the messages named after the box's level: "msg_level1mission04_01" and the like
        const std::string prefix = "msg_" + box->levelName + "_";
        for (const auto& [key, value] : en.items())
            if (key.rfind(prefix, 0) == 0) used.insert(key);
    }
    for (const std::string& key : used) {
        ASSERT_TRUE(tr.contains(key)) << lang << " lacks " << key;
        ASSERT_TRUE(tr[key].is_string()) << lang << ": " << key;
        const std::string text = tr[key].get<std::string>();
        EXPECT_FALSE(text.empty()) << lang << ": " << key;
        EXPECT_EQ(Placeholders(text), Placeholders(en[key].get<std::string>())) << lang << ": " << key;
    }

    // Then the catalogue in the language: each field shows the language's text of one of its keys.
    Master::SetLanguage(lang);
    PlayBox::LoadPlayBoxes();
    for (const auto& box : PlayBox::PlayBoxes) {
        if (!box || !FromTheTable(*box)) continue;
        for (const Field& f : kFields) {
            const std::string& text = (*box).*f.text;
            const std::set<std::string>& keys = keysOf[box->ID][f.name];
            const bool shown = std::any_of(keys.begin(), keys.end(),
                                           [&](const std::string& k) { return tr.contains(k) && tr[k] == text; });
            EXPECT_TRUE(shown) << lang << " " << box->ID << " " << f.name << " shows \"" << text << "\"";
        }
    }
    Master::SetLanguage("english");
}

INSTANTIATE_TEST_SUITE_P(Languages, CatalogueTexts,
                         ::testing::Values("italian", "french", "german", "spanish", "portuguese", "russian", "japanese",
                                           "korean", "chinese"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
