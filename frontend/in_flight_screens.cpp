/*
 * Hooks the flight's own screens into FlightScreens and supplies the texts and background pieces
 * they share. Registration just stores the builders; they run later, when a flight scene's menu is
 * built. The text helpers read the box, the Master state and the saved preferences afresh at each
 * call and keep nothing themselves. Backdrop creates the picture object, and ShowBackdrop then
 * decides what it displays.
 */
#include "frontend/in_flight_screens.h"

#include "core/master.h"
#include "core/play_box.h"
#include "engine/base/culture.h"
#include "engine/base/localization.h"
#include "engine/base/prefs.h"
#include "engine/scene/scene.h"
#include "engine/ui/widget.h"
#include "frontend/flight_screens.h"
#include "frontend/screen_blur.h"
#include "frontend/screen_in_game.h"
#include "frontend/screen_kit.h"
#include "frontend/screen_loading_terrain.h"
#include "frontend/screen_map.h"
#include "frontend/screen_pause.h"
#include "frontend/screen_start.h"

void RegisterInFlightScreens() {
    FlightScreens::Register("Start", [](engine::GameObject& p) -> MenuView* { return BuildStartScreen(p); });
    FlightScreens::Register("InGame", [](engine::GameObject& p) -> MenuView* { return BuildInGameScreen(p); });
    FlightScreens::Register("Pause", [](engine::GameObject& p) -> MenuView* { return BuildPauseScreen(p); });
    FlightScreens::Register("Map", [](engine::GameObject& p) -> MenuView* { return BuildMapScreen(p); });
    FlightScreens::Register("LoadingTerrain",
                            [](engine::GameObject& p) -> MenuView* { return BuildLoadingTerrainScreen(p); });
}

namespace in_flight {

// A null box is allowed and leaves the heading with nothing after it.
std::string BriefingTitle(const PlayBox* box) {
    return "[b]" + engine::Localization::Get("briefing_title") + "[/b] " + (box ? box->FullTitleAndNumber : "");
}

std::string StartBriefing(const PlayBox& box) {
    // A box that names an aircraft but asks for a random one does not count as fixed. A
    // competition with a fixed aircraft therefore gets the title line too; one without gets the
    // bare description.
    const bool fixed = !box.aircraft.empty() && !box.randomAircraft;
    if (!fixed && box.playBoxType == PlayBox::PlayBoxType::Competition) return box.BoxDescription;
    const std::string id = fixed ? box.aircraft : Master::Aircraft;
    // Starts as the ID, so an aircraft missing from the list is shown by its ID instead of a
    // blank.
    std::string name = id;
    for (const AircraftItemPtr& a : Master::Aircrafts)
        if (a && a->ID == id) name = a->Name;
    return "[b]" + box.Title + " // " + name + "[/b]\n" + box.BoxDescription;
}

void LandingScoreRows(std::string& first, std::string& rest) {
    first.clear();
    rest.clear();
    // With seven scores stored, n is 7: entries 7 to 3 become rows 1 to 5 in `first`, and entries
    // 2 and 1 go to `rest`.
    int n = 0;
    while (n < 10 && engine::Prefs::HasKey("LandScore" + std::to_string(n + 1))) ++n;
    int row = 1;
    for (int j = n; j >= 1; --j, ++row) {
        const int score = engine::Prefs::GetInt("LandScore" + std::to_string(j), 0);
        // Entry 7 with a score of 12345 gives "07: [b]12,345[/b] pts" in a culture that groups
        // with commas; AppCulture decides the separator.
        const std::string line =
            engine::FormatComposite("{0:00}: [b]{1:#,##0}[/b] pts\n", {double(j), double(score)}, Master::AppCulture);
        if (row <= 5) first += "[FFFFFF]" + line;
        else rest += line;
    }
}

ScreenBlurBase* Backdrop(engine::GameObject& parent, bool capture) {
    engine::GameObject* go = screen_kit::Node(parent, "Background");
    auto* tex = go->AddComponent<engine::UITexture>();
    tex->SetAnchor(nullptr, 0, 0, 0, 0);
    // Lower than the -5 used by Frame, so the picture stays behind the frame.
    tex->setDepth(-10);
    if (capture) return go->AddComponent<ScreenBlurBase>();
    return go->AddComponent<ScreenBlurInGame>();
}

void ShowBackdrop(engine::GameObject* background) {
    if (!background) return;
    auto* tex = background->GetComponent<engine::UITexture>();
    auto* blur = background->GetComponent<ScreenBlurBase>();
    if (Master::LoadingTexture) {
        // The component is switched off so that it does not compete with the stored picture for
        // the same texture widget. `ownedTexture` takes precedence over `mainTexture` and keeps
        // the picture alive for as long as the widget holds it.
        if (blur) blur->setEnabled(false);
        if (tex) {
            tex->ownedTexture = Master::LoadingTexture;
            tex->setColor(engine::Color::White());
        }
        return;
    }
    if (!blur) return;
    // made again each time the screen opens
    if (blur->enabled()) blur->setEnabled(false);
    // Switched off just before if it was on, because enabling an enabled component would be no
    // change.
    blur->setEnabled(true);
}

void Frame(engine::GameObject& parent, float w, float h, float y) {
    screen_kit::Sprite(*screen_kit::Node(parent, "Frame", 0, y), w, h, engine::Color(0.05f, 0.08f, 0.13f, 0.88f), -5);
}

}  // namespace in_flight
