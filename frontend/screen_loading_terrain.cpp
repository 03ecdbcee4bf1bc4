/*
 * Shows how far the terrain has loaded while the game is paused, then hands control back to the
 * level. InitView stops the radio, pauses and empties the bar; UpdateProgress sets the bar from a
 * fraction; Completed resumes a level that has started or begins the intro of one that has not.
 * InitView starts the activity indicator and Completed stops it, so the two belong together.
 */
#include "frontend/screen_loading_terrain.h"

#include <algorithm>
#include <cmath>

#include "cockpit/audio_radio.h"
#include "core/level.h"
#include "core/master.h"
#include "engine/base/localization.h"
#include "engine/scene/scene.h"
#include "engine/ui/widget.h"
#include "frontend/in_flight_screens.h"
#include "frontend/screen_blur.h"
#include "frontend/screen_kit.h"
#include "frontend/ui_widgets.h"

void MenuViewLoadingTerrain::InitView() {
    MenuView::InitView();
    Level* level = Level::ActiveLevel.get();
    if (level) {
        if (engine::GameObject* gui = level->Gui.get())
            if (AudioRadio* radio = gui->GetComponentInChildren<AudioRadio>(true)) radio->Stop();
        if (Master::GameState == eGameState::PLAYING && level->CurrentStep) level->CurrentStep->Displayed = false;
    }
    in_flight::ShowBackdrop(Background.get());
    MenuUtils::StartActivityIndicator();
    Master::SetPaused(true);
    UpdateProgress(0);
}

void MenuViewLoadingTerrain::UpdateProgress(float fraction) {
    // The clamp alone would let a not-a-number through, as comparisons with it are false. Infinity
    // also counts as 0 here, not as full.
    if (!std::isfinite(fraction)) fraction = 0;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    if (engine::UISprite* bar = ProgressBar.get()) bar->setSize(std::floor(fraction * kBarWidth), kBarHeight);
}

void MenuViewLoadingTerrain::Completed() {
    MenuUtils::StopActivityIndicator();
    Level* level = Level::ActiveLevel.get();
    if (!level) return;
    if (level->Started) level->SetResumed();
    else level->StartIntro();
}

MenuViewLoadingTerrain* BuildLoadingTerrainScreen(engine::GameObject& parent) {
    using namespace screen_kit;
    constexpr float kBarWidth = MenuViewLoadingTerrain::kBarWidth, kBarHeight = MenuViewLoadingTerrain::kBarHeight;
    engine::GameObject* go = Node(parent, "LoadingTerrain");
    auto* view = go->AddComponent<MenuViewLoadingTerrain>();
    view->Background = &in_flight::Backdrop(*go, false)->gameObject();
    Label(*Node(*go, "Title", 0, 60), engine::Localization::Get("loading_terrain"), 30, 800, 44);
    // Being 8 units larger both ways leaves a rim of 4 around the full bar.
    Sprite(*Node(*go, "Track", 0, 0), kBarWidth + 8, kBarHeight + 8, engine::Color(0.2f, 0.2f, 0.2f, 0.9f), 1);
    engine::GameObject* bar = Node(*go, "ProgressBar", -kBarWidth / 2, 0);
    engine::UISprite* s = Sprite(*bar, 0, kBarHeight, engine::Color(0.95f, 0.75f, 0.2f, 1), 2);
    // The object stands at the left end of the bar's full width, so this pivot makes the bar grow
    // to the right.
    s->setPivot(engine::Pivot::Left);
    view->ProgressBar = s;
    return view;
}
