// What the global state asks of the menu music player, which lives in the front end: the volume to
// play at. The player registers itself while it is in a scene, so core never includes the front end.
#pragma once

class MusicPlayer {
public:
    // 0..1; 0 while the music is switched off.
    virtual void SetVolume(float volume) = 0;

    static MusicPlayer* Current() { return current_; }
    static void Register(MusicPlayer* player) { current_ = player; }
    // Only the registered player unregisters: a newer one may have taken its place.
    static void Unregister(MusicPlayer* player) {
        if (current_ == player) current_ = nullptr;
    }

protected:
    ~MusicPlayer() = default;

private:
    static inline MusicPlayer* current_ = nullptr;
};
