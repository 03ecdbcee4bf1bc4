// The flight's screens between the level's set-up and its result: "Start" (screen_start.h),
// "InGame" (screen_in_game.h), "Pause" (screen_pause.h), "Map" (screen_map.h) and
// "LoadingTerrain" (screen_loading_terrain.h), with the pieces they share.
#pragma once

#include <string>

class PlayBox;
namespace engine {
class GameObject;
class UITexture;
}  // namespace engine
class ScreenBlurBase;

// Registers the five screens with the flight's menu (FlightScreens::Register; idempotent).
void RegisterInFlightScreens();

namespace in_flight {

// "[b]BRIEFING[/b] " and the box's full title (the word localised).
std::string BriefingTitle(const PlayBox* box);
// What the start screen types out: a competition its description; any other box
// "[b]{title} // {aircraft}[/b]\n{description}", the aircraft being the box's own when it has
// one, else the selected one.
std::string StartBriefing(const PlayBox& box);
// The stored landing scores "LandScore1".."LandScore{n}" (n up to 10, counting stops at the first
// missing one), newest first as "{j:00}: [b]{score:#,##0}[/b] pts\n": rows 1 to 5 in white into
// `first`, rows 6 on into `rest`.
void LandingScoreRows(std::string& first, std::string& rest);
// A full-screen picture behind a screen (the object "Background" under `parent`); with `capture`
// a blurred copy of the frame (ScreenBlurBase), else black at 40 % (ScreenBlurInGame).
ScreenBlurBase* Backdrop(engine::GameObject& parent, bool capture);
// Shows the stored loading picture (`Master::LoadingTexture`) on the backdrop `background` when
// there is one; otherwise its own backdrop component makes one.
void ShowBackdrop(engine::GameObject* background);
// The panel behind a screen's texts and buttons.
void Frame(engine::GameObject& parent, float w, float h, float y = 0);

}  // namespace in_flight
