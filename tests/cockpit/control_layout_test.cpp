// Layout of the controls on phones and tablets, the control panel's instrument parts per view,
// and the small UI helpers.

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "cockpit/gui_hud.h"
#include "cockpit/gui_message.h"

#include "cockpit/flight_hud.h"
#include "cockpit/ui_helpers.h"
#include "engine/base/log.h"
#include "engine/scene/time.h"
#include "tests/cockpit/touch_fixture.h"

namespace {

class LayoutTest : public TouchTest {
protected:
    // A picture control 100 units square anchored at `side`.
    SingleControlManager* Square(Side side, engine::Vector2 offset, float phone = 0.3f, float tablet = 0.5f) {
        auto* obj = engine::GameObject::Create("Square", &gui->transform());
        // The object stays inactive until side, offsets and heights are set, so it never becomes
        // active with half of its settings.
        obj->SetActive(false);
        auto* bg = engine::GameObject::Create("Background", &obj->transform())->AddComponent<engine::UISprite>();
        // With a picture 100 units high the expected scale is simply the height fraction x 768 /
        // 100.
        bg->setSize(100, 100);
        auto* c = obj->AddComponent<SingleControlManager_Sprite>();
        c->side = side;
        c->phonePosition = c->tabletPosition = offset;
        c->phoneHeight = phone;
        c->tabletHeight = tablet;
        obj->SetActive(true);
        return c;
    }
    // Where the picture's own origin lies in the root's units: centred on the screen, y up, 768
    // units high. The width follows the screen's shape, so edges lie at +-384 vertically and at
    // half of 768 x width / height horizontally.
    engine::Vector2 BoundAt(SingleControlManager* c) {
        const glm::vec4 p = engine::UIRoot::MatrixToRoot(c->getBoundWidget()->transform()) * glm::vec4(0, 0, 0, 1);
        return {p.x, p.y};
    }
};

TEST_F(LayoutTest, PhoneSixteenByNineCornerControl) {
    host.tablet = false;
    root->setScreenSize(1920, 1080);
    // The phone height gives 0.3 x 768 / 100 = 2.304, and the offset is scaled by it too: 50 units
    // become 115.2. The picture's origin then lies at 682.67 - 115.2 = 567.47 across and -384 +
    // 115.2 = -268.8 up.
    SingleControlManager* c = Square(Side::BottomRight, {-50, 50});
    const float W = 768.0f * 16 / 9;
    EXPECT_NEAR(c->getScaleRatio(), 2.304f, 1e-5f);
    const engine::Vector2 at = BoundAt(c);
    EXPECT_NEAR(at.x, W / 2 - 50 * 2.304f, 1e-3f);
    EXPECT_NEAR(at.y, -384 + 50 * 2.304f, 1e-3f);
}

TEST_F(LayoutTest, TabletTakesItsOwnHeight) {
    root->setScreenSize(1024, 768);
    SingleControlManager* c = Square(Side::TopLeft, {0, 0});
    // The tablet's fraction of 0.5 is used and not the phone's 0.3, so the scale is 3.84. At
    // 1024x768 one unit is one pixel, which puts the top left corner at (-512, 384).
    EXPECT_NEAR(c->getScaleRatio(), 0.5f * 768 / 100, 1e-5f);
    const engine::Vector2 at = BoundAt(c);
    EXPECT_NEAR(at.x, -512, 1e-3f);
    EXPECT_NEAR(at.y, 384, 1e-3f);
}

TEST_F(LayoutTest, LongScreenWithoutNotchKeepsFivePercentClear) {
    root->setScreenSize(2160, 1080);
    SingleControlManager* c = Square(Side::Right, {0, 0});
    // The root is 768 x 2 = 1536 units wide; 95 % of it is 1459.2, so the right edge for controls
    // is at 729.6 and not at 768.
    EXPECT_NEAR(BoundAt(c).x, 768.0f * 0.95f * 2 / 2, 1e-3f);
    // A safe width smaller than the screen's counts as a reported notch and is kept as it is. The
    // 5 % apply only when both widths are equal and the screen is long enough; 1920 / 1080 is
    // 1.7778 and just misses the limit.
    EXPECT_FLOAT_EQ(SafeAreaConf::GetSafeSize(2160, 1080, 2000).x, 2000);  // a reported notch
    EXPECT_FLOAT_EQ(SafeAreaConf::GetSafeSize(1920, 1080, 1920).x, 1920);  // 16:9 is below 1.78
}

TEST_F(LayoutTest, ControlsFollowAResizedWindow) {
    root->setScreenSize(1280, 720);
    SingleControlManager* c = Square(Side::Right, {0, 0});
    EXPECT_NEAR(BoundAt(c).x, 768.0f * 1280 / 720 / 2, 1e-3f);
    root->setScreenSize(1024, 768);
    // Nobody tells the control about the new size. It has to notice by itself within one frame and
    // move from 682.67 to 512.
    Frames(1);
    EXPECT_NEAR(BoundAt(c).x, 512, 1e-3f);
}

TEST_F(LayoutTest, SharedProportionalHeightGivesOneScale) {
    SingleControlManager* a = Square(Side::Left, {0, 0}, 0.3f, 0.4f);
    SingleControlManager* b = Square(Side::Right, {0, 0}, 0.9f, 0.9f);
    SingleControlManager* c = Square(Side::Top, {0, 0}, 0.1f, 0.1f);
    // Both controls borrow the height of `a`, so their own 0.9 and 0.1 no longer count and each
    // gets 0.4 x 768 / 100 = 3.072.
    b->ProportionalHeight = a;
    c->ProportionalHeight = a;
    EXPECT_FLOAT_EQ(b->getScaleRatio(), c->getScaleRatio());
    EXPECT_FLOAT_EQ(b->getScaleRatio(), 0.4f * 768 / 100);
}

TEST_F(LayoutTest, BetweenAnchorsAreLoggedAndPlacedAtTheOrigin) {
    SingleControlManager* c = Square(Side::BetweenOrizontal, {0, 0});
    const engine::Vector3 p = c->getTargetPos();
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 0);
}

// Every control of both sets lies on the screen at the sizes the pictures show, phone and tablet.
struct ScreenCase {
    // Screen size in pixels, then the kind of device and which control set is built. The device is
    // chosen apart from the size, so one size can be laid out as a phone and as a tablet.
    int w, h;
    bool tablet, full;
};
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.w << "x" << c.h << (c.tablet ? " tablet" : " phone") << (c.full ? " full" : " simple");
}
class SetOnScreen : public TouchTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(SetOnScreen, EveryControlInsideTheScreen) {
    const ScreenCase& s = GetParam();
    host.tablet = s.tablet;
    // Device and screen size come before Build, so the set is made for the screen under test.
    root->setScreenSize(s.w, s.h);
    Build(s.full);
    const engine::Vector2 half = root->size() * 0.5f;
    for (SingleControlManager* c : set->GetComponentsInChildren<SingleControlManager>(true)) {
        // Inactive controls are included in the search and get no update of their own, so each is
        // laid out here by hand before its corners are read.
        c->SetupPositionAndScale();
        engine::UIWidget* bg = c->getBoundWidget();
        for (const engine::Vector2& p : bg->worldCorners()) {
            // The origin is the middle of the screen, so one comparison of the absolute value
            // covers both opposite edges. The half unit allows for rounding.
            EXPECT_LE(std::fabs(p.x), half.x + 0.5f) << c->gameObject().name();
            EXPECT_LE(std::fabs(p.y), half.y + 0.5f) << c->gameObject().name();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SetOnScreen,
                         ::testing::Values(ScreenCase{1280, 720, true, true}, ScreenCase{1280, 720, true, false},
                                           ScreenCase{1024, 768, true, true}, ScreenCase{1024, 768, true, false},
                                           ScreenCase{1920, 1080, false, true}, ScreenCase{2160, 1080, false, false}),
                         [](const auto& info) {
                             const ScreenCase& c = info.param;
                             // Test names may hold only letters, digits and underscores and must
                             // differ, so size, device and set are all part of the name.
                             return std::to_string(c.w) + "x" + std::to_string(c.h) + (c.tablet ? "_tablet" : "_phone") +
                                    (c.full ? "_full" : "_simple");
                         });

// --- the instruments beside the controls ----------------------------------------------------------

// A rectangle in the root's units (centred on the screen, y up).
struct Box {
    // Starts inside out, so the first box added replaces all four edges, and a box to which
    // nothing was added reports itself empty.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    // Zero width or height counts as empty too, so two boxes that only touch along an edge do not
    // overlap.
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    // Grows to cover `b` as well. `b` must not be an empty result of Cut: [0, 10] cut with [20,
    // 30] gives x0 = 20 and x1 = 10, and adding that to [0, 5] would stretch it to [0, 10].
    void Add(const Box& b) {
        x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
    }
    // The common part of both boxes. Boxes that lie apart give crossed edges, which empty()
    // recognises.
    Box Cut(const Box& b) const { return {std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)}; }
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.x0 << ", " << b.x1 << "] x [" << b.y0 << ", " << b.y1 << "]";
}

template <class Corners>
Box CornersBox(const Corners& corners) {
    Box b;
    // Each corner is added as a box of no size, so a turned or mirrored rectangle gives its
    // upright bounds whatever the order of its corners.
    for (const engine::Vector2& p : corners) b.Add({p.x, p.y, p.x, p.y});
    return b;
}

// What a widget draws: its rectangle cut by the clipping panels above it.
Box Drawn(engine::UIWidget& w) {
    Box b = CornersBox(w.worldCorners());
    // The walk starts at the widget's own object and goes up to the root, so nested clipping
    // panels each take their share and the order of the cuts does not matter.
    for (engine::Transform* t = &w.transform(); t; t = t->parent())
        if (auto* p = t->gameObject().GetComponent<engine::UIPanel>(); p && p->clipping == engine::UIPanel::Clipping::Clip) {
            const engine::Rect r = p->clipRect();
            std::vector<engine::Vector2> corners;
            for (float x : {r.x, r.x + r.width})
                for (float y : {r.y, r.y + r.height}) {
                    // The clip rectangle is in the panel's own units, so its corners are brought
                    // into the root's units before they are compared with the widget's.
                    const glm::vec4 q = engine::UIRoot::MatrixToRoot(*t) * glm::vec4(x, y, 0, 1);
                    corners.push_back({q.x, q.y});
                }
            b = b.Cut(CornersBox(corners));
        }
    return b;
}

// Everything an object and its children draw (hidden and see-through widgets left out).
Box DrawnBy(engine::GameObject& g) {
    Box b;
    for (engine::UIWidget* w : g.GetComponentsInChildren<engine::UIWidget>(false)) {
        if (!w->enabled() || w->color().a <= 0.01f) continue;
        // A label without text still has a rectangle, which would claim room where nothing is
        // drawn.
        if (auto* l = dynamic_cast<engine::UILabel*>(w); l && l->text().empty()) continue;
        const Box d = Drawn(*w);
        // A widget clipped away entirely comes back with crossed edges, and adding those would
        // enlarge the result.
        if (!d.empty()) b.Add(d);
    }
    return b;
}

class InstrumentsBesideControls : public TouchTest, public ::testing::WithParamInterface<ScreenCase> {};

// Every instrument of the display and every control of the set lies on the screen, no instrument
// lies under a control and no control on another; the optional controls, the warnings and the
// four engine columns all shown.
TEST_P(InstrumentsBesideControls, NoneUnderAControlNorOffTheScreen) {
    const ScreenCase& s = GetParam();
    host.tablet = s.tablet;
    root->setScreenSize(s.w, s.h);
    engine::GameObject* message = engine::GameObject::Create("GUIMessage", &gui->transform());
    engine::GameObject* timeRec = engine::GameObject::Create("TargetCameraTimeRec", &gui->transform());
    engine::GameObject* hud = BuildFlightInstruments(*gui, *message, *timeRec);
    hud->SetActive(true);
    Build(s.full, hud);
    // The two sets differ in their optional control: the full one has Wings, the simple one
    // Vertical. Showing it makes the screen as crowded as it can get in this test.
    Control(s.full ? "Wings" : "Vertical")->SetActive(true);
    hub->StatoAereo = LANCIOPRONTO;
    Control("Launch")->SetActive(true);
    Frames(2);
    for (const char* n : {"Stall", "RunwayArrow", "RunwayAlign"}) SetWidgetsShown(hud->transform().Find(n)->gameObject(), true);
    hud->transform().Find("Stall")->GetChild(0)->gameObject().SetActive(true);
    for (engine::Transform* column : hud->transform().Find("EngineGauges")->children())
        for (engine::Transform* c : column->children()) c->gameObject().SetActive(true);
    message->GetComponent<GUIMessage>()->DisplayMessage("Fly to the carrier and land on the deck", 0);
    Frames(1);
    // The list itself is not used. Building it must come before any box is measured, or the labels
    // would still have the size of an earlier text.
    engine::UIDrawList list;
    root->BuildDrawList(list);  // the labels take the size of their text

    std::vector<std::pair<std::string, Box>> instruments, controls;
    for (engine::Transform* t : hud->transform().children()) {
        const std::string& n = t->gameObject().name();
        if (n == "FlightPath" || n == "TargetMark") continue;  // they move over the picture
        const Box b = DrawnBy(t->gameObject());
        if (!b.empty()) instruments.push_back({n, b});
    }
    // Added without the check for emptiness used above, so a message that fails to appear is
    // reported by the next line and not silently left out.
    instruments.push_back({"GUIMessage", DrawnBy(*message)});
    ASSERT_FALSE(instruments.back().second.empty()) << "the message panel drawn";
    for (SingleControlManager* c : set->GetComponentsInChildren<SingleControlManager>(false))
        controls.push_back({c->gameObject().name(), DrawnBy(c->gameObject())});
    // The checks below pass on empty lists as well, so these minimum counts make sure that there
    // is something to compare.
    ASSERT_GT(instruments.size(), 20u);
    ASSERT_GE(controls.size(), s.full ? 8u : 7u);

    const engine::Vector2 half = root->size() * 0.5f;
    const Box screen{-half.x - 0.5f, -half.y - 0.5f, half.x + 0.5f, half.y + 0.5f};
    for (const auto& list : {instruments, controls})
        for (const auto& [name, b] : list) {
            // A box lies within the screen exactly when cutting it by the screen changes none of
            // its edges. Plain equality is enough, as the cut only picks one of the two given
            // values and calculates nothing.
            EXPECT_TRUE(b.Cut(screen).x0 == b.x0 && b.Cut(screen).x1 == b.x1 && b.Cut(screen).y0 == b.y0 &&
                        b.Cut(screen).y1 == b.y1)
                << name << " " << b << " leaves the screen";
        }
    for (const auto& [in, ib] : instruments)
        for (const auto& [cn, cb] : controls)
            EXPECT_TRUE(ib.Cut(cb).empty()) << in << " " << ib << " under " << cn << " " << cb;
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_TRUE(controls[i].second.Cut(controls[j].second).empty())
                << controls[i].first << " " << controls[i].second << " on " << controls[j].first << " " << controls[j].second;
}

// Both screen shapes are run with both kinds of device and both sets, since the device alone
// changes the heights and positions of the controls.
INSTANTIATE_TEST_SUITE_P(Screens, InstrumentsBesideControls,
                         ::testing::Values(ScreenCase{1280, 720, true, true}, ScreenCase{1280, 720, true, false},
                                           ScreenCase{1024, 768, true, true}, ScreenCase{1024, 768, true, false},
                                           ScreenCase{1280, 720, false, true}, ScreenCase{1280, 720, false, false},
                                           ScreenCase{1024, 768, false, true}, ScreenCase{1024, 768, false, false}),
                         [](const auto& info) {
                             const ScreenCase& c = info.param;
                             return std::to_string(c.w) + "x" + std::to_string(c.h) + (c.tablet ? "_tablet" : "_phone") +
                                    (c.full ? "_full" : "_simple");
                         });

// The panel holds the instruments' own groups, each object in one of them.
TEST_F(TouchTest, ControlPanelHoldsTheInstrumentGroups) {
    engine::GameObject* message = engine::GameObject::Create("GUIMessage", &gui->transform());
    engine::GameObject* timeRec = engine::GameObject::Create("TargetCameraTimeRec", &gui->transform());
    engine::GameObject* hud = BuildFlightInstruments(*gui, *message, *timeRec);
    Build(true, hud);
    auto* panel = set->GetComponent<ControlPanelManager>();
    const auto has = [](const ControlPanelManager::Part& part, const std::string& name) {
        for (const auto& r : part)
            if (r->name() == name) return true;
        return false;
    };
    EXPECT_TRUE(has(panel->HUD, "Attitude"));
    EXPECT_TRUE(has(panel->HUDLevels, "SpeedTape"));
    EXPECT_TRUE(has(panel->HUDNumbers, "Fuel"));
    EXPECT_TRUE(has(panel->Radar, "Radar"));
    // The groups' sizes must add up to the display's children: an object listed twice raises the
    // sum and one left out lowers it.
    EXPECT_EQ(panel->HUD.size() + panel->HUDLevels.size() + panel->HUDNumbers.size() + panel->Radar.size(),
              hud->transform().children().size());
}

// --- helpers ------------------------------------------------------------------------------------

TEST_F(TouchTest, FadeInEnabledAtGameTimeZeroStillFades) {
    // The start time of this fade is 0, a value that is easily taken for "not started", so the
    // test first makes sure that the clock really stands there.
    ASSERT_FLOAT_EQ(engine::Time::time(), 0.0f);
    auto* obj = engine::GameObject::Create("Fade", &gui->transform());
    auto* s = obj->AddComponent<engine::UISprite>();
    auto* fade = obj->AddComponent<WidgetSimpleFadeIn>();
    EXPECT_FLOAT_EQ(s->color().a, 0.0f);
    // Half the alpha after 0.375 s means a fade of 0.75 s. The next half second passes its end at
    // 0.875 s, where the alpha stays at 1 and fading() turns false.
    Seconds(0.375f);
    EXPECT_NEAR(s->color().a, 0.5f, 0.03f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(s->color().a, 1.0f);
    EXPECT_FALSE(fade->fading());
    // enabled again mid-fade: starts over from `from`
    fade->setEnabled(false);
    // The fade has reached its end by now, and enabling alone must take the alpha from 1 back to
    // 0, before any frame runs.
    fade->setEnabled(true);
    EXPECT_FLOAT_EQ(s->color().a, 0.0f);
}

// The default spinner turns its object once clockwise about z every 360 s of real time, also while
// the game is paused (time scale 0).
TEST_F(TouchTest, SpinnerTurnsInRealTimeAlsoWhilePaused) {
    auto* obj = engine::GameObject::Create("Spinner", &gui->transform());
    obj->AddComponent<SimpleRotation>();
    // The angle may be read as 357 for a turn of -3, and the remainder brings it into -180 to 180
    // so that the clockwise turn shows as negative.
    auto z = [&] { return std::remainder(obj->transform().localEulerAngles().z, 360.0f); };
    Seconds(3.0f);
    EXPECT_NEAR(z(), -3.0f, 0.05f);
    engine::Time::setTimeScale(0.0f);
    // One degree a second for 3 s and then 2 s more gives -5, although game time stands still for
    // the second part.
    Seconds(2.0f);
    EXPECT_NEAR(z(), -5.0f, 0.05f);
    // The time scale is shared by the whole program, so it is put back for the tests that follow.
    engine::Time::setTimeScale(1.0f);
}

// A highlight whose verb names no part is logged with the control's name and the verb; the control
// stays highlighting and draws nothing.
TEST_F(TouchTest, HighlightOfAMissingPartIsLogged) {
    Build(false);
    auto* c = Get<SingleControlManager_Sprite>("RudderLeft");
    ASSERT_TRUE(c);
    c->Evidence("nowhere");
    // The message is searched within the line, so text the log puts before it does not matter, but
    // its wording must stay the same.
    EXPECT_EQ(engine::log::lastLine().find("RudderLeft ha un problema con l'evidenza 'nowhere'") != std::string::npos, true)
        << engine::log::lastLine();
    Frames(5);
    EXPECT_TRUE(c->IsEvidencing());
    c->StopEvidence();
    EXPECT_FALSE(c->IsEvidencing());
}

// The safe scale: 2 - screen height / safe height; a long screen whose safe area is the whole
// screen takes 0.95. No control uses it.
TEST(SafeArea, ScaleFromTheSafeHeight) {
    struct Case {
        float w, h, sw, sh, scale;
    };
    // A safe height of 1000 gives 2 - 1080 / 1000 = 0.92. The last two cases share a long screen:
    // with the full safe width it takes 0.95, while a safe width of 2000 leaves the height rule, 2
    // - 1080 / 1080 = 1.
    for (const Case c : {Case{1920, 1080, 1920, 1080, 1.0f}, Case{1920, 1080, 1920, 1000, 0.92f},
                         Case{2160, 1080, 2160, 1080, 0.95f}, Case{2160, 1080, 2000, 1080, 1.0f}}) {
        const engine::Vector3 s = SafeAreaConf::GetSafeScale(c.w, c.h, c.sw, c.sh);
        EXPECT_NEAR(s.x, c.scale, 1e-4f) << c.w << "x" << c.h << " safe " << c.sw << "x" << c.sh;
        EXPECT_FLOAT_EQ(s.y, s.x);
        EXPECT_FLOAT_EQ(s.z, 1.0f);
    }
}

TEST_F(TouchTest, EventForwardPassesOnlyFlaggedEvents) {
    auto* target = engine::GameObject::Create("Target");
    int clicks = 0, presses = 0;
    auto* receiver = target->AddComponent<SingleControlManager>();
    receiver->OnMessage("OnClick", [&] { ++clicks; });
    // The press message carries true on the way down and false on release. Only true is counted,
    // so one tap makes one press.
    receiver->OnMessage("Pressed", [&](const engine::MessageArg& a) { presses += *engine::MessageAs<bool>(a) ? 1 : 0; });
    auto* obj = engine::GameObject::Create("Forwarder", &gui->transform());
    obj->AddComponent<engine::UISprite>()->setSize(100, 100);
    obj->AddComponent<engine::UICollider>();
    auto* f = obj->AddComponent<EventForward>();
    f->target = target;
    f->onPress = true;
    // The event goes out under this name and not its own, and the receiver listens for exactly
    // that.
    f->onPressForward = "Pressed";
    // The middle of the root in screen pixels, which lies on the forwarder's picture of 100 units.
    const engine::Vector2 p = root->UIToScreen({0, 0});
    root->PointerDown(0, p);
    root->PointerUp(0, p);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(clicks, 0);  // onClick is off
    f->onClick = true;
    root->PointerDown(0, p);
    root->PointerUp(0, p);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
