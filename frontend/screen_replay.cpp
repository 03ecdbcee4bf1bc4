/*
 * Drives the level's replay from a row of buttons and shows its progress. RegisterReplayScreen
 * hands the flight screens a builder; on opening, InitView sets the static level hooks and the
 * global replay flag and starts playback from the beginning. From then on Update reads the level
 * every frame to place the thumb and to choose the play or pause text, so the buttons change only
 * the level and never the widgets. CloseView and OnDestroy clear the hooks, which hold a pointer
 * to the view.
 */
#include "frontend/screen_replay.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/level.h"
#include "core/master.h"
#include "core/replay.h"
#include "engine/base/localization.h"
#include "engine/scene/scene.h"
#include "engine/scene/time.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "frontend/flight_screens.h"
#include "frontend/menu_master.h"
#include "frontend/screen_kit.h"

namespace {

constexpr float kBarY = -384.0f + 28.0f;     // the thumb's track along the bottom
constexpr float kButtonsY = -384.0f + 84.0f;  // the row of buttons above it
constexpr float kTitleY = 384.0f - 48.0f;

Level* ActiveLevel() { return Level::ActiveLevel.get(); }

}  // namespace

float MenuViewReplay::ThumbX(float uiWidth, int index, int count) {
    // At 1000 units wide the track runs from -476 to 476, and frame 50 of 100 gives -476 + 0.5 *
    // 952 = 0.
    const float left = -uiWidth / 2.0f + kThumbInset;
    // An empty recording keeps the thumb at the left end and avoids a division by zero.
    if (count <= 0) return left;
    // An index outside the recording is held at the nearest end of the track.
    const float share = std::clamp(static_cast<float>(index) / static_cast<float>(count), 0.0f, 1.0f);
    return left + share * (uiWidth - 2.0f * kThumbInset);
}

void MenuViewReplay::InitView() {
    MenuView::InitView();
    mRoot = engine::UIRoot::Find(gameObject());
    recording = false;
    // The level writes the camera's title and tells the end of the recording while this shows.
    Level_Replay::OnCameraTitle = [this](const std::string& title) {
        if (engine::UILabel* l = CameraTitle.get()) l->setText(title);
    };
    Level_Replay::OnReplayEnd = [this] { RecStop(); };
    Master::Replay = true;
    if (Level* level = ActiveLevel()) {
        // The same start as seek button 1, with the replay flag already set.
        level->InitReplay(0);
        level->StartReplay();
    }
}

void MenuViewReplay::CloseView() {
    // The hooks capture this view; left set, the level could call into a screen that is closed or
    // destroyed. Clearing them twice, here and in OnDestroy, does no harm.
    Unhook();
    MenuView::CloseView();
}

void MenuViewReplay::OnDestroy() {
    Unhook();
    // A scene that goes while the replay shows takes the replay with it: the next flight records.
    Master::Replay = false;
}

void MenuViewReplay::Unhook() {
    Level_Replay::OnCameraTitle = nullptr;
    Level_Replay::OnReplayEnd = nullptr;
}

void MenuViewReplay::Restart() { Seek(1); }

void MenuViewReplay::Seek(int k) {
    Level* level = ActiveLevel();
    // Numbers outside 1 to 5 are ignored; the level counts its fifths from 0, so button 3 passes
    // 2.
    if (!level || k < 1 || k > kSeekButtons) return;
    level->InitReplay(k - 1);
    level->StartReplay();
}

void MenuViewReplay::PlayPause() {
    if (Level* level = ActiveLevel()) level->PlayPauseReplay();
}

void MenuViewReplay::View() {
    if (Level* level = ActiveLevel()) level->NextReplayCamera();
}

void MenuViewReplay::Back() {
    if (Level* level = ActiveLevel()) level->StopReplay();
    Master::Replay = false;
    // The clock stands still again while the result screen is loaded, whatever speed the replay
    // ran at.
    engine::Time::setTimeScale(0.0f);
    if (MenuMaster* m = MenuMaster::instance.get()) m->LoadView(Master::GameState == eGameState::WIN ? "Win" : "End");
}

void MenuViewReplay::Update() {
    // Null when there is no level or the level keeps no recording; the thumb then rests at the
    // left end.
    const auto* replay = dynamic_cast<const Level_Replay*>(ActiveLevel());
    const engine::UIRoot* root = mRoot.get();
    // Without a UI root the width is taken as that of a 16:9 screen at the manual height. The
    // track is resized each frame from the same width the thumb uses, so both agree after a change
    // of window size.
    const float width = root ? root->size().x : engine::UIRoot::kManualHeight * 16.0f / 9.0f;
    if (engine::UISprite* track = Track.get()) track->setWidth(width - 2.0f * kThumbInset);
    if (engine::Transform* thumb = ThumbReplay.get()) {
        engine::Vector3 p = thumb->localPosition();
        p.x = ThumbX(width, replay ? replay->replayIndex : 0, replay ? replay->ReplayFrameCount() : 0);
        thumb->setLocalPosition(p);
    }
    if (engine::UILabel* l = PlayPauseLabel.get()) {
        // A paused replay shows in the time scale alone, so only a scale of exactly 1 counts as
        // playing. The label names what a press will do, not the present state.
        const bool playing = Master::Replay && engine::Time::timeScale() == 1.0f;
        const std::string text = engine::Localization::Get(playing ? "replay_pause" : "replay_play");
        // Runs every frame, so the label is written only when its text really changes.
        if (l->text() != text) l->setText(text);
    }
}

void RegisterReplayScreen() {
    FlightScreens::Register("Replay", [](engine::GameObject& parent) -> MenuView* {
        engine::GameObject* go = screen_kit::Node(parent, "Replay");
        auto* view = go->AddComponent<MenuViewReplay>();
        auto text = [](const char* key) { return engine::Localization::Get(key); };

        engine::GameObject* title = screen_kit::Node(*go, "CameraTitle", 0, kTitleY);
        screen_kit::Sprite(*title, 360, 52, engine::Color(0.0f, 0.0f, 0.0f, 0.45f), 0);
        view->CameraTitle = screen_kit::Label(*screen_kit::Node(*title, "Text"), "", 30, 340, 44);

        // The zoom cameras' guide: a viewfinder's four corners and its centre cross, shown by the
        // zoom camera in use (its widgets start hidden).
        engine::GameObject* guide = screen_kit::Node(*go, "GUICameraGuide", 0, 20);
        const engine::Color amber(1.0f, 0.78f, 0.2f, 0.8f);
        for (int cx : {-1, 1})
            for (int cy : {-1, 1}) {
                engine::GameObject* corner = screen_kit::Node(*guide, "Corner", cx * 300.0f, cy * 190.0f);
                // Each arm's centre is moved half its 60 units inward: at the right corners the
                // horizontal arm spans 240 to 300, at the left ones -300 to -240.
                screen_kit::Sprite(*screen_kit::Node(*corner, "H", -cx * 30.0f, 0), 60, 4, amber, 2);
                screen_kit::Sprite(*screen_kit::Node(*corner, "V", 0, -cy * 30.0f), 4, 60, amber, 2);
            }
        screen_kit::Sprite(*screen_kit::Node(*guide, "CrossH"), 40, 2, amber, 2);
        screen_kit::Sprite(*screen_kit::Node(*guide, "CrossV"), 2, 40, amber, 2);
        // Done after the whole guide is built, so that every sprite in it is caught. The objects
        // stay active and only their sprites are off.
        for (engine::UISprite* sp : guide->GetComponentsInChildren<engine::UISprite>(true)) sp->setEnabled(false);

        // The track and its thumb; the thumb's x is set every frame.
        engine::GameObject* track = screen_kit::Node(*go, "Track", 0, kBarY);
        view->Track = screen_kit::Sprite(*track, 1000, 4, engine::Color(1.0f, 1.0f, 1.0f, 0.5f), 0);
        engine::GameObject* thumb = screen_kit::Node(*go, "ThumbReplay", 0, kBarY);
        screen_kit::Sprite(*thumb, 16, 28, engine::Color(1.0f, 0.78f, 0.2f, 1.0f), 1);
        view->ThumbReplay = &thumb->transform();

        std::vector<engine::GameObject*> ring;
        auto button = [&](const std::string& name, const std::string& label, float x, float w, auto action) {
            engine::UIButton* b = screen_kit::Button(*go, name, label, x, kButtonsY, w, 52);
            // The click handler outlives this builder, so it holds copies of the view pointer and
            // the action, not references to locals.
            b->onClick.Add([view, action] { action(*view); });
            ring.push_back(&b->gameObject());
            return b;
        };
        // Each x is a button's centre: Back at -420, Restart at -270, the seek buttons from -155
        // to 165 in steps of 80, PlayPause at 280 and View at 430. The calls also fix the focus
        // order, as each button joins the ring when it is made.
        float x = -420.0f;
        button("Back", text("replay_back"), x, 130, [](MenuViewReplay& v) { v.Back(); });
        x += 150;
        button("Restart", text("replay_restart"), x, 130, [](MenuViewReplay& v) { v.Restart(); });
        x += 115;
        // The label is the start of the fifth that Seek(k) plays from: button 1 reads 0% and
        // button 5 reads 80%. The lambda copies k, since the loop goes on changing it.
        for (int k = 1; k <= MenuViewReplay::kSeekButtons; ++k, x += 80)
            button("Seek" + std::to_string(k), std::to_string((k - 1) * 20) + "%", x, 70,
                   [k](MenuViewReplay& v) { v.Seek(k); });
        x += 35;
        engine::UIButton* play = button("PlayPause", text("replay_pause"), x, 130, [](MenuViewReplay& v) { v.PlayPause(); });
        view->PlayPauseLabel = screen_kit::ButtonLabel(play->gameObject());
        x += 150;
        button("View", text("replay_camera"), x, 130, [](MenuViewReplay& v) { v.View(); });
        LinkFocusRing(ring);
        view->FirstControlFocus = &play->gameObject();
        return view;
    });
}
