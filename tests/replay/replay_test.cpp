// Replay recording and playback: the bounded history, every recorded object posed frame by frame
// in playback, seeking to the fifths and rewinding at the end, headings across north, events,
// late registration, and a recording dropped while it plays.
#include <gtest/gtest.h>

#include <cmath>

#include "core/level_step.h"
#include "core/replay.h"
#include "engine/math/math.h"
#include "flight/flight_fixture.h"

namespace {

// A recorded object that notes every frame played on it.
class ProbeObject : public ReplayObject {
public:
    // Addresses of the frames inside the level's recording, so a test can tell exactly which frame
    // was played and not just one with equal values.
    std::vector<const ObjectFrame*> played;
    int inits = 0;
    void SetReplayFrame(const ObjectFrame& f) override {
        played.push_back(&f);
        ReplayObject::SetReplayFrame(f);
    }
    // Calls the base class's SetReplayFrame by name, so a seek poses the object without adding to
    // the played list. That list then holds only frames that playback itself has shown.
    void InitReplay(const ObjectFrame& f) override {
        ++inits;
        ReplayObject::SetReplayFrame(f);
    }
};

// Moves its object each physics step: north at 50 m/s, turning right at 20 degrees per second
// from a heading of 340, so the heading crosses 0/360 after one second.
class Mover : public engine::Component {
public:
    float t = 0;
    void FixedUpdate() override {
        // Standing still in playback matters: otherwise each physics step would overwrite the pose
        // the replay has just set.
        if (Master::Replay || Master::GameState != eGameState::PLAYING) return;
        t += engine::Time::deltaTime();
        transform().setPosition(engine::Vector3(0, 100, 50 * t));
        // Pitch and roll are not zero, so a mix-up of the angles shows. The heading is 350 at t =
        // 0.5 and wraps to 0 at t = 1.
        transform().setEulerAngles(engine::Vector3(5, std::fmod(340 + 20 * t, 360.0f), 10));
    }
};

class ReplayTest : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        level = engine::GameObject::Create("Level")->AddComponent<Level_Replay>();
        level->Steps.push_back(std::make_shared<LevelStep>());
        a = MakeObject("A", true);
        b = MakeObject("B", false);
        // One tick lets the new components start before the level is resumed and begins to record.
        engine_->Tick();
        level->SetResumed();
    }
    void TearDown() override {
        Master::Replay = false;
        // The tests' callbacks hold references to their local variables, so a callback left in
        // this static would outlive what it refers to.
        Level_Replay::OnReplayEnd = nullptr;
        FlightTest::TearDown();
    }
    ProbeObject* MakeObject(const char* name, bool moving) {
        engine::GameObject* go = engine::GameObject::Create(name);
        if (moving) go->AddComponent<Mover>();
        return go->AddComponent<ProbeObject>();
    }
    // The count n is the total to reach, not a number to add. The cap on ticks ends the loop if
    // recording stalls, so the test fails instead of hanging.
    void RecordFrames(int n) {
        for (int i = 0; i < 100000 && level->ReplayFrameCount() < n; ++i) engine_->Tick();
    }
    // Playback mode as the replay screen opens it.
    void OpenReplay(int part) {
        Master::Replay = true;
        level->InitReplay(part);
        level->StartReplay();
    }
    // The shorter way round: 359 and 1 are 2 degrees apart, not 358.
    static float HeadingGap(float a, float b) { return std::fabs(engine::Mathf::DeltaAngle(a, b)); }

    Level_Replay* level = nullptr;
    ProbeObject* a = nullptr;
    ProbeObject* b = nullptr;
};

TEST_F(ReplayTest, KeepsTheLastFramesOnly) {
    RecordFrames(static_cast<int>(Level_Replay::kMaxFrames));
    // The moving object's z grows with time, so it serves as a mark by which a frame is known
    // again after the others have shifted down.
    const float oldest = level->replayFrames.front().Find(&a->gameObject())->Position.z;
    const float second = level->replayFrames[1].Find(&a->gameObject())->Position.z;
    const float before = level->lastFrame;  // one more frame: the oldest goes
    // Once the history is full its count no longer changes, so a new lastFrame is the sign that
    // another frame was taken.
    for (int i = 0; i < 200 && level->lastFrame == before; ++i) engine_->Tick();
    EXPECT_EQ(level->ReplayFrameCount(), static_cast<int>(Level_Replay::kMaxFrames));
    EXPECT_FLOAT_EQ(level->replayFrames.front().Find(&a->gameObject())->Position.z, second);
    EXPECT_GT(second, oldest);
    // Frames are taken on the first physics step after more than 0.0334 s of level time.
    const float span = level->replayFrames[1].Find(&a->gameObject())->Position.z -
                       level->replayFrames[0].Find(&a->gameObject())->Position.z;
    // At 50 m/s, 0.04 s between two frames makes 2 m.
    EXPECT_NEAR(span, 50 * 0.04f, 1e-2f);
}

TEST_F(ReplayTest, PlaybackPosesEveryObjectFrameByFrameAndHeadingsCrossNorthWithoutSpinning) {
    RecordFrames(150);  // 6 s: the heading crosses 0/360 at 1 s
    const int n = level->ReplayFrameCount();
    bool ended = false;
    // The level reports the end through this callback, and the loop below stops on it.
    Level_Replay::OnReplayEnd = [&] { ended = true; };
    OpenReplay(0);
    float lastHeading = -1;
    bool sawWest = false, sawEast = false;
    int checked = 0;
    for (int i = 0; i < 100000 && !ended; ++i) {
        const std::size_t before = a->played.size();
        engine_->Tick();
        // Skips ticks in which no frame was due. The tick that ends the replay is skipped too: it
        // has already put the object back at frame 0, so its pose no longer matches the last frame
        // played.
        if (a->played.size() == before || ended) continue;
        // The frame just played is the next one in order, for both objects.
        const std::size_t k = a->played.size() - 1;
        // Playback began at frame 0, so the number of frames played less one is the index of the
        // latest.
        ASSERT_LT(k, static_cast<std::size_t>(n));
        const ObjectFrame* fa = level->replayFrames[k].Find(&a->gameObject());
        ASSERT_EQ(a->played.back(), fa);
        ASSERT_EQ(b->played.back(), level->replayFrames[k].Find(&b->gameObject()));
        // Compared as rotations, since one attitude can be read back as different sets of angles,
        // such as a heading of 0 or 360.
        const engine::Quaternion recorded = engine::Quat::Euler(fa->EulerAngles.x, fa->EulerAngles.y, fa->EulerAngles.z);
        EXPECT_LT(engine::Vec3::Distance(a->transform().position(), fa->Position), 1e-3f);
        EXPECT_LT(engine::Quat::Angle(a->transform().rotation(), recorded), 0.01f);
        const float heading = a->transform().eulerAngles().y;
        if (lastHeading >= 0) {
            // At 20 degrees per second, frames 0.04 s apart differ by 0.8 degrees. A turn the long
            // way round across north would go far over the limit of 2.
            EXPECT_LT(HeadingGap(lastHeading, heading), 2.0f) << "frame " << k;
        }
        // The flight starts at 340, which counts for neither side, so both flags together need
        // headings close to north on the left and on the right.
        sawWest = sawWest || heading > 350;
        sawEast = sawEast || heading < 10;
        lastHeading = heading;
        ++checked;
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(sawWest && sawEast) << "the recorded heading crossed north";
    EXPECT_EQ(checked, n - 1);  // the last frame is played by the step that also rewinds
    EXPECT_EQ(a->played.size(), static_cast<std::size_t>(n));
    // Rewound to frame 0 and frozen.
    EXPECT_EQ(level->replayIndex, 0);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_LT(engine::Vec3::Distance(a->transform().position(), level->replayFrames[0].Find(&a->gameObject())->Position),
              1e-3f);
    // Play from the end starts again at frame 0.
    level->PlayPauseReplay();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Emptied so that the front is the first frame of the second run. Several ticks are allowed,
    // as a frame need not be due on the first.
    a->played.clear();
    for (int i = 0; i < 10 && a->played.empty(); ++i) engine_->Tick();
    ASSERT_FALSE(a->played.empty());
    EXPECT_EQ(a->played.front(), level->replayFrames[0].Find(&a->gameObject()));
}

TEST_F(ReplayTest, SeekingToEachFifth) {
    RecordFrames(100);
    const int n = level->ReplayFrameCount();
    Master::Replay = true;
    for (int part = 0; part < 5; ++part) {
        level->InitReplay(part);
        // With 100 frames the parts start at 0, 20, 40, 60 and 80. Each seek follows some playing,
        // so the index must come from the part alone and not from where playback stood.
        const int expected = static_cast<int>(std::floor(n / 5.0 * part));
        EXPECT_EQ(level->replayIndex, expected) << part;
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        const ObjectFrame* f = level->replayFrames[static_cast<std::size_t>(expected)].Find(&a->gameObject());
        EXPECT_LT(engine::Vec3::Distance(a->transform().position(), f->Position), 1e-3f) << part;
        // Playback counts 30 frames to the second whatever the recorded spacing: index 40 stands
        // at 1.333 s.
        EXPECT_FLOAT_EQ(level->replayTime, expected / 30.0f);
        // Playing on from the seek point shows the frames from there.
        level->StartReplay();
        // The seek has already posed the object at this frame, yet playback shows the same frame
        // first and does not step over it.
        a->played.clear();
        for (int i = 0; i < 10 && a->played.empty(); ++i) engine_->Tick();
        ASSERT_FALSE(a->played.empty());
        EXPECT_EQ(a->played.front(), f);
    }
}

TEST_F(ReplayTest, FifthsOfShortAndLongRecordings) {
    struct Case {
        int frames, part, index;
    };
    // The product is rounded down: four fifths of 2699 is 2159.2, giving 2159, and of a single
    // frame 0.8, giving 0. An empty recording also gives 0.
    for (const Case c : {Case{1, 4, 0}, Case{10, 4, 8}, Case{2699, 4, 2159}, Case{10, 0, 0}, Case{0, 3, 0}}) {
        level->replayFrames.clear();
        // Frames without any object are enough, as only the index is looked at.
        for (int i = 0; i < c.frames; ++i) level->replayFrames.emplace_back();
        level->InitReplay(c.part);
        EXPECT_EQ(level->replayIndex, c.index) << c.frames << " frames, part " << c.part;
    }
}

TEST_F(ReplayTest, EventsOfAnIntervalAreJoinedAndThenCleared) {
    RecordFrames(2);
    a->AddPendingReplayEvents("skid");
    a->AddPendingReplayEvents("launch1");
    // Frame n is the next to be taken, so it receives both waiting events; n + 1 shows that they
    // are not recorded twice.
    const int n = level->ReplayFrameCount();
    RecordFrames(n + 2);
    EXPECT_EQ(level->replayFrames[static_cast<std::size_t>(n)].Find(&a->gameObject())->Events, "skid;launch1");
    EXPECT_EQ(level->replayFrames[static_cast<std::size_t>(n) + 1].Find(&a->gameObject())->Events, "");
    Master::Replay = true;
    a->AddPendingReplayEvents("explosion");
    EXPECT_EQ(a->PendingReplayEvents, "") << "events raised while a replay is shown are dropped";
}

TEST_F(ReplayTest, AnObjectRegisteredLateIsOnlyInLaterFrames) {
    RecordFrames(20);
    ProbeObject* late = MakeObject("Late", false);
    RecordFrames(40);
    // A frame has no entry for an object that was not yet registered, and Find then gives null;
    // earlier frames are not filled in afterwards.
    EXPECT_EQ(level->replayFrames[5].Find(&late->gameObject()), nullptr);
    EXPECT_NE(level->replayFrames.back().Find(&late->gameObject()), nullptr);
    // A place of its own, so any pose set by the seek to frame 0 would show.
    late->transform().setPosition(engine::Vector3(7, 7, 7));
    Master::Replay = true;
    level->InitReplay(0);
    EXPECT_EQ(late->inits, 0);
    EXPECT_EQ(late->transform().position(), engine::Vector3(7, 7, 7));
}

TEST_F(ReplayTest, RecordingDroppedDuringPlaybackIsNeverReadPast) {
    RecordFrames(60);
    // Two fifths of 60 frames puts the index at 24 or later, well beyond the three frames added
    // further down.
    OpenReplay(2);
    engine_->RunFrames(20);
    const std::size_t played = a->played.size();
    ASSERT_GT(played, 0u);
    level->ResetReplay();
    engine_->RunFrames(60);
    EXPECT_EQ(a->played.size(), played) << "nothing left to play";
    // A shorter recording than the index reached: the next playback step rewinds instead.
    for (int i = 0; i < 3; ++i) {
        ReplayFrame f;
        auto frame = std::make_shared<ObjectFrame>();
        // z equals the frame's index, so ending at the origin proves that frame 0 is shown and not
        // the last one.
        frame->Position = engine::Vector3(0, 0, static_cast<float>(i));
        f.ObjectFrames.emplace_back(&a->gameObject(), frame);
        level->replayFrames.push_back(std::move(f));
    }
    bool ended = false;
    Level_Replay::OnReplayEnd = [&] { ended = true; };
    engine_->RunFrames(10);
    EXPECT_TRUE(ended);
    EXPECT_EQ(level->replayIndex, 0);
    EXPECT_EQ(a->transform().position(), engine::Vector3(0, 0, 0));
}

TEST_F(ReplayTest, NothingHappensAfterTheFlightEndedUnlessReplaying) {
    RecordFrames(10);
    level->Win();
    const int n = level->ReplayFrameCount();
    const float clock = level->levelTime;
    // Time runs at full scale again, so the clock and the recording stand still because the flight
    // has ended and not because time is stopped.
    engine::Time::setTimeScale(1.0f);
    engine_->RunFrames(120);
    EXPECT_EQ(level->ReplayFrameCount(), n);
    EXPECT_FLOAT_EQ(level->levelTime, clock);
}

TEST_F(ReplayTest, EmptyRecordingFreezesAndIgnoresPlayControls) {
    level->ResetReplay();
    Master::Replay = true;
    level->InitReplay(3);
    EXPECT_EQ(level->replayIndex, 0);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // With frames to play, these controls set time going again; without any, the scale must stay
    // at 0.
    level->StartReplay();
    level->PlayPauseReplay();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

}  // namespace
