/*
 * Builds and runs the screens shown when a flight ends. RegisterResultScreens registers three
 * builders, which share BuildSummary for the card, the weather line and the buttons.
 * MenuViewResult waits, then calls the subclass's activate to fill the card, fades it in and
 * finishes with FinishSummary. The card's active flag tells whether it has been filled, so
 * activate acts once and a return from the replay shows the old result. Home, Restart and Next do
 * their work in the callback of an advertisement, while the medal block and the weather preview
 * animate themselves in real time.
 */
#include "frontend/screen_results.h"

#include <algorithm>
#include <cmath>

#include "cockpit/input_manager.h"
#include "core/level.h"
#include "core/master.h"
#include "engine/base/culture.h"
#include "engine/base/localization.h"
#include "engine/base/log.h"
#include "engine/base/prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/time.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_master.h"
#include "frontend/screen_kit.h"
#include "frontend/ui_widgets.h"
#include "services/ad_controller.h"
#include "services/d_analytics.h"
#include "world/dw_main.h"

namespace {

std::string L(const std::string& key) { return engine::Localization::Get(key); }

constexpr double kStep = 1.0 / 30.0;  // stepwise animations wait this long between steps

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Writes through a label writer that may be absent; with animated false the text is set without
// the writer's effect.
void Type(const engine::Ref<UILabelWriter>& w, const std::string& text, bool animated) {
    if (UILabelWriter* writer = w.get()) writer->setText(text, animated);
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.get()) g->SetActive(on);
}

// The analytics event of a result button: PLAY:<kind>:<type>:<id><suffix>.
void SendButtonEvent(const char* kind, const char* suffix) {
    DAnalytics::DesignEvents("PLAY", kind, Master::GetAnalyticsMissionType(), Master::GetAnalyticsMissionID() + suffix);
}

// The box's flight scene, or the scene flown now when no box is selected.
std::string SceneToReload() {
    if (const PlayBoxPtr& box = Master::SelectedPlayBox) return box->sceneName();
    return engine::SceneManager::activeSceneName();
}

}  // namespace

// --- medal block --------------------------------------------------------------------------------

void ChallengerResultManager::init(const PlayBoxPtr& box, bool animated) {
    // Kept even when null: Update and colorizeCheck test it and then do nothing.
    playBox = box;
    if (!box) return;
    Type(goldLabel, box->formatValue(box->gold), animated);
    Type(silverLabel, box->formatValue(box->silver), animated);
    Type(bronzeLabel, box->formatValue(box->bronze), animated);
    if (UILabelWriter* last = lastRecordLabel.get()) {
        // A record of 0 means that none is stored yet; the label is then hidden together with the
        // caption that hangs under it.
        const bool hasRecord = box->record != 0.0f;
        last->gameObject().SetActive(hasRecord);
        last->setText(hasRecord ? engine::FormatComposite("{0}", {box->formatValue(box->record)}) : "", animated);
    }
    if (message) {
        // A score of 0 counts as no result and gets no message; otherwise the wording depends on
        // whether this run alone reached gold.
        if (box->score == 0.0f) Type(message, "", false);
        else Type(message, L(box->hasGold(box->score) ? "challenge_perfect" : "challenge_retry"), animated);
    }
    // Counting up from 0, or down from just over bronze where lower results are better.
    from_ = box->gold < box->silver ? 1.05f * box->bronze : 0.0f;
    // Real time, because the result screen can stop the game's clock while the count is still
    // running.
    start_ = lastStep_ = engine::Time::realtimeAsDouble();
    animating_ = true;
    // The start value is written at once, so the first frame does not show an old number.
    if (UILabelWriter* cur = currentRecordLabel.get()) cur->setText(box->formatValue(from_), false);
    colorizeCheck();
}

void ChallengerResultManager::colorizeCheck() {
    const PlayBox* box = playBox.get();
    if (!box) return;
    const auto tint = [&](const engine::Ref<engine::UISprite>& s, bool has) {
        if (engine::UISprite* sprite = s.get()) sprite->setColor(has ? successCheckColor : failCheckColor);
    };
    // The forms without an argument are the ones ChallengeResultKeys uses for its medal, so the
    // ticks and the description agree.
    tint(BronzeCheck, box->hasBronze());
    tint(silverCheck, box->hasSilver());
    tint(goldCheck, box->hasGold());
}

void ChallengerResultManager::Update() {
    if (!animating_ || !playBox) return;
    const double now = engine::Time::realtimeAsDouble();
    // Between steps nothing is written, except that reaching the end of the animation gets through
    // at once, so the final score does not wait for a full step.
    if (now - lastStep_ < kStep && now - start_ < animationTime) return;
    lastStep_ = now;
    // With gold 60, silver 70 and bronze 80 the count starts at 84; for a score of 62 it shows 73
    // at half time and ends on 62. An animation time of 0 or less goes straight to the end.
    const float p = Clamp01(animationTime > 0 ? static_cast<float>((now - start_) / animationTime) : 1.0f);
    if (UILabelWriter* cur = currentRecordLabel.get())
        cur->setText(playBox->formatValue(from_ + p * (playBox->score - from_)), false);
    if (p >= 1.0f) animating_ = false;
}

// --- weather preview ----------------------------------------------------------------------------

void MenuWeatherManager::initFromWeatherCondition(const DW_WeatherPtr& weather, bool animated) {
    // No weather is shown as random weather, so callers may pass null.
    if (!weather) {
        initRandom(animated);
        return;
    }
    if (engine::UISprite* s = weaterSetGroup.get()) s->spriteName = weather->getMeteoIcon();
    Type(weathersetLabel, weather->getMeteoDescription(), animated);
    // Wind below 5 takes the first icon, from 5 to below 12 the second, and 12 or more the third.
    if (engine::UISprite* s = windGroup.get())
        s->spriteName = weather->Wind < 5 ? "wind0" : weather->Wind < 12 ? "wind1" : "wind2";
    Type(windLabel, engine::FormatComposite(L("meteo_wind"), {weather->Wind}, Master::AppCulture), animated);
    if (animated) {
        start_ = lastStep_ = engine::Time::realtimeAsDouble();
        animating_ = true;
        // Puts the icons at their start right away; otherwise they would stand finished until the
        // first step in Update.
        Place(0);
    } else {
        // Stops an animation left from an earlier call, which would otherwise move the icons
        // again.
        animating_ = false;
        Place(1);
    }
}

// Shows the random icon and its label and blanks the wind part. The icons go straight to their
// final place, whatever the argument says, and the label is always typed out.
void MenuWeatherManager::initRandom(bool /*animated*/) {
    animating_ = false;
    if (engine::UISprite* s = weaterSetGroup.get()) s->spriteName = "icon_meteo_random";
    Type(weathersetLabel, L("RANDOM"), true);
    if (engine::UISprite* s = windGroup.get()) s->spriteName.clear();
    Type(windLabel, "", false);
    Place(1);
}

// The icons fade in and slide down 10 units into place.
void MenuWeatherManager::Place(float p) {
    // A smoothstep, slow at both ends: p = 0.25 gives 0.156, which leaves the icon about 8.4 units
    // above its place, and p = 0.5 leaves it 5 above. The alpha follows p directly.
    const float s = p * p * (3 - 2 * p);
    for (engine::UISprite* sprite : {weaterSetGroup.get(), windGroup.get()}) {
        if (!sprite) continue;
        sprite->setAlpha(p);
        // It is the icon's parent that moves, and its y is set outright. Each icon therefore needs
        // a slot of its own that rests at y 0, as BuildWeatherPreview makes them.
        if (engine::Transform* parent = sprite->transform().parent())
            parent->setLocalPosition({parent->localPosition().x, 10 * (1 - s), 0});
    }
}

void MenuWeatherManager::Update() {
    if (!animating_) return;
    const double now = engine::Time::realtimeAsDouble();
    // Steps at most 30 times a second; the last step is the first one taken at or after the full
    // time, where p is clamped to 1.
    if (now - lastStep_ < kStep) return;
    lastStep_ = now;
    const float p = Clamp01(animationTime > 0 ? static_cast<float>((now - start_) / animationTime) : 1.0f);
    Place(p);
    if (p >= 1.0f) animating_ = false;
}

// --- landing scores -----------------------------------------------------------------------------

LandingScoreRows LandingScoreList(const std::string& newestColour) {
    // Scores are stored under LandScore1, LandScore2 and so on; counting stops at the first
    // missing key or at 10.
    int n = 0;
    while (n < 10 && engine::Prefs::HasKey("LandScore" + std::to_string(n + 1))) ++n;
    LandingScoreRows rows;
    int r = 1;
    // Runs from the highest number down. With 7 scores the first column gets 07 to 03 and the
    // second 02 and 01; only the top row takes the caller's colour.
    for (int j = n; j >= 1; --j, ++r) {
        const int score = engine::Prefs::GetInt("LandScore" + std::to_string(j), 0);
        const std::string row =
            engine::FormatComposite("{0:00}: [b]{1:#,##0}[/b] pts\n", {double(j), double(score)}, Master::AppCulture);
        // The colour tag goes in front of the row, so the following rows of the column set white
        // again for themselves.
        if (r == 1) rows.first += newestColour + row;
        else if (r <= 5) rows.first += "[FFFFFF]" + row;
        else rows.rest += row;
    }
    return rows;
}

int LandingBasePoints(const std::string& boxId, int wire) {
    // Indexed by the wire number, 0 to 4. Box "9902" pays twice as much as the others for the same
    // wire, for example 10000 against 5000 for wire 3.
    static const int kHard[] = {3500, 5000, 7500, 10000, 5000};
    static const int kOther[] = {1750, 2500, 3750, 5000, 2500};
    if (wire < 0 || wire > 4) return 0;
    return boxId == "9902" ? kHard[wire] : kOther[wire];
}

std::string LandingCompetitionText(const std::string& boxId, int wire, float levelTime) {
    const int base = LandingBasePoints(boxId, wire);
    // Only whole seconds count, at 10 points each. Box "9902" with wire 3 after 125.7 s gives
    // 10000 - 1250 = 8750, and a slow landing stops at 0 instead of going negative.
    const int t = static_cast<int>(std::floor(levelTime));
    const std::string time = Master::FormatTime(levelTime);
    const int net = std::max(base - 10 * t, 0);
    // The carrier text takes the wire as its first argument and the other text does not, so the
    // placeholders of the two translations are numbered differently.
    if (wire > 0)
        return engine::FormatComposite(L("landingcompetitionwincarrier"), {wire, base, time, -10 * t, net},
                                       Master::AppCulture);
    return engine::FormatComposite(L("landingcompetitionwin"), {base, time, -10 * t, net}, Master::AppCulture);
}

ChallengeKeys ChallengeResultKeys(const PlayBox& box) {
    // The medal from the record or this run, the title from this run alone.
    const char* medal = box.hasGold() ? "gold" : box.hasSilver() ? "silver" : box.hasBronze() ? "bronze" : "fail";
    // Passing the score asks about this run only; the calls without it above can also be satisfied
    // by the record.
    const float s = box.score;
    const char* title = box.hasGold(s) ? "gold_title" : box.hasSilver(s) ? "silver_title"
                                                       : box.hasBronze(s) ? "bronze_title" : "fail_title";
    ChallengeKeys k{std::string("challenge_result_") + medal, std::string("challenge_result_") + title};
    // A first result, a beaten record and a missed one read differently. Equalling the record
    // counts as missing it, and only a new record changes the title too, as in
    // "challenge_result_silver_title_newrecord".
    if (box.record == 0.0f) {
        k.description += "_first";
    } else if (box.compareValue(s, box.record) <= 0) {
        k.description += "_norecord";
    } else {
        k.description += "_newrecord";
        k.title += "_newrecord";
    }
    return k;
}

// --- the common summary -------------------------------------------------------------------------

void MenuViewResult::InitView() {
    MenuView::InitView();
    // The clock may still be stopped or altered by what ran before, so it starts at normal speed
    // and is stopped again once the summary stands.
    engine::Time::setTimeScale(1);
    timeElapsed = 0;
    lastRealtime_ = engine::Time::realtimeAsDouble();
    timing_ = true;
    // Reopened after the replay: the summary is there at once.
    if (engine::GameObject* summary = SummaryGo.get(); summary && summary->activeSelf()) {
        if (engine::UIPanel* p = SummaryPanel.get()) p->alpha = 1;
        timing_ = false;
        if (StopsTime()) engine::Time::setTimeScale(0);
    }
}

// Real time: the screen stops the game's clock, and its summary and buttons must come anyway.
void MenuViewResult::Update() {
    if (!timing_) return;
    const double now = engine::Time::realtimeAsDouble();
    // Time since the last call on the real clock; InitView sets the starting point, so the time
    // before the screen opened does not count.
    const float dt = static_cast<float>(now - lastRealtime_);
    lastRealtime_ = now;
    if (timeElapsed < kWait) {
        timeElapsed += dt;
        return;
    }
    if (timeElapsed < kWait + kFade) {
        // Called on every frame of the fade, but each activate returns at once when the summary is
        // already active.
        activate();
        timeElapsed += dt;
        // The card gains its full alpha over one second, whatever kFade is, and then holds it.
        if (engine::UIPanel* p = SummaryPanel.get()) p->alpha = std::min(timeElapsed - kWait, 1.0f);
        return;
    }
    FinishSummary();
}

void MenuViewResult::FinishSummary() {
    // Repeated here because one long frame can carry the time past both the wait and the fade, and
    // the summary would then never have been filled.
    activate();
    if (engine::UIPanel* p = SummaryPanel.get()) p->alpha = 1;
    if (StopsTime()) engine::Time::setTimeScale(0);
    // Update does nothing from here on, so the advertisement below is asked for once per opening
    // that runs its full course.
    timing_ = false;
    AdController::Instance().ShowInterstitial("game_end_old", nullptr);
}

void MenuViewResult::FillWeather(bool animated) {
    MenuWeatherManager* w = menuWeatherManager.get();
    if (!w) return;
    // BuildSummary leaves the preview hidden, so it has to be switched on here. Without a box it
    // falls back to the random display.
    w->gameObject().SetActive(true);
    const PlayBoxPtr& box = Master::SelectedPlayBox;
    w->initFromWeatherCondition(box ? box->weather : nullptr, animated);
}

void MenuViewResult::Home() {
    if (Master::RemoteControlled) return;
    SendButtonEvent("ResultsMenu", "_Menu");
    // Both answers are taken now and copied into the callback: it then needs nothing from this
    // view, and HomeMenu still sees the box that the callback may clear.
    const std::string menu = HomeMenu();
    const bool clear = ClearsBoxOnHome();
    AdController::Instance().ShowInterstitial("game_end", [menu, clear] {
        Master::ActiveMenu = menu;
        if (clear) Master::SelectedPlayBox = nullptr;
        MenuMaster::PlaySceneLevel("menu");
    });
}

void MenuViewResult::Restart() {
    if (Master::RemoteControlled) return;
    SendButtonEvent("ResultsRestart", "_Retry");
    AdController::Instance().ShowInterstitial("game_end", [] {
        engine::Resources::UnloadUnusedAssets();
        // The summary may have stopped the clock, and the scene has to start with it running.
        engine::Time::setTimeScale(1);
        const PlayBoxPtr& box = Master::SelectedPlayBox;
        if (box && box->randomAircraft) Master::Aircraft = Master::GetRandomAircraft();
        // The controls are calibrated again only for tilt steering, and only if an input manager
        // exists.
        if (InputManager* im = InputManager::ActiveInputManager.get(); im && Master::TiltSteering())
            im->SetCalibration();
        MenuMaster::PlaySceneLevel(SceneToReload());
    });
}

void MenuViewResult::Replay() {
    if (Master::RemoteControlled) return;
    SendButtonEvent("ResultsReplay", "_Replay");
    // Fills the summary even if the wait is still running. Coming back, InitView then finds it
    // active and shows it without a new wait or fade.
    activate();
    if (engine::UIPanel* p = SummaryPanel.get()) p->alpha = 1;
    timing_ = false;
    if (MenuMaster* m = MenuMaster::instance.get()) m->LoadView("Replay");
}

// --- Win ----------------------------------------------------------------------------------------

void MenuViewWin::InitView() {
    MenuViewResult::InitView();
    const PlayBoxPtr& box = Master::SelectedPlayBox;
    // Next is usable only when the box names a successor; with no box it is disabled.
    if (engine::GameObject* next = BtnNext.get())
        if (auto* b = next->GetComponent<engine::UIButton>()) b->setIsEnabled(box && !box->nextID.empty());
}

std::string MenuViewWin::HomeMenu() const {
    // Flights of "scene6" return to the flight simulator menu; others, and a flight without a box,
    // go to the career.
    const PlayBoxPtr& box = Master::SelectedPlayBox;
    return box && box->sceneName() == "scene6" ? "FlightSimulator" : "Career";
}

std::string MenuViewWin::getNewThrophyString() {
    // Empty when nothing was unlocked, so callers can append the result without testing it.
    if (PlayBox::AchievementsUnlocked.empty()) return "";
    return engine::FormatComposite(L("result_newtrophy"), {PlayBox::GetMedalDescription()}, Master::AppCulture);
}

void MenuViewWin::activate() {
    engine::GameObject* summary = SummaryGo.get();
    // An active summary is already filled. This guard lets the fade, FinishSummary and Replay all
    // call here without restarting the animations.
    if (!summary || summary->activeSelf()) return;
    summary->SetActive(true);
    const PlayBoxPtr& box = Master::SelectedPlayBox;
    using T = PlayBox::PlayBoxType;
    // Without a box the flight is treated as a free flight and gets the plain debriefing below.
    const T type = box ? box->playBoxType : T::FreeFlight;
    const std::string full = box ? box->FullTitleAndNumber : "";
    engine::UILabel* title = FullTitleAndNumber.get();
    if (box && (type == T::Challenge || type == T::Mission)) {
        Show(ChallengeResult, true);
        Show(MissionResult, false);
        Type(challengerTitle, box->TitleAndNumber, true);
        if (type == T::Challenge) {
            if (title) title->setText(full);
            // The keys and the medal block are worked out before LoadRecord, so they compare this
            // run with the record the box held up to now. Moving LoadRecord up could turn a new
            // record into an equalled one.
            const ChallengeKeys keys = ChallengeResultKeys(*box);
            Type(challengerResult, box->formatValue(box->score) + "\n" + L(keys.title), true);
            Type(challengerResultDesc, L(keys.description) + getNewThrophyString(), true);
            if (ChallengerResultManager* m = challengerResultManager.get()) m->init(box, true);
            box->LoadRecord();
        } else {
            if (title) title->setText("[b]DEBRIEFING[/b] " + full);
            Type(challengerResult, box->formatValue(box->score) + "\n" + L("mission_result_success"), true);
            if (ChallengerResultManager* m = challengerResultManager.get()) m->init(box, true);
            // Comes after the medal block has read the old record but before the statistics text,
            // which shows the value the box holds after loading.
            box->LoadRecord();
            Type(challengerResultDesc,
                 engine::FormatComposite(L("mission_stats"), {box->formatValue(box->score), box->formatValue(box->record)},
                                         Master::AppCulture) +
                     getNewThrophyString(),
                 true);
            FillWeather(false);
        }
        if (engine::UILabel* m = missionTitle.get()) m->setText(L("mission_result_success"));
        Type(totalStars, engine::FormatComposite("{0}/{1}", {double(PlayBox::GetTotalStars()), 360.0}), true);
        return;
    }
    // The two blocks fill the same part of the card, so one is hidden whenever the other is shown.
    Show(ChallengeResult, false);
    Show(MissionResult, true);
    if (title) title->setText("[b]DEBRIEFING[/b] " + full);
    if (engine::UILabel* m = missionTitle.get()) m->setText(L("mission_result_success"));
    MenuWeatherManager* w = menuWeatherManager.get();
    const bool randomWeather = Master::WeatherEngine == "random";
    if (box && type == T::Tutorials) {
        // Tutorials repeat their description without the typing effect and always show the box's
        // weather, even when the weather engine is set to random.
        Type(briefingText, box->BoxDescription, false);
        FillWeather(false);
    } else if (box && box->ID == "0604") {
        const Level* level = Level::ActiveLevel.get();
        // Without a flight plan the distance is 0, and without a level so are the time and the
        // score. The level time is passed in minutes, so 90 s becomes 1.5.
        const float nm = DW_Main::FlightPlan ? DW_Main::FlightPlan->TotalDistance * 0.54f : 0.0f;
        Type(briefingText,
             engine::FormatComposite(L("missionofweek_result_success"),
                                     {nm, level ? level->LevelTime / 60.0f : 0.0f, level ? level->Score : 0.0f},
                                     Master::AppCulture),
             true);
        // With random weather chosen, the preview says so instead of showing the box's weather;
        // initRandom does not activate the preview, so that is done first.
        if (w && randomWeather) {
            w->gameObject().SetActive(true);
            w->initRandom(false);
        } else {
            FillWeather(false);
        }
    } else {
        Type(briefingText, box ? box->BoxDescription : "", true);
        if (w && randomWeather) {
            w->gameObject().SetActive(true);
            w->initRandom(false);
        } else {
            FillWeather(false);
        }
    }
}

void MenuViewWin::Next() {
    if (Master::RemoteControlled) return;
    SendButtonEvent("ResultsNext", "_Next");
    AdController::Instance().ShowInterstitial("game_end", [] {
        engine::Time::setTimeScale(1);
        // The level is looked up inside the callback, so one that has gone by then is simply
        // skipped.
        if (Level* level = Level::ActiveLevel.get()) level->LoadNextLevel();
    });
}

// --- WinA ---------------------------------------------------------------------------------------

void MenuViewWinA::activate() {
    engine::GameObject* summary = SummaryGo.get();
    if (!summary || summary->activeSelf()) return;
    summary->SetActive(true);
    const PlayBoxPtr& box = Master::SelectedPlayBox;
    const Level* level = Level::ActiveLevel.get();
    const Aircraft* aircraft = level ? level->ActiveAircraft.get() : nullptr;
    // Without a level or an aircraft the landing counts as wire 0, which selects the text without
    // a wire.
    const int wire = aircraft ? aircraft->WireNumber : 0;
    int sum = 0;
    // The competition's total is the sum of the ten score slots; an empty slot adds 0.
    for (int i = 1; i <= 10; ++i) sum += engine::Prefs::GetInt("LandScore" + std::to_string(i), 0);
    Type(briefingText, LandingCompetitionText(box ? box->ID : "", wire, level ? level->LevelTime : 0.0f), false);
    if (engine::UILabel* title = FullTitleAndNumber.get())
        title->setText("[b]DEBRIEFING[/b] " + (box ? box->FullTitleAndNumber : std::string()));
    FillWeather(false);
    if (engine::UILabel* l = LblText3.get())
        l->setText(engine::FormatComposite(L("landingcompetitionscore"), {double(sum)}, Master::AppCulture));
    const LandingScoreRows rows = LandingScoreList("[7CFC00]");
    if (engine::UILabel* l = LblText1.get()) l->setText(rows.first);
    if (engine::UILabel* l = LblText2.get()) l->setText(rows.rest);
}

void MenuViewWinA::Next() {
    if (Master::RemoteControlled) return;
    SendButtonEvent("ResultsNext", "_Next");
    AdController::Instance().ShowInterstitial("game_end", [] {
        engine::Time::setTimeScale(1);
        // Every landing of the competition is flown with a newly drawn aircraft, chosen before the
        // next level loads.
        Master::Aircraft = Master::GetRandomAircraft();
        if (Level* level = Level::ActiveLevel.get()) level->LoadNextLevel();
    });
}

// --- End ----------------------------------------------------------------------------------------

std::string MenuViewEnd::HomeMenu() const {
    // Competition and flight simulator boxes go back to their own menus; any other box, or none,
    // goes to the career.
    const PlayBoxPtr& box = Master::SelectedPlayBox;
    if (box && box->playBoxType == PlayBox::PlayBoxType::Competition) return "Competitions";
    if (box && box->playBoxType == PlayBox::PlayBoxType::FlightSimulator) return "FlightSimulator";
    return "Career";
}

void MenuViewEnd::activate() {
    engine::GameObject* summary = SummaryGo.get();
    if (!summary || summary->activeSelf()) return;
    summary->SetActive(true);
    const Level* level = Level::ActiveLevel.get();
    // The level's end message is a text key, not finished text; an empty one or a missing level
    // gives the general "MissionIncomplete" text.
    const std::string reason = level && !level->EndMessage.empty() ? L(level->EndMessage) : L("MissionIncomplete");
    Type(briefingText, reason, false);
    const PlayBoxPtr& box = Master::SelectedPlayBox;
    if (engine::UILabel* title = FullTitleAndNumber.get())
        title->setText("[b]BRIEFING[/b] " + (box ? box->FullTitleAndNumber : std::string()));
    FillWeather(false);
    // Only a competition lists the landing scores; for other boxes the two columns stay empty. The
    // newest row has a different colour here than on the WinA screen.
    if (box && box->playBoxType == PlayBox::PlayBoxType::Competition) {
        const LandingScoreRows rows = LandingScoreList("[FF4500]");
        if (engine::UILabel* l = LblText1.get()) l->setText(rows.first);
        if (engine::UILabel* l = LblText2.get()) l->setText(rows.rest);
    }
}

// --- building the screens -----------------------------------------------------------------------

namespace {

const engine::Color kText = engine::Color::White();
const engine::Color kDim(0.75f, 0.82f, 0.9f, 1);

// Makes a label and the writer that types into it, on one object. The writer is returned because
// the views set their text through it; Text below gives a plain label instead.
UILabelWriter* Writer(engine::GameObject& parent, const std::string& name, int size, float x, float y, float w,
                      float h, engine::TextAlignment align = engine::TextAlignment::Center) {
    engine::GameObject* go = screen_kit::Node(parent, name, x, y);
    engine::UILabel* l = screen_kit::Label(*go, "", size, w, h, kText, 3);
    l->setAlignment(align);
    auto* writer = go->AddComponent<UILabelWriter>();
    writer->label = l;
    return writer;
}

engine::UILabel* Text(engine::GameObject& parent, const std::string& name, int size, float x, float y, float w,
                      float h, const engine::Color& c = kText) {
    return screen_kit::Label(*screen_kit::Node(parent, name, x, y), "", size, w, h, c, 3);
}

// The summary: a dark card with the title on top, the buttons along the bottom and the weather
// line above them; the screen fills the middle.
template <class View>
View* BuildSummary(engine::GameObject& parent, const std::string& name, bool withNext) {
    // View has to provide the members of a result view and the handlers Home, Restart and Replay.
    // The caller adds its own content to the summary afterwards, reaching it through SummaryGo.
    engine::GameObject* screen = screen_kit::Node(parent, name);
    auto* view = screen->AddComponent<View>();
    engine::GameObject* summary = screen_kit::Node(*screen, "Summary");
    auto* panel = summary->AddComponent<engine::UIPanel>();
    // Starts transparent, for the fade in MenuViewResult::Update.
    panel->alpha = 0;
    panel->depth = 510;
    view->SummaryGo = summary;
    view->SummaryPanel = panel;
    screen_kit::Sprite(*screen_kit::Node(*summary, "Card"), 1040, 620, engine::Color(0.04f, 0.07f, 0.12f, 0.82f), 0);
    screen_kit::Sprite(*screen_kit::Node(*summary, "Band", 0, 262), 1040, 72, engine::Color(0.10f, 0.20f, 0.34f, 0.9f), 1);
    view->FullTitleAndNumber = Text(*summary, "FullTitleAndNumber", 30, 0, 262, 980, 60);

    MenuWeatherManager* wm = BuildWeatherPreview(*summary, 0, -190);
    view->menuWeatherManager = wm;
    // Hidden until the view's activate chooses what weather to show.
    wm->gameObject().SetActive(false);

    // buttons along the bottom of the card
    engine::GameObject* buttons = screen_kit::Node(*summary, "Buttons", 0, -262);
    const int count = withNext ? 4 : 3;
    const float w = 220, gap = 30;
    // The row is centred on its node: four buttons stand at -375, -125, 125 and 375, three at
    // -250, 0 and 250.
    float x = -(count * w + (count - 1) * gap) / 2 + w / 2;
    std::vector<engine::GameObject*> ring;
    auto add = [&](const std::string& button, const std::string& key, void (View::*action)()) {
        engine::UIButton* b = screen_kit::Button(*buttons, button, L(key), x, 0, w, 56, 4);
        // The handler copies the view pointer and the member pointer, as it runs long after this
        // function has returned.
        b->onClick.Add([view, action] { (view->*action)(); });
        ring.push_back(&b->gameObject());
        x += w + gap;
        return &b->gameObject();
    };
    add("Home", "result_home", &View::Home);
    add("Retry", "result_retry", &View::Restart);
    add("Replay", "result_replay", &View::Replay);
    // Lets the template compile for a view without a Next handler. Such a view has to pass
    // withNext as false, or the row is spaced for a fourth button that is not made.
    if constexpr (requires { &View::Next; }) {
        if (withNext) view->BtnNext = add("Next", "result_next", &View::Next);
    }
    LinkFocusRing(ring);
    view->FirstControlFocus = ring.front();
    // The inactive state tells activate that the summary has still to be filled, and keeps the
    // buttons out of reach during the wait.
    summary->SetActive(false);
    return view;
}

// The landing score list: two columns, and the competition's total under them.
void AddScoreList(MenuViewResult& view, engine::GameObject& summary) {
    view.LblText1 = Text(summary, "LblText1", 20, -200, 20, 380, 200);
    view.LblText2 = Text(summary, "LblText2", 20, 200, 20, 380, 200);
    // Written by the WinA screen only; elsewhere it stays empty.
    view.LblText3 = Text(summary, "LblText3", 24, 0, -110, 900, 40);
}

MenuView* BuildWin(engine::GameObject& parent) {
    auto* view = BuildSummary<MenuViewWin>(parent, "Win", true);
    // BuildSummary has just set SummaryGo, so it can be dereferenced here without a test.
    engine::GameObject& summary = *view->SummaryGo.get();
    // plain debriefing
    engine::GameObject* mission = screen_kit::Node(summary, "MissionResult");
    // This block and ChallengeResult overlap on the card; MenuViewWin::activate shows one and
    // hides the other.
    view->MissionResult = mission;
    view->missionTitle = Text(*mission, "missionTitle", 34, 0, 180, 900, 50);
    view->briefingText = Writer(*mission, "briefingText", 22, 0, 30, 900, 200);
    // medals and record
    engine::GameObject* challenge = screen_kit::Node(summary, "ChallengeResult");
    view->ChallengeResult = challenge;
    view->challengerTitle = Writer(*challenge, "challengerTitle", 24, 0, 195, 900, 36);
    view->challengerResult = Writer(*challenge, "challengerResult", 30, 0, 130, 900, 80);
    view->totalStars = Writer(*challenge, "totalStars", 20, 420, 195, 140, 30);
    engine::GameObject* medals = screen_kit::Node(*challenge, "Medals", 0, 40);
    auto* m = medals->AddComponent<ChallengerResultManager>();
    const struct {
        const char* name;
        float x;
        engine::Color colour;
    } rows[] = {{"Bronze", -300, engine::Color(0.80f, 0.50f, 0.20f, 1)},
                {"Silver", 0, engine::Color(0.80f, 0.80f, 0.85f, 1)},
                {"Gold", 300, engine::Color(1.0f, 0.82f, 0.1f, 1)}};
    for (const auto& r : rows) {
        engine::GameObject* slot = screen_kit::Node(*medals, r.name, r.x, 0);
        screen_kit::Sprite(*screen_kit::Node(*slot, "Medal", -100, 0), 34, 34, r.colour, 2, "btn_round");
        // Ticks start in the colour for a medal not won; colorizeCheck sets the real colours when
        // the block is initialised.
        engine::UISprite* check = screen_kit::Sprite(*screen_kit::Node(*slot, "Check", -100, 0), 20, 20,
                                                     m->failCheckColor, 3, "checkmark");
        UILabelWriter* label = Writer(*slot, "Label", 22, 30, 0, 200, 36, engine::TextAlignment::Left);
        // The sign of x also picks the medal: negative for bronze, 0 for silver, positive for
        // gold. Moving a slot across 0 would connect its label and tick to another medal.
        if (r.x < 0) m->bronzeLabel = label, m->BronzeCheck = check;
        else if (r.x == 0) m->silverLabel = label, m->silverCheck = check;
        else m->goldLabel = label, m->goldCheck = check;
    }
    m->lastRecordLabel = Writer(*challenge, "lastRecordLabel", 22, -200, -30, 400, 32);
    // The caption is a child of the record label, so hiding that label when there is no record
    // hides the caption too.
    Text(m->lastRecordLabel->gameObject(), "Caption", 16, 0, 24, 400, 24, kDim)
        ->setText(L("RECORD"));
    m->currentRecordLabel = Writer(*challenge, "currentRecordLabel", 22, 200, -30, 400, 32);
    Text(m->currentRecordLabel->gameObject(), "Caption", 16, 0, 24, 400, 24, kDim)->setText(L("result_this_flight"));
    view->challengerResultManager = m;
    view->challengerResultDesc = Writer(*challenge, "challengerResultDesc", 22, 0, -110, 940, 90);
    return view;
}

MenuView* BuildWinA(engine::GameObject& parent) {
    auto* view = BuildSummary<MenuViewWinA>(parent, "WinA", true);
    engine::GameObject& summary = *view->SummaryGo.get();
    // The score columns take the middle of the card here, so this text is kept to a strip above
    // them.
    view->briefingText = Writer(summary, "briefingText", 22, 0, 175, 900, 90);
    AddScoreList(*view, summary);
    return view;
}

MenuView* BuildEnd(engine::GameObject& parent) {
    // A failed flight offers no Next, so the row has three buttons.
    auto* view = BuildSummary<MenuViewEnd>(parent, "End", false);
    engine::GameObject& summary = *view->SummaryGo.get();
    view->briefingText = Writer(summary, "briefingText", 34, 0, 160, 900, 90);
    AddScoreList(*view, summary);
    return view;
}

}  // namespace

void RegisterResultScreens() {
    // The names are the keys the screens are opened by: the replay screen goes back to "Win" or
    // "End", so renaming one here means changing it there too.
    FlightScreens::Register("Win", BuildWin);
    FlightScreens::Register("WinA", BuildWinA);
    FlightScreens::Register("End", BuildEnd);
}

MenuWeatherManager* BuildWeatherPreview(engine::GameObject& parent, float x, float y) {
    // icon and line, wind icon and line
    engine::GameObject* weather = screen_kit::Node(parent, "Weather", x, y);
    auto* wm = weather->AddComponent<MenuWeatherManager>();
    // The icon gets a slot node of its own because the fade moves the icon's parent; directly
    // under the weather node, it would drag the whole preview away from its y.
    engine::GameObject* setSlot = screen_kit::Node(*weather, "WeatherSet", -330, 0);
    wm->weaterSetGroup = screen_kit::Sprite(*screen_kit::Node(*setSlot, "Icon"), 40, 40, kDim, 2, "icon_meteo_random");
    wm->weathersetLabel = Writer(*weather, "WeatherLabel", 20, -110, 0, 360, 56, engine::TextAlignment::Left);
    // A second slot for the same reason; the wind label hangs on the weather node instead and does
    // not slide with the icon.
    engine::GameObject* windSlot = screen_kit::Node(*weather, "WindSet", 120, 0);
    wm->windGroup = screen_kit::Sprite(*screen_kit::Node(*windSlot, "Icon"), 40, 40, kDim, 2, "wind");
    wm->windLabel = Writer(*weather, "WindLabel", 20, 300, 0, 300, 56, engine::TextAlignment::Left);
    return wm;
}
