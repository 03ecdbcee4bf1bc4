// The intro scene's screen and the build's codes.
//  MenuViewIntro   reports the network to analytics, brings the global state to life, picks the
//                  quality tier, starts the pass-through gate, holds its panel while the jingle
//                  plays (opaque 2.5 s, fading over the last second), then compares the version
//                  with the required one: older shows the update pop-up (one button when the
//                  update is mandatory), else the menu scene loads.
//  DynamicBuildCode  the build code, version code and native build code of the "buildcode" text
//                  ("build;version;native"), written by the build.
//  MenuViewExit    the menu's exit confirmation: Back to Home, Exit quits.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/scene/ref.h"
#include "frontend/menu_view.h"

namespace engine {
class UILabel;
class UIPanel;
}  // namespace engine

class MenuViewIntro : public MenuView {
public:
    engine::Ref<engine::UIPanel> panel;
    float panelStartAlpha = 3.5f;
    // The jingle's length (s): there is no jingle recording, so the panel keeps its timing.
    float jingleSeconds = 3.5f;

    void InitView() override;
    void Update() override;
    void CheckUpdate();
    static bool RequireUpdateVersion();
    static bool MandatoryUpdateVersion();
    static void LoadNextScene();
    // Opens the store page of this app (the platform's browser); null: logged only.
    static inline std::function<void(const std::string&)> OpenStore;

    bool jinglePlaying() const { return playing_; }

private:
    bool playing_ = false;
    double jingleStart_ = 0;
};

class DynamicBuildCode {
public:
    static std::optional<std::string> BuildCode();
    static std::optional<std::string> NativeBuildCode();
    static std::optional<std::string> VersionCode();
    // The packed form of a version for logs (see services/app_version.h).
    static long long VersionToNumber(const std::string& version);
    // The "buildcode" text; none when the resource is missing. Tests replace it.
    static inline std::function<std::optional<std::string>()> Source;
    // Forgets the loaded codes (tests).
    static void Reset();

private:
    static void Load();
};

// native build code + "-" + build code
class DynamicBuildCodeLabel : public engine::Component {
public:
    void Start() override;
};

class MenuViewExit : public MenuView {
public:
    void Back();
    void Exit();
    // Ends the application (the window's loop); null: logged only.
    static inline std::function<void()> QuitApplication;
};

// The small label with the build codes at (x, y) under `parent`.
engine::UILabel* BuildBuildCodeLabel(engine::GameObject& parent, float x, float y);
MenuViewExit* BuildExitScreen(engine::GameObject& parent);
MenuViewIntro* BuildIntroScreen(engine::GameObject& parent);
