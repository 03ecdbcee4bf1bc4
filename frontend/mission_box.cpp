/*
 * Fills a career box's texts, medals, lock and tint from a PlayBox, and turns a click into a
 * selected flight. Init is reached from Start, by ID, or directly from a caller, and Play uses the
 * pointer that Init stored. FreeFlightBox and TutorialBox set the same button's enabled state from
 * their own rules, so the order in which they and Init run matters. BuildMissionBox creates the
 * objects, links the widgets to the component and connects the click to Play. Widget references
 * may be null; the helpers skip those.
 */
#include "frontend/mission_box.h"

#include "core/master.h"
#include "engine/base/culture.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "frontend/menu_master.h"
#include "frontend/screen_kit.h"
#include "services/d_analytics.h"
#include "world/dw_main.h"

namespace {

void Show(const engine::Ref<engine::UISprite>& s, bool on) {
    if (engine::UISprite* p = s.get()) p->gameObject().SetActive(on);
}

// A medal that is not won stays visible at about a third of its opacity, whereas Show with false
// hides the sprite altogether.
void Medal(const engine::Ref<engine::UISprite>& s, bool won) {
    engine::UISprite* p = s.get();
    if (!p) return;
    p->gameObject().SetActive(true);
    p->setColor(engine::Color(1, 1, 1, won ? 1.0f : 0.33f));
}

void SetText(const engine::Ref<engine::UILabel>& l, const std::string& text) {
    if (engine::UILabel* p = l.get()) p->setText(text);
}

// Compared by exact ID, so another carrier take-off must be listed here for Init to apply the
// aircraft check to it.
bool IsCarrierTakeoff(const std::string& id) {
    return id == "0126" || id == "0226" || id == "0326" || id == "0426" || id == "0526";
}

}  // namespace

engine::UIButton* MissionBox::button() const { return gameObject().GetComponent<engine::UIButton>(); }

void MissionBox::Start() {
    // With no ID the box waits for a caller to use Init; an ID that is not found leaves the
    // widgets as they were.
    if (PlayBoxID.empty()) return;
    if (PlayBoxPtr box = PlayBox::Find(PlayBoxID)) Init(box);
}

void MissionBox::Init(const PlayBoxPtr& box) {
    // Stored before the null check, so a null box turns Play into a no-op while the old texts stay
    // on show.
    playBox = box;
    if (!box) return;
    using T = PlayBox::PlayBoxType;
    // At least two digits: index 7 reads "07", index 12 reads "12".
    SetText(LblNumber, engine::FormatComposite("{0:00}", {double(box->index)}));
    SetText(LblTitle, box->ButtonTitle);
    SetText(LblDescription, box->ButtonDescription);
    SetText(LblOnline, box->isOnline ? "ONLINE" : "");
    // Hidden first because only the tutorial case below shows it again; a box filled a second time
    // would otherwise keep an old check mark.
    Show(SprChecked, false);

    engine::UIButton* b = button();
    if (!box->locked) {
        // A tutorial turns green on a record above 0, the other types only with gold.
        const bool green = box->hasGold() || (box->playBoxType == T::Tutorials && box->record > 0);
        const engine::Color c = green ? engine::Color(kGreen[0], kGreen[1], kGreen[2], kGreen[3]) : engine::Color::White();
        if (b) {
            // The same colour goes to the hover, pressed and default states, so the tint holds
            // while the pointer is on the button.
            b->hover = c;
            b->pressed = c;
            b->setDefaultColor(c);
            if (auto* s = b->gameObject().GetComponent<engine::UISprite>()) s->setColor(c);
            b->setIsEnabled(true);
        }
        Show(SprLocked, false);
    } else {
        Show(SprLocked, true);
        if (b) b->setIsEnabled(false);
    }
    // The carrier take-offs need an aircraft that can use the carrier.
    if (const AircraftItemPtr a = Master::SelectedAircraftItem(); a && !a->CarrierEnabled && IsCarrierTakeoff(box->ID) && b)
        b->setIsEnabled(false);

    // A locked box shows neither medals nor score, whatever its record holds.
    if (box->locked) {
        Show(SprBronze, false);
        Show(SprSilver, false);
        Show(SprGold, false);
        SetText(LblScore, "");
        return;
    }
    switch (box->playBoxType) {
        case T::Mission:
        case T::Challenge:
            Medal(SprBronze, box->hasBronze());
            Medal(SprSilver, box->hasSilver());
            Medal(SprGold, box->hasGold());
            // A challenge shows its medals but no record; only a mission prints the value.
            SetText(LblScore, box->playBoxType == T::Mission ? box->formatValue(box->record) : "");
            break;
        case T::Tutorials:
            Show(SprBronze, false);
            Show(SprSilver, false);
            Show(SprGold, false);
            SetText(LblScore, "");
            Show(SprChecked, box->record > 0);
            break;
        default:
            Show(SprBronze, false);
            Show(SprSilver, false);
            Show(SprGold, false);
            SetText(LblScore, "");
            break;
    }
}

void MissionBox::Play() {
    const PlayBoxPtr box = playBox;
    if (!box) return;
    MenuMaster* menu = MenuMaster::instance.get();
    // These three take the user's flight plan and then continue on the ordinary path to the
    // pre-flight panel.
    if (box->ID == "0601" || box->ID == "0602" || box->ID == "0603") DW_Main::FlightPlan = DW_Main::UserFlightPlan;
    if (box->ID == "0604") {
        Master::SelectedPlayBox = box;
        // Set together with the selection and the plan before the "World" screen is loaded, so
        // they are in place when it opens. This branch returns early and never activates the
        // pre-flight panel.
        Master::requestAutoSetMap = true;
        DW_Main::FlightPlan = DW_Main::ChallengeFlightPlan();
        if (menu) menu->LoadView("World");
        DAnalytics::DesignEvents("PLAY", "View", Master::GetAnalyticsMissionType(), Master::GetAnalyticsMissionID());
        return;
    }
    // The aircraft and the selected box are settled before the panel is activated, so code that
    // runs on its activation already finds both.
    if (box->randomAircraft) Master::Aircraft = Master::GetRandomAircraft();
    Master::SelectedPlayBox = box;
    if (menu && menu->Loading) menu->Loading->SetActive(true);
    else LOG_WARN("menu: no pre-flight panel in this scene");
    DAnalytics::DesignEvents("PLAY", "View", Master::GetAnalyticsMissionType(), Master::GetAnalyticsMissionID());
}

// --- FreeFlightBox, TutorialBox -----------------------------------------------------------------

namespace {

engine::UIButton* ButtonOf(const engine::Component& c) { return c.gameObject().GetComponent<engine::UIButton>(); }

}  // namespace

bool FreeFlightBox::Open() const {
    // The box closes in one case only: the aircraft is listed, cannot use the carrier, and
    // OnlyCarrierEnabled is set.
    for (const AircraftItemPtr& a : Master::Aircrafts)
        if (a && a->ID == Master::Aircraft) return a->CarrierEnabled || !OnlyCarrierEnabled;
    return true;  // an unknown aircraft is replaced before a flight; the box stays open
}

void FreeFlightBox::Apply() {
    if (engine::UIButton* b = ButtonOf(*this)) b->setIsEnabled(Open());
}

void TutorialBox::Apply() {
    // A missing key reads as 0, which counts as not completed.
    const bool done = engine::Prefs::GetFloat("time_" + MissionID, 0.0f) > 0.0f;
    SetText(LblTime, done ? engine::Localization::Get("COMPLETED") : "");
    if (engine::UIButton* b = ButtonOf(*this)) b->setIsEnabled(true);
}

MissionBox* BuildMissionBox(engine::GameObject& parent, const std::string& name, float x, float y) {
    using namespace screen_kit;
    engine::GameObject* go = Node(parent, name, x, y);
    Sprite(*go, 300, 150, engine::Color::White(), 3, "button")->type = engine::UISprite::Type::Sliced;
    go->AddComponent<engine::UICollider>();
    // Init looks up the button, and the sprite it tints, on one object, so both must stay on go
    // and not move to a child.
    auto* b = go->AddComponent<engine::UIButton>();
    b->disabledColor = engine::Color(0.45f, 0.45f, 0.48f, 0.9f);
    go->AddComponent<UIButtonKeysE>();
    // the face over the white frame: a dark panel so the texts read on any tint
    Sprite(*Node(*go, "Face"), 290, 140, engine::Color(0.09f, 0.14f, 0.24f, 1.0f), 4, "button")->type =
        engine::UISprite::Type::Sliced;
    auto* box = go->AddComponent<MissionBox>();
    const engine::Color dim(0.75f, 0.8f, 0.88f, 1);
    box->LblNumber = Label(*Node(*go, "LblNumber", -118, 48), "", 30, 52, 40, engine::Color(0.95f, 0.75f, 0.2f, 1), 6);
    engine::UILabel* title = Label(*Node(*go, "LblTitle", 20, 50), "", 22, 230, 30, engine::Color::White(), 6);
    title->setAlignment(engine::TextAlignment::Left);
    box->LblTitle = title;
    engine::UILabel* desc = Label(*Node(*go, "LblDescription", 0, 2), "", 17, 276, 56, dim, 6);
    desc->setOverflow(engine::UILabel::Overflow::ShrinkContent);
    box->LblDescription = desc;
    box->LblScore = Label(*Node(*go, "LblScore", 70, -50), "", 20, 140, 28, engine::Color::White(), 6);
    box->LblOnline = Label(*Node(*go, "LblOnline", 100, 50), "", 14, 80, 20, engine::Color(0.4f, 0.9f, 0.4f, 1), 6);
    // The medals stand 38 units apart (-120, -82, -44) and are 34 wide, which leaves gaps of 4.
    box->SprBronze = Sprite(*Node(*go, "SprBronze", -120, -48), 34, 34, engine::Color::White(), 6, "medal_bronze");
    box->SprSilver = Sprite(*Node(*go, "SprSilver", -82, -48), 34, 34, engine::Color::White(), 6, "medal_silver");
    box->SprGold = Sprite(*Node(*go, "SprGold", -44, -48), 34, 34, engine::Color::White(), 6, "medal_gold");
    box->SprChecked = Sprite(*Node(*go, "SprChecked", 110, -45), 40, 40, engine::Color::White(), 6, "checkmark");
    box->SprLocked = Sprite(*Node(*go, "SprLocked", 0, -46), 48, 48, engine::Color::White(), 7, "locked");
    // The raw pointer holds because the button and the box are components of the same object.
    b->onClick.Add([box] { box->Play(); });
    return box;
}
