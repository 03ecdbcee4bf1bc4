// Telemetry snapshot, target tags, the input hub's tilt and couplings, and the quality tiers.
#include <gtest/gtest.h>

#include "cockpit/input_manager.h"
#include "core/quality_set.h"
#include "core/state_manager.h"
#include "core/target_tag.h"
#include "flight_fixture.h"

namespace {

// Rates are differences between two SetAircraft calls divided by the last argument, the step. The
// first call has nothing to subtract from and must give zero, or a flight that starts at 2000 m
// would report an enormous climb.
TEST(StateManagerSnapshot, FirstSnapshotHasNoRatesThenRatesOverTheStep) {
    StateManager sm;
    sm.SetAircraft(1, false, {10, 2000, 5}, {0, 90, 0}, 250, 1900, 0.8f, 3, 0.02f);
    EXPECT_EQ(sm.VerticalSpeed, 0.0f) << "fast and high, but no previous snapshot";
    EXPECT_EQ(sm.DeltaSpeed, 0.0f);
    // The speed goes from 250 to 250.5 in 0.02 s, hence 25 per second. Position y and the 1900
    // argument both grow by 0.4, so this test does not tell which of them the vertical speed comes
    // from.
    sm.SetAircraft(1, true, {10, 2000.4f, 5}, {0, 90, 0}, 250.5f, 1900.4f, 0.8f, 3.02f, 0.02f);
    EXPECT_NEAR(sm.VerticalSpeed, 20.0f, 0.01f);  // 0.4 m in 0.02 s
    EXPECT_NEAR(sm.DeltaSpeed, 25.0f, 0.01f);
    EXPECT_TRUE(sm.Vertical);
    EXPECT_EQ(sm.ILSState, 1);
    EXPECT_FLOAT_EQ(sm.lastAircraftPosition.y, 2000.4f);
}

TEST_F(FlightTest, TargetTagsOfTheSameNameReplaceEachOther) {
    // The object stays inactive until Name is set, so the tag comes alive with its name already in
    // place; the registry has to know the name to replace an older tag.
    auto tag = [](const std::string& object, const std::string& name) {
        engine::GameObject* go = engine::GameObject::Create(object);
        go->SetActive(false);
        TargetTag* t = go->AddComponent<TargetTag>();
        t->Name = name;
        go->SetActive(true);
        return t;
    };
    TargetTag* first = tag("a", "LIPX");
    TargetTag* other = tag("b", "CAR");
    TargetTag* second = tag("c", "LIPX");
    // Compares addresses, not names: "a" and "c" share the name LIPX and must be told apart. The
    // tag is not dereferenced either, so asking about a destroyed one below is allowed.
    auto registered = [](TargetTag* t) {
        for (const auto& r : TargetTag::AllTargetTags())
            if (r.get() == t) return true;
        return false;
    };
    EXPECT_FALSE(registered(first));
    EXPECT_TRUE(registered(second));
    EXPECT_TRUE(registered(other));

    second->setEnabled(false);
    EXPECT_TRUE(registered(second)) << "disabling does not unregister";
    engine::DestroyImmediate(&other->gameObject());
    EXPECT_FALSE(registered(other)) << "a destroyed tag leaves the registry";
}

class HubTest : public FlightTest {
protected:
    // The hub belongs to the fixture's engine as a component of its object; the tests only borrow
    // the pointer.
    InputManager* hub() {
        engine::GameObject* go = engine::GameObject::Create("InputManager");
        return go->AddComponent<InputManager>();
    }
};

// Inputs on the first row, expected results on the second. At sensitivity 0.5 the pitch is
// realPitch minus offset: 0 - (-55) = 55. At 1.0 the same 55 becomes 66, and a yaw of -90 becomes
// -126.
struct TiltCase {
    float ax, ay, az, offset, sensitivity;
    float realPitch, pitch, realYaw, yaw, yawNoSens;
};

TEST_F(HubTest, TiltFromTheAccelerometer) {
    const TiltCase cases[] = {
        {0, 0, -1, -55, 0.5f, 0, 55, 0, 0, 0},                  // flat, screen up
        {1, 0, -1, -55, 1.0f, 0, 66, -90, -126, -89},           // fully rolled sideways
        {0, -0.8191520f, -0.5735764f, -55, 0.5f, -55, 0, 0, 0, 0},  // held at the calibration
    };
    // One hub serves all the cases, so a result may depend only on the present arguments:
    // smoothing over calls would carry the rolled case into the next one.
    InputManager* im = hub();
    for (const TiltCase& c : cases) {
        im->OffsetPitch = c.offset;
        im->ApplyTilt(c.ax, c.ay, c.az, c.sensitivity);
        EXPECT_NEAR(im->RealPitch, c.realPitch, 1e-3f);
        EXPECT_NEAR(im->Pitch, c.pitch, 1e-3f);
        EXPECT_NEAR(im->RealYaw, c.realYaw, 1e-3f);
        EXPECT_NEAR(im->Yaw, c.yaw, 1e-3f);
        EXPECT_NEAR(im->YawNoSens, c.yawNoSens, 1e-3f);
        EXPECT_FLOAT_EQ(im->PitchYaw.x, im->Pitch);
        EXPECT_FLOAT_EQ(im->PitchYaw.z, im->Yaw);
    }
}

TEST_F(HubTest, CalibrationMakesThePresentAttitudeNeutralAndIsStored) {
    InputManager* im = hub();
    // SetCalibration reads the device, while ApplyTilt takes the same vector as arguments. Sine
    // 0.5 and cosine 0.866 make 30 degrees, stored as -30, and subtracting that offset brings the
    // pitch back to 0.
    engine::Input::SetAcceleration({0, -0.5f, -0.8660254f});
    im->SetCalibration();
    EXPECT_NEAR(im->OffsetPitch, -30.0f, 1e-3f);
    EXPECT_NEAR(engine::Prefs::GetFloat("OffsetPitch", 0), -30.0f, 1e-3f);
    im->ApplyTilt(0, -0.5f, -0.8660254f, 0.5f);
    EXPECT_NEAR(im->Pitch, 0.0f, 1e-3f);
}

TEST_F(HubTest, SimpleModeFlapsFollowTheGearAndLandExactly) {
    InputManager* im = hub();
    // The flaps travel over many frames, so the game must be playing, unpaused and at normal time
    // scale before the ticks below.
    Master::GameState = eGameState::PLAYING;
    Master::SetPaused(false);
    engine::Time::setTimeScale(1.0f);
    im->AnimLandingGearDown();
    EXPECT_TRUE(im->FlagGearDw);
    float last = im->Flaps;
    int steps = 0;
    // The limit of 2000 steps keeps a movement that never ends from hanging the test. Flaps may
    // stand still between ticks but not go back, and the exact 40 afterwards demands that the last
    // step lands on the target without overshoot.
    while (im->flapSetting && steps < 2000) {
        engine_->Tick();
        EXPECT_GE(im->Flaps, last);
        last = im->Flaps;
        ++steps;
    }
    EXPECT_FALSE(im->FlagGearDw);
    EXPECT_EQ(im->Flaps, 40.0f);
    im->AnimLandingGearUp();
    for (int i = 0; i < 2000 && im->flapSetting; ++i) engine_->Tick();
    EXPECT_EQ(im->Flaps, 0.0f);
}

TEST_F(HubTest, PausedHubDoesNotReadTheDevice) {
    InputManager* im = hub();
    Master::GameState = eGameState::PLAYING;
    Master::SetPaused(true);
    // The same vector gives a RealYaw of -90 in the tilt test, so a yaw still at 0 after ten
    // frames shows that the device was not read.
    engine::Input::SetAcceleration({1, 0, -1});
    engine::Time::setTimeScale(1.0f);
    engine_->RunFrames(10);
    EXPECT_EQ(im->RealYaw, 0.0f);
    Master::SetPaused(false);
}

// QualitySet::device() is shared state handed out by reference. Each test overwrites parts of it,
// so it is copied before and put back after.
class Quality : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        saved_ = QualitySet::device();
        Master::Market = eMarket::GOOGLE;
    }
    // Restoring the device also drops a setResolution callback that a test has installed; that one
    // captures a local variable by reference and must not outlive its test.
    void TearDown() override {
        QualitySet::device() = saved_;
        Master::SetScreen(96.0f, 1280);
        FlightTest::TearDown();
    }
    QualitySet::Device saved_;
};

struct TierGuess {
    const char* model;
    int processors;
    bool tablet;
    const char* expected;
};

TEST_F(Quality, FirstStartGuessesTheTier) {
    const TierGuess cases[] = {
        {"Amazon KFTT", 8, false, "Details Low"},    // known model: the processors are not looked at
        {"kfjwi kfapwi", 1, false, "Details Full"},  // low and full fragments: full is tested last
        {"Phone", 4, false, "Details Full"},
        {"Phone", 3, false, "Details Medium"},
        {"Phone", 2, false, "Details Medium"},
        {"Phone", 1, false, "Details Low"},
        {"Tablet", 2, true, "Details Medium"},
        {"Tablet", 1, true, "Details Medium"},       // a tablet is tested before the single processor
    };
    for (const TierGuess& c : cases) {
        // No tablet flag is passed on: the guess has to come from the two screen figures. 1280 /
        // 160 gives 8 for the tablet, 1080 / 420 about 2.6 for the phone.
        Master::SetScreen(c.tablet ? 160.0f : 420.0f, c.tablet ? 1280 : 1080);
        // A stored tier is used as it is, and Init stores its guess, so without this every case
        // after the first would only read back the previous answer.
        engine::Prefs::DeleteKey("DetailLevel");
        QualitySet::device().model = c.model;
        QualitySet::device().processorCount = c.processors;
        QualitySet::Init();
        EXPECT_EQ(engine::Prefs::GetString("DetailLevel"), c.expected) << c.model << " " << c.processors;
    }
}

TEST_F(Quality, TiersApplyTheirValuesAndAnUnknownTierOnlyResets) {
    engine::Prefs::SetString("DetailLevel", "Details Full");
    QualitySet::Init();
    EXPECT_EQ(QualitySet::GlobalLevel, 3);
    EXPECT_EQ(QualitySet::TreeDistance, 7500);
    EXPECT_TRUE(Master::MultiCamera);
    EXPECT_EQ(QualitySet::device().qualityLevel, 3);
    const int lights = QualitySet::Lights;
    QualitySet::Init();  // twice gives the same as once
    EXPECT_EQ(QualitySet::GlobalLevel, 3);
    EXPECT_EQ(QualitySet::Lights, lights);

    engine::Prefs::SetString("DetailLevel", "Details Ultra");
    QualitySet::Init();
    EXPECT_EQ(QualitySet::GlobalLevel, 0);
    EXPECT_EQ(QualitySet::device().qualityLevel, 0);
    EXPECT_FALSE(Master::MultiCamera);
    EXPECT_EQ(QualitySet::Lights, lights) << "Lights is not reset";
}

TEST_F(Quality, OnlyTheLandscape2560ScreenIsSwitched) {
    int switched = 0;
    // Counts only requests for 1920 by 1080. The count runs on across both Init calls, so 0 and
    // then 1 pins the switch to the second screen.
    QualitySet::device().setResolution = [&](int w, int h, bool) { switched += (w == 1920 && h == 1080); };
    QualitySet::device().screenWidth = 1440;
    QualitySet::device().screenHeight = 2560;
    QualitySet::Init();
    EXPECT_EQ(switched, 0);
    QualitySet::device().screenWidth = 2560;
    QualitySet::device().screenHeight = 1440;
    QualitySet::Init();
    EXPECT_EQ(switched, 1);
}

}  // namespace
