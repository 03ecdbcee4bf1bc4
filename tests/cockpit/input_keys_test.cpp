// The nine changeable key bindings: stored on first use, captured by a row, reserved keys refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "cockpit/input_keys.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace {

// Each test starts with an empty preference store in a temporary folder named after the process,
// so loading the bindings writes the defaults afresh. Rows are made by hand and fed by setting key
// states and ticking the engine. A captured key is then checked in three places: the row's label,
// the store and the table that InputKeys serves.
class KeyStore : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setStderr(false);
        dir_ = std::filesystem::temp_directory_path() / ("skydeck_keys_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Prefs::Open((dir_ / "prefs.db").string());
        engine::Input::Reset();
        engine_ = std::make_unique<engine::Engine>();
        InputKeys::Load();
    }
    void TearDown() override {
        // The engine and its components go while the store is still open, and the store closes
        // before its folder is deleted.
        engine_.reset();
        engine::Prefs::Close();
        std::filesystem::remove_all(dir_);
        engine::log::setStderr(true);
    }
    InputKeyText* Row(const std::string& pref) {
        auto* row = engine::GameObject::Create("Row")->AddComponent<InputKeyText>();
        row->KeyPrefCode = pref;
        // Called directly so that the label is filled at once; two of the tests read it without
        // running a frame.
        row->OnEnable();
        return row;
    }
    void Frame() {
        // The tick comes before BeginFrame so that the row sees the keys set since the last frame.
        engine_->Tick();
        engine::Input::BeginFrame();
    }
    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(KeyStore, FirstUseStoresEveryDefault) {
    const std::pair<const char*, int> defaults[] = {{"KeyThrottleUp", 115}, {"KeyThrottleDown", 120}, {"KeyFlapsUp", 102},
                                                    {"KeyFlapsDown", 118},  {"KeyGear", 103},         {"KeyBrake", 98},
                                                    {"KeyRadar", 114},      {"KeyWings", 121},        {"KeyVertical", 104}};
    for (auto [key, code] : defaults) {
        EXPECT_TRUE(engine::Prefs::HasKey(key)) << key;
        // The fallback of -1 matches none of the codes, so a missing entry cannot pass.
        EXPECT_EQ(engine::Prefs::GetInt(key, -1), code) << key;
    }
    EXPECT_EQ(Row("KeyGear")->LblKey, "[ G ]");
}

TEST_F(KeyStore, RowRefusesMenuKeysAndTakesTheNext) {
    InputKeyText* row = Row("KeyGear");
    row->changeClick();
    EXPECT_EQ(row->LblKey, "PRESS...");
    for (int reserved : {9, 13, 27}) {
        engine::Input::SetKey(reserved, true);
        Frame();
        // Released before the next code is tried, so each is refused by itself.
        engine::Input::SetKey(reserved, false);
        EXPECT_TRUE(row->changing) << reserved;
    }
    EXPECT_EQ(InputKeys::Get(InputKeys::Gear), 'g');
    engine::Input::SetKey('k', true);
    engine::Input::SetKey('a', true);  // two held: the higher code wins
    // 'k' is 107 and 'a' is 97, so K is taken although both go down in the same frame.
    Frame();
    EXPECT_FALSE(row->changing);
    EXPECT_EQ(row->LblKey, "[ K ]");
    EXPECT_EQ(engine::Prefs::GetInt("KeyGear", 0), 'k');
    EXPECT_EQ(InputKeys::Get(InputKeys::Gear), 'k') << "reloaded after the capture";
}

TEST_F(KeyStore, AbsentRowKeyShowsNone) { EXPECT_EQ(Row("KeyUnknown")->LblKey, "[ None ]"); }

}  // namespace
