// "MissionBox": the button of one play box on the career tabs: number, title, description,
// medals or record, a lock. A tap prepares the flight (the world flights' plan and real weather,
// a random aircraft when the box asks for one), makes the box the selected one and opens the
// pre-flight panel.
#pragma once

#include <string>

#include "core/play_box.h"
#include "engine/scene/ref.h"
#include "frontend/ui_widgets.h"

namespace engine {
class UIButton;
class UILabel;
class UISprite;
}  // namespace engine

class MissionBox : public BaseBox {
public:
    engine::Ref<engine::UILabel> LblTitle, LblDescription, LblScore, LblNumber;
    engine::Ref<engine::UISprite> SprLocked, SprChecked, SprBronze, SprSilver, SprGold;
    engine::Ref<engine::UILabel> LblOnline;
    std::string PlayBoxID;  // a box placed by hand: filled before its first frame
    PlayBoxPtr playBox;

    void Init(const PlayBoxPtr& box);
    void Play();
    void Start() override;
    engine::UIButton* button() const;

    // The hover and pressed colour of a box with its gold (or a completed tutorial).
    static constexpr float kGreen[4] = {0.375f, 0.6875f, 0.375f, 1.0f};
};

// Companions of a hand-placed MissionBox (same object), each applying its rule when enabled and
// again after the box has filled itself before its first frame.
// A free flight that needs the carrier: closed to a player's aircraft that cannot use it.
class FreeFlightBox : public BaseBox {
public:
    bool OnlyCarrierEnabled = false;
    void OnEnable() override { Apply(); }
    void Start() override { Apply(); }
    void Apply();
    // Whether the box's button is open to the player's aircraft (Master::Aircraft).
    bool Open() const;
};

// A tutorial: "COMPLETED" once a time is stored under "time_{MissionID}".
class TutorialBox : public BaseBox {
public:
    engine::Ref<engine::UILabel> LblTime;
    std::string MissionID;
    void OnEnable() override { Apply(); }
    void Start() override { Apply(); }
    void Apply();
};

// The box's objects (a button named `name`) under `parent`, 300 x 150 UI units at (x, y).
MissionBox* BuildMissionBox(engine::GameObject& parent, const std::string& name, float x, float y);
