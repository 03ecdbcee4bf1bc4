/*
 * Checks how texts are looked up by key: in the chosen language, then in English, then as the key
 * itself. Localization is used through static calls, so its state outlives a test; each test
 * therefore loads its own folder first, and the ones using the fixtures go back to English at the
 * end. The warnings about broken files are judged from a log file that logOf collects.
 */
#include "engine/base/localization.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/base/log.h"

using engine::Localization;

namespace {

const std::string kFixtures = std::string(SKYDECK_TEST_DIR) + "/fixtures/locale";

// Returns everything the action logs, since lastLine would keep just the final message. The
// process id in the file name keeps test processes running side by side apart.
std::string logOf(const std::function<void()>& action) {
    const std::string file = testing::TempDir() + "loc_log_" + std::to_string(getpid()) + ".txt";
    std::filesystem::remove(file);
    engine::log::setStderr(false);
    engine::log::openFile(file);
    action();
    engine::log::openFile("");
    engine::log::setStderr(true);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(file);
    return text.str();
}

TEST(Localization, FallsBackToEnglishThenTheKey) {
    ASSERT_TRUE(Localization::Load(kFixtures));
    Localization::SetLanguage("Italian");
    EXPECT_EQ(Localization::Language(), "italian");
    EXPECT_EQ(Localization::Get("hello"), "Ciao");
    EXPECT_EQ(Localization::Get("only_english"), "Only in English");
    EXPECT_EQ(Localization::Get("no_such_key"), "no_such_key");
    EXPECT_TRUE(Localization::Has("only_english"));
    EXPECT_FALSE(Localization::Has("no_such_key"));

    Localization::SetLanguage("klingon");  // no file: English throughout
    EXPECT_EQ(Localization::Get("hello"), "Hello");
    Localization::SetLanguage("english");
}

// A language file is read when its language is first set or asked about: that is when a broken
// one is named.
TEST(Localization, BrokenFilesAreSkippedAndNamed) {
    // ASSERT_TRUE inside the lambda leaves just the lambda, so both start true: if it stops early,
    // the checks for false below fail.
    bool german = true, spanish = true;
    const std::string log = logOf([&] {
        ASSERT_TRUE(Localization::Load(kFixtures));
        german = Localization::HasLanguage("german");
        spanish = Localization::HasLanguage("spanish");
        Localization::SetLanguage("french");
    });
    EXPECT_NE(log.find("german.json"), std::string::npos) << log;   // not valid JSON
    EXPECT_NE(log.find("spanish.json"), std::string::npos) << log;  // not an object
    EXPECT_FALSE(german);
    EXPECT_FALSE(spanish);
    EXPECT_FALSE(Localization::HasLanguage("german"));

    // A value that is not a text is skipped; the rest of its file stays.
    EXPECT_NE(log.find("\"count\""), std::string::npos) << log;
    EXPECT_EQ(Localization::Get("hello"), "Bonjour");
    EXPECT_EQ(Localization::Get("count"), "count");
    Localization::SetLanguage("english");
}

TEST(Localization, MissingEnglishOrFolder) {
    const std::string dir = testing::TempDir() + "loc_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/italian.json") << R"({"hello": "Ciao"})";
    engine::log::setStderr(false);
    EXPECT_FALSE(Localization::Load(dir));
    Localization::SetLanguage("english");
    // With no English table to fall back on, the lookup ends at the key, although italian.json has
    // this text.
    EXPECT_EQ(Localization::Get("hello"), "hello");
    EXPECT_FALSE(Localization::Load(dir + "/missing"));
    EXPECT_EQ(Localization::Get("hello"), "hello");
    engine::log::setStderr(true);
    std::filesystem::remove_all(dir);
}

}  // namespace
