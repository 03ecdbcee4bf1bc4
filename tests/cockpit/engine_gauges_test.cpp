// The engine gauges and numbers against the engine model: the dial's angle and fill, the numbers'
// scale, the easing, one column per engine, and a gauge for an engine the aircraft lacks.
#include <gtest/gtest.h>

#include "aircraft/aircraft.h"
#include "aircraft/engines.h"
#include "cockpit/gui_engine.h"
#include "engine/base/log.h"
#include "engine/scene/transform.h"
#include "engine/ui/ui.h"
#include "instrument_fixture.h"

namespace {

class EngineGauges : public InstrumentTest {
protected:
    Aircraft aircraft;
    engine::GameObject* set = nullptr;
    std::vector<Engine*> engines;

    // An engine set of `n` engines with fans, the aircraft reaching it as the templates give it.
    void MakeEngines(int n) {
        set = engine::GameObject::Create("Engines");
        for (int i = 0; i < n; ++i) {
            engine::GameObject* go = engine::GameObject::Create("Engine" + std::to_string(i), &set->transform());
            engine::GameObject* fan = engine::GameObject::Create("Fan", &go->transform());
            for (const char* e : {"Engine_Fire", "Engine_Smoke"})
                engine::GameObject::Create(e, &go->transform())->SetActive(false);
            auto* e = go->AddComponent<Engine>();
            e->fan = &fan->transform();
            engines.push_back(e);
        }
        aircraft.goEngineManager = set->AddComponent<EnginesManager>();
        host.aircraft = &aircraft;
    }
    void TearDown() override {
        aircraft.goEngineManager = nullptr;
        InstrumentTest::TearDown();
    }
};

TEST_F(EngineGauges, DialAngleAndFillFollowTheReading) {
    // +80 degrees at 0, -90 at 1; the arc from 3 % to 50 %
    EXPECT_FLOAT_EQ(GUI_Engine_Display::Angle(0.f), 80.f);
    EXPECT_FLOAT_EQ(GUI_Engine_Display::Angle(1.f), -90.f);
    EXPECT_FLOAT_EQ(GUI_Engine_Display::Angle(0.5f), -5.f);
    EXPECT_FLOAT_EQ(GUI_Engine_Display::Fill(0.f), 0.03f);
    EXPECT_FLOAT_EQ(GUI_Engine_Display::Fill(1.f), 0.5f);
}

// A target jumping from 0 to 1 eases at rate 1 and lands on it once the gap is under 0.01.
TEST_F(EngineGauges, EasesAtRateOneAndLandsWithinOneHundredth) {
    float v = 0.f;
    float t = 0.f;
    const float dt = 0.02f;
    while (v != 1.f && t < 10.f) {
        const float before = v;
        v = EaseGauge(v, 1.f, dt);
        t += dt;
        if (v != 1.f) EXPECT_NEAR(v, before + (1.f - before) * dt, 1e-6f);
        else EXPECT_LT(1.f - (before + (1.f - before) * dt), 0.01f);
    }
    EXPECT_EQ(v, 1.f);
    // 0.98^n < 0.01: n = 228 frames of 0.02 s
    EXPECT_NEAR(t, 228 * dt, 0.5f * dt);
}

TEST_F(EngineGauges, OneColumnPerEngineOfTheAircraft) {
    for (int n : {1, 2, 4}) {
        engines.clear();
        if (set) engine::Destroy(set, 0.f);
        Frames(1);
        MakeEngines(n);
        Frames(2);
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* dial = Find("EngineGauges/Engine" + std::to_string(i + 1) + "/Pressure");
            ASSERT_NE(dial, nullptr);
            EXPECT_EQ(dial->activeInHierarchy(), i < n) << n << " engines, column " << i + 1;
        }
    }
}

// The shown values settle on the engine's: pressure and oil dials and numbers, the temperature's
// number on its 840-degree scale.
TEST_F(EngineGauges, NumbersAndDialsSettleOnTheEngine) {
    MakeEngines(2);
    Frames(2);
    Engine* e = engines[1];
    e->currentTemp = 420.f;
    e->BrokeEngine();  // efficiency 0.3, running badly
    e->fan = nullptr;  // freeze the model so the readings hold
    e->currentRotation = 2500.f;
    const float psi = 0.7f * 0.4f + 0.5f * 0.6f;
    ASSERT_FLOAT_EQ(e->getCurrentPSI(), psi);
    Frames(400);
    auto* psiDial = Get<GUI_Engine_PSI_Display>("EngineGauges/Engine2/Pressure/Needle");
    auto* oilDial = Get<GUI_Engine_Oil_Display>("EngineGauges/Engine2/Oil/Needle");
    ASSERT_NE(psiDial, nullptr);
    ASSERT_NE(oilDial, nullptr);
    EXPECT_FLOAT_EQ(psiDial->currentAmount, psi);
    EXPECT_FLOAT_EQ(oilDial->currentAmount, 0.15f) << "oil dial shows half the efficiency";
    EXPECT_NEAR(psiDial->sprite->fillAmount, 0.03f + 0.47f * psi, 1e-6f);
    const float z = psiDial->transform().localEulerAngles().z;
    EXPECT_NEAR(std::fmod(z + 360.f, 360.f), std::fmod(80.f - 170.f * psi + 360.f, 360.f), 0.01f);
    auto text = [&](const char* path) { return Get<engine::UILabel>(std::string("EngineGauges/Engine2/") + path)->text(); };
    EXPECT_EQ(text("PressureNumber"), std::to_string(static_cast<int>(psi * 321.f)));
    EXPECT_EQ(text("OilNumber"), std::to_string(static_cast<int>(0.3f * 321.f)));
    EXPECT_EQ(text("TempNumber"), "420") << "temperature in degrees on the 840 scale";
    // the first engine runs on, untouched
    EXPECT_EQ(Get<engine::UILabel>("EngineGauges/Engine1/OilNumber")->text(), "321");
}

// A gauge set to an engine the aircraft lacks reads 0 and logs once.
TEST_F(EngineGauges, GaugeForAMissingEngineReadsZeroAndLogsOnce) {
    MakeEngines(1);
    Frames(1);
    engine::GameObject* g = engine::GameObject::Create("StrayGauge", &hud->transform());
    g->SetActive(false);
    auto* d = g->AddComponent<GUI_Engine_PSI_Display>();
    d->engineIndex = 1;
    g->SetActive(true);
    Frames(1);
    EXPECT_NE(engine::log::lastLine().find("engine 1"), std::string::npos) << engine::log::lastLine();
    engine::log::write(engine::log::Level::Info, "marker");
    Frames(30);
    EXPECT_EQ(d->currentAmount, 0.f);
    EXPECT_EQ(engine::log::lastLine(), "marker");
}

}  // namespace
