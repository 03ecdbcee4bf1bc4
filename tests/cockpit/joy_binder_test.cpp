// The binder of the legacy joystick axes: a mapping takes over its control only once its axis has
// moved (an axis resting at -1 differs from the first 0 seen, one resting at 0 does not), then sets
// it every frame; the brake runs the other way, keyboard mappings of brake and flaps do nothing,
// and a keyboard rudder or throttle mapping whose keys are released leaves the control alone.
#include <optional>
#include <string>

#include "cockpit/joy_binder.h"
#include "engine/input/input.h"
#include "tests/cockpit/touch_fixture.h"

namespace {

struct BinderCase {
    const char* name;
    JoyMappingType type;
    bool keyboard;
    float rest;                   // the axis when the scene starts
    std::optional<float> atRest;  // the slider (or rudder) on the first frame; none: untouched
    float moved;                  // the axis moved to
    std::optional<float> afterMove;
};
void PrintTo(const BinderCase& c, std::ostream* os) { *os << c.name; }

class Binder : public TouchTest, public ::testing::WithParamInterface<BinderCase> {};

TEST_P(Binder, TakesOverOnceTheAxisMoves) {
    const BinderCase& c = GetParam();
    engine::Input::Reset();
    std::optional<float> slider;
    JoyMapping m;
    m.AxisName = "Joystick Axis 5";
    m.MapType = c.type;
    m.IsKeyboard = c.keyboard;
    if (c.type != JoyMappingType::Rudder) m.SceneSlider = [&](float v) { slider = v; };
    auto* binder = engine::GameObject::Create("JoyBinder")->AddComponent<JoyBinder>();
    binder->JoyMappings = {m};
    hub->Rudder = 0.25f;  // the touch rudder's setting
    auto seen = [&]() -> std::optional<float> {
        if (c.type == JoyMappingType::Rudder) return hub->Rudder == 0.25f ? std::nullopt : std::optional<float>(hub->Rudder);
        return slider;
    };
    engine::Input::SetAxis(m.AxisName, c.rest);
    Frames(1);
    EXPECT_EQ(seen(), c.atRest) << "at rest";
    slider.reset();
    hub->Rudder = 0.25f;
    engine::Input::SetAxis(m.AxisName, c.moved);
    Frames(1);
    EXPECT_EQ(seen(), c.afterMove) << "moved";
}

const BinderCase kBinder[] = {
    {"ThrottleRestingLow", JoyMappingType::Throttle, false, -1, 0.0f, 0.5f, 0.75f},
    {"ThrottleRestingAtZero", JoyMappingType::Throttle, false, 0, std::nullopt, 1, 1.0f},
    {"BrakeRunsTheOtherWay", JoyMappingType::Brake, false, -1, 1.0f, 1, 0.0f},
    {"FlapsLikeTheThrottle", JoyMappingType::Flap, false, -1, 0.0f, 0.6f, 0.8f},
    {"KeyboardBrakeDoesNothing", JoyMappingType::Brake, true, -1, std::nullopt, 1, std::nullopt},
    {"KeyboardFlapsDoNothing", JoyMappingType::Flap, true, -1, std::nullopt, 1, std::nullopt},
    {"KeyboardThrottleWhileHeld", JoyMappingType::Throttle, true, 1, 1.0f, 0, std::nullopt},
    {"RudderFromTheAxis", JoyMappingType::Rudder, false, -1, -1.0f, 0.5f, 0.5f},
    {"KeyboardRudderReleased", JoyMappingType::Rudder, true, 1, 1.0f, 0, std::nullopt},
    {"MultiThrottleDoesNothing", JoyMappingType::MultiThrootle, false, -1, std::nullopt, 1, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Mappings, Binder, ::testing::ValuesIn(kBinder),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(JoyMappingText, AxisLastValueTypeTargetValue) {
    JoyMapping m;
    m.AxisName = "Joystick Axis 3";
    m.MapType = JoyMappingType::Throttle;
    m.lastValue = -1;
    EXPECT_EQ(m.ToString(0.5f), "[KeyMapping] Joystick Axis 3 (-1) Throttle none 0.5");
    m.SceneSlider = [](float) {};
    m.MapType = JoyMappingType::Rudder;
    EXPECT_EQ(m.ToString(0), "[KeyMapping] Joystick Axis 3 (-1) Rudder slider 0");
}

}  // namespace
