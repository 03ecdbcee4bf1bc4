// The text instruments: current and target altitude and speed, the navigation target's name and
// distance, and the mission clock. Whole numbers are truncated toward zero.
#pragma once

#include <string>

#include "cockpit/gui_update_every.h"

namespace engine { class UISprite; }

class GUI_CurrentAltidute_Label : public GUI_UpdateEvery_Label {
public:
    enum class AltitudeMode { Total = 0, Kilo = 1, Kilo_Part = 2 };
    AltitudeMode Mode = AltitudeMode::Total;
    // The text for an altitude in feet.
    static std::string Text(float feet, AltitudeMode mode);
    void UpdateEvery() override;
};

class GUI_CurrentSpeed_Label : public GUI_UpdateEvery_Label {
public:
    void UpdateEvery() override;
};

class GUI_Target_Altidute_Label : public GUI_UpdateEvery_Label {
public:
    void UpdateEvery() override;
};

class GUI_Target_Speed_Label : public GUI_UpdateEvery_Label {
public:
    void UpdateEvery() override;
};

// Nautical miles with one decimal.
class GUI_Target_Distance_Label : public GUI_UpdateEvery_Label {
public:
    static std::string Text(float metres);
    void UpdateEvery() override;
};

// Minutes and seconds left (or flown, without a time limit); empty in free flight.
class GUI_CurrentTime_Label : public GUI_UpdateEvery_Label {
public:
    static std::string Text(float levelTime, float levelAvailableTime);
    void StartUpdates() override;
    void UpdateEvery() override;
};

// The current weather's icon as the sprite's name; the empty name without a weather set.
class GUI_CurrentWeather_Sprite : public GUI_UpdateEvery {
public:
    engine::UISprite* sprite = nullptr;
    void Awake() override;
    void UpdateEvery() override;
};

// The level's score, and a change of it that fades out over a second.
class GUI_Score_Label : public engine::Component {
public:
    engine::UILabel* ScoreLabel = nullptr;
    engine::UILabel* DeltaLabel = nullptr;
    float timeLeft = 0;
    bool added = false;

    void UpdateScore();
    void UpdateScore(const std::string& scoreFormat, const std::string& scoreUnit);
    void AddedScore(int Score);
    void Update() override;
};

// The navigation target's name, each frame; the objects under it show only with a target.
class GUI_Target_Name_Label : public engine::Component {
public:
    engine::UILabel* label = nullptr;
    void Awake() override;
    void Update() override;
};
