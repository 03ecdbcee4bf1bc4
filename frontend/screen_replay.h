// The "Replay" screen of a flight: plays the level's recording back from its start, seeks to each
// fifth of it, pauses and resumes, steps through the replay cameras (their title at the top) and
// goes back to the result screen. A thumb runs along the bottom with the frame being played.
#pragma once

#include "engine/scene/ref.h"
#include "frontend/menu_view.h"

namespace engine {
class Transform;
class UILabel;
class UIRoot;
class UISprite;
}  // namespace engine

class MenuViewReplay : public MenuView {
public:
    static constexpr int kSeekButtons = 5;
    // The thumb's travel stops this many UI units inside each screen edge.
    static constexpr float kThumbInset = 24.0f;

    engine::Ref<engine::UILabel> CameraTitle;
    engine::Ref<engine::Transform> ThumbReplay;
    engine::Ref<engine::UILabel> PlayPauseLabel;
    engine::Ref<engine::UISprite> Track;  // the thumb's path
    bool recording = false;
    engine::Ref<engine::UIRoot> mRoot;

    void InitView() override;
    void CloseView() override;
    void Update() override;
    void OnDestroy() override;

    void Restart();
    void PlayPause();
    void View();
    void Back();
    // Seek button k (1 to 5): playback from the (k - 1)-th fifth of the recording.
    void Seek(int k);
    // Video recording is not part of the game: the hooks do nothing.
    void RecStart() {}
    void RecStop() {}

    // The thumb's x on a screen `uiWidth` units wide, at frame `index` of `count`.
    static float ThumbX(float uiWidth, int index, int count);

private:
    void Unhook();
};

// Registers the builder of the "Replay" screen with the flight screens.
void RegisterReplayScreen();
