// The six lessons of the training scenario (boxes "0001" to "0006", templates "tutorial0" to
// "tutorial5"): carrier launch and a first airfield landing, the instruments and the radar,
// throttle / air brake / gear / flaps, pitch and turns through rectangles, a radar approach to the
// airfield and a carrier approach to the deck. A lesson is a list of objective steps, mostly
// messages that point at one on-screen control, plus checks on the aircraft that close a message
// early or move the lesson on. Every lesson flies the F18 in a fixed clear afternoon and stores
// its level time when won.
#pragma once

#include <string>
#include <vector>

#include "core/replay.h"

class SingleControlManager;

class Level_Tutorial : public Level_Replay {
public:
    // The control set a lesson starts with.
    enum class ControlMode { Unchanged, Simple, Full };

    std::string AircraftModel() const override { return "F18"; }
    using Level_Replay::LoadWeatherSet;
    // 1 May 2015, 16:00 UTC at 45 N 0 E, clear with a few clouds at 4000 m and no wind.
    void LoadWeatherSet() override;
    void BuildLevel() override;
    void InstantiateControls() override;
    void InitMission() override;
    // Stores the level time through the box, then the runner's win.
    void Win() override;

    // The lesson's control by name (the level's SingleControls), or null.
    SingleControlManager* Control(const std::string& name) const;
    // "Hidden" deactivates the control's object; "disabled" switches its input off.
    void Hide(const std::string& name);
    void Disable(const std::string& name, bool disabled = true);
    // The current message ends now (a message step then completes).
    void StopText() { MessageStop(); }

protected:
    virtual void AppendSteps() = 0;
    virtual ControlMode Mode() const { return ControlMode::Full; }
    // The lesson's control set-up once the mission has started.
    virtual void SetUpControls() = 0;
    // Speed in knots and height in feet, as the lessons' checks read them.
    float SpeedKnots() const;
    float AltitudeFeet() const;

private:
    // Registers the overlay's view button as "View" and the lesson's instrument marks.
    void RegisterLessonControls();
};

class Level_Tutorial0 : public Level_Tutorial {
protected:
    void AppendSteps() override;
    ControlMode Mode() const override { return ControlMode::Simple; }
    void SetUpControls() override;
};

class Level_Tutorial1 : public Level_Tutorial {
public:
    void SetStep(int index) override;

protected:
    void AppendSteps() override;
    ControlMode Mode() const override { return ControlMode::Unchanged; }
    void SetUpControls() override;
};

class Level_Tutorial2 : public Level_Tutorial {
public:
    void SetStep(int index) override;
    void UpdateLevel() override;

protected:
    void AppendSteps() override;
    void SetUpControls() override;
};

class Level_Tutorial3 : public Level_Tutorial {
public:
    engine::Ref<engine::GameObject> rect;  // the flying rectangle

    void SetStep(int index) override;
    void UpdateLevel() override;
    void NextStep() override;
    void RectHit();
    void OnDestroy() override;

protected:
    void AppendSteps() override;
    void SetUpControls() override;

private:
    void PlaceRect(float right);
    int rectToken_ = 0;
};

class Level_Tutorial4 : public Level_Tutorial {
public:
    void UpdateLevel() override;

protected:
    void AppendSteps() override;
    void SetUpControls() override;
};

class Level_Tutorial5 : public Level_Tutorial {
public:
    void UpdateLevel() override;
    // To the career screen of the first scenario.
    void LoadNextLevel() override;

protected:
    void AppendSteps() override;
    void SetUpControls() override;
};

// The HUD parts a lesson points at, each a control under the level's name with one child per
// verb: "Help" (Background, up, down, left, right), "Time" and "Speed" and "Altitude" (Value),
// "Radar" (Radar, TargetName, TargetDistance, PointTo, TargetOrientation). Built once per flight
// under the flight's GUI; the names the control set already has are left alone.
void BuildLessonMarks(Level& level);

// Registers "Levels/tutorial0" to "Levels/tutorial5".
void RegisterTutorialLevels();
