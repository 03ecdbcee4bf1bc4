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

// The box's objects (a button named `name`) under `parent`, 300 x 150 UI units at (x, y).
MissionBox* BuildMissionBox(engine::GameObject& parent, const std::string& name, float x, float y);
