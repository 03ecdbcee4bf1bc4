// The message panel of the flight screen: types a briefing, radio or failure text letter by
// letter with a typing sound, shows a shrinking time bar under it and closes itself when the
// message's time is up. It runs on the real-time clock, so a message keeps typing and counting
// down while the game is paused (silently). The panel object being active means a message is in
// progress.
#pragma once

#include <string>

#include "engine/scene/game_object.h"

namespace engine {
class UILabel;
class UISprite;
}  // namespace engine

class GUIMessage : public engine::Component {
public:
    static constexpr float kUntilStopped = 2000.0f;
    static constexpr int kBarWidth = 450;

    // The widgets on the panel (any may be null: the state below is kept all the same).
    engine::UILabel* Label = nullptr;
    engine::UISprite* Background = nullptr;
    engine::UISprite* Bar = nullptr;

    // What the widgets show.
    std::string labelText;
    bool backgroundVisible = false;
    bool barPresent = true;
    bool barVisible = false;
    int barWidth = kBarWidth;
    bool typingSoundPlaying = false;

    float CharsPerSecond = 40.0f;
    std::string messageText;
    float timeElapsed = 0.0f;
    float delay = 0.0f;
    float duration = 0.0f;
    float lastTime = 0.0f;

    // Starts a message at once; a duration of 0 or less lasts until Stop or the next message.
    void DisplayMessage(const std::string& text, float duration);
    void DisplayMessage(const std::string& text, float duration, float delay);
    void Stop();
    // Appeared and not yet ended.
    bool isShowing() const;
    // Pending or showing.
    bool isProcessingAMessage() const;

    void Update() override;

    // Real-time clock reading (seconds); tests may replace it.
    static float Now();

protected:
    // The intro twin: the text as it stands (not wrapped), no background, no bar.
    bool plain_ = false;

private:
    void Begin(const std::string& text);
    // Copies the state above onto the widgets.
    void Present();
};

// The plainer twin for intro texts: no background, no time bar, no line wrapping.
class GUIMessageIntro : public GUIMessage {
public:
    GUIMessageIntro() {
        plain_ = true;
        barPresent = false;
    }
};
