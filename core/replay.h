// Replay recording and playback. `ReplayObject` is the base of everything recorded (it registers
// itself with the level when it starts, returns one frame per recording tick, applies a frame
// during playback and collects one-shot event names); `Level_Replay` is the mission runner that
// keeps the last 2700 frames and plays them back at the pace they were recorded.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "aircraft/aircraft_states.h"
#include "aircraft/engines.h"
#include "core/level.h"
#include "engine/math/vector3.h"
#include "engine/scene/game_object.h"

// One recorded object at one instant.
struct ObjectFrame {
    virtual ~ObjectFrame() = default;
    engine::Vector3 Position{0.0f};
    engine::Vector3 EulerAngles{0.0f};  // world Euler angles in degrees, as the engine reports them
    std::string Events;                 // event names of the interval, separated by ";"
};

// A second pose (the carrier's rocking ship model).
struct ObjectFrame2 : ObjectFrame {
    engine::Vector3 Position2{0.0f};
    engine::Vector3 EulerAngles2{0.0f};
};

// The point the replay follow camera orbits.
struct ObjectFrameCameraGroup : ObjectFrame {
    engine::Vector3 RotationCenter{0.0f};
};

// The flown aircraft's state besides its pose.
struct ObjectFrameAircraft : ObjectFrame {
    eAereoState Stato = INVOLO;
    float Velocita = 0.0f;
    float Potenza = 0.0f;
    float Altitude = 0.0f;
    float Flaps = 0.0f;
    eGearState LandingGearState = UP;
    bool Agganciato = false;
    std::vector<EngineReplayState> Engines;  // in the order of the aircraft's engine set
    float WaveTime = -1.0f;                  // the sea's wave clock; below 0: no sea
};

using ObjectFramePtr = std::shared_ptr<ObjectFrame>;

// One recorded instant: each registered object that still existed, with its frame.
struct ReplayFrame {
    std::vector<std::pair<engine::Ref<engine::GameObject>, ObjectFramePtr>> ObjectFrames;
    // The frame `object` recorded for this instant; null when it has none.
    const ObjectFrame* Find(const engine::GameObject* object) const;
};

class ReplayObject : public engine::Component {
public:
    std::string PendingReplayEvents;

    virtual void RegisterForReplay();
    virtual void SetReplayFrame(const ObjectFrame& frame);
    virtual void InitReplay(const ObjectFrame& frame);
    virtual ObjectFramePtr RecordReplayFrame();

    // Ignored while a replay is shown, so replayed effects do not record themselves again.
    void AddPendingReplayEvents(const std::string& event);

    void Start() override { RegisterForReplay(); }

protected:
    // Fills the base fields and empties the pending events.
    void FillFrame(ObjectFrame& frame);
    void ApplyPose(const ObjectFrame& frame);
};

// The player aircraft: pose and flight state. Playback stops its own simulation.
class ReplayAircraft : public ReplayObject {
public:
    void SetReplayFrame(const ObjectFrame& frame) override;
    void InitReplay(const ObjectFrame& frame) override;
    ObjectFramePtr RecordReplayFrame() override;

    // Shortest real time between two played frames that gives a speed; below it (two frames in
    // the same instant, a clock that did not move) the last speed is kept.
    static constexpr float kMinPlaybackStep = 1e-3f;
    // Velocity of a played frame: the way from `from` to `to` over `realStep` seconds, or `last`
    // when the step is too short or not a number.
    static fm::Vec3 PlaybackVelocity(const fm::Vec3& from, const fm::Vec3& to, float realStep, const fm::Vec3& last);

private:
    double lastTime_ = 0.0;  // real time of the last played frame
};

// A wheel of the player aircraft: the drawn wheel's height on its suspension (its local
// position) and the rolled tyre's world angles.
class ReplayWheel : public ReplayObject {
public:
    void SetReplayFrame(const ObjectFrame& frame) override;
    void InitReplay(const ObjectFrame& frame) override { SetReplayFrame(frame); }
    ObjectFramePtr RecordReplayFrame() override;
};

// The carrier: its pose, and its ship body's angles in the second pose (the ship rocks on its
// own at sea; in playback the recording sets them and the rocking is stopped).
class ReplayCarrier : public ReplayObject {
public:
    void SetReplayFrame(const ObjectFrame& frame) override;
    void InitReplay(const ObjectFrame& frame) override;
    ObjectFramePtr RecordReplayFrame() override;

private:
    engine::GameObject* ship() const;
};

class ReplayCamera;

class Level_Replay : public Level {
public:
    static constexpr std::size_t kMaxFrames = 2700;

    float replayTime = 0.0f;
    float lastReplayFrame = 0.0f;
    int replayIndex = 0;
    int replayCameraIndex = -2;
    float lastFrame = 0.0f;
    float frameSpan = 0.0334f;
    std::deque<ReplayFrame> replayFrames;
    std::vector<engine::Ref<ReplayCamera>> replayCameras;

    int ReplayFrameCount() const { return static_cast<int>(replayFrames.size()); }
    int GetReplayFramesCount() const { return ReplayFrameCount(); }

    // Also makes the player aircraft and the carrier recorded objects.
    void BuildLevel() override;
    void UpdateLevel() override;
    void InitReplay(int part) override;
    void StartReplay() override;
    void PlayPauseReplay() override;
    void StopReplay() override;
    void ResetReplay() override;
    // The replay cameras (replay_cameras.cpp): -1 or below the follow camera, else an index into
    // replayCameras (beyond it: the follow camera).
    void ResetCameraCinema() override;
    void SetReplayCamera(int index) override;
    void NextReplayCamera() override;
    // The camera in use; null with the follow camera or before the first replay.
    ReplayCamera* ActiveReplayCamera() const;

    // Called when playback reaches the last frame and rewinds (the replay screen's stop hook).
    static inline std::function<void()> OnReplayEnd;
    // Called with the title of the camera put in use ("FOLLOW" for the follow camera).
    static inline std::function<void(const std::string&)> OnCameraTitle;

private:
    void RecordFrame();
    void PlaybackStep();
    void ReplayPauseChanged(bool paused);
    // Collects the scene's replay cameras afresh and puts one in use (when playback is prepared).
    void ChooseReplayCamera();
    // The aircraft's recorded position in frame `index`; false when it has none there.
    bool AircraftPositionAt(int index, engine::Vector3& position) const;
};
