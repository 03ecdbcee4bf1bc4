// "LoadingTerrain": shown while the world's terrain loads. The terrain loaders report through
// IUpdateProgress: the bar is floor(fraction x 800) wide and 20 high; Completed resumes a started
// flight, or opens the start screen of one that has not started yet.
#pragma once

#include "engine/scene/ref.h"
#include "frontend/menu_view.h"

namespace engine { class UISprite; }

// What a loader reports its progress to.
class IUpdateProgress {
public:
    virtual ~IUpdateProgress() = default;
    virtual void UpdateProgress(float fraction) = 0;  // 0..1
    virtual void Completed() = 0;
};

class MenuViewLoadingTerrain : public MenuView, public IUpdateProgress {
public:
    static constexpr float kBarWidth = 800, kBarHeight = 20;

    engine::Ref<engine::GameObject> Background;
    engine::Ref<engine::UISprite> ProgressBar;

    void InitView() override;
    void UpdateProgress(float fraction) override;
    void Completed() override;
};

MenuViewLoadingTerrain* BuildLoadingTerrainScreen(engine::GameObject& parent);
