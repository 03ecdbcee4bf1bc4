// What the mission runner asks of the screens, music, message panel and radio of a flight. The
// front end and the cockpit install their own implementation; the default one only logs and
// remembers the last screen, which is all a headless flight needs.
#pragma once

#include <memory>
#include <string>

class FlightPresentation {
public:
    virtual ~FlightPresentation() = default;

    // MenuMaster::LoadView / LoadViewImmediate
    virtual void LoadView(const std::string& screen);
    virtual void LoadViewImmediate(const std::string& screen);
    // The "LoadingTerrain" screen: the streamed world's progress (0..1), and its window ready. The
    // default starts a flight that has not started ("Start" screen), as the screen does.
    virtual void TerrainProgress(float /*fraction*/) {}
    virtual void TerrainCompleted();
    // MenuMusic
    virtual void MusicStop() {}
    virtual void MusicPlayClip(int /*clip*/) {}
    virtual void MusicPlayClips(int /*first*/, int /*second*/) {}
    // GUIMessage
    virtual void DisplayMessage(const std::string& text, float duration);
    virtual bool MessageIsShowing() const { return false; }
    virtual void MessageStop() {}
    // AudioRadio
    // The flight's radio under the level's GUI, when there is one.
    virtual void RadioAddAudioMessage(const std::string& clip);
    // An acknowledgement: dropped while the radio speaks.
    virtual void RadioAddOkMessage();
    virtual void RadioStop();

    const std::string& lastScreen() const { return lastScreen_; }
    // The menu forgets the last flight's screens, so the next flight reports none until it opens one.
    void ClearLastScreen() { lastScreen_.clear(); }
    const std::string& lastMessage() const { return lastMessage_; }

    static FlightPresentation& Current();
    // Null puts the default back.
    static void Install(std::unique_ptr<FlightPresentation> presentation);

protected:
    std::string lastScreen_;
    std::string lastMessage_;
};
