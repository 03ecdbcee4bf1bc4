// The rate-the-app prompt of the menu scene. RatePromptSetup fills its settings (the app's store
// identifiers, the localised title and message with the product name, the three captions) when
// created; the menu's controller asks the prompt 2 s of game time after the menu opens, and the
// prompt shows only when its rule allows:
//  - never once the player chose Rate or Never ("RatePromptState" 1 or 2);
//  - at most three times in all, each at least three days (4320 minutes) after the previous one,
//    the first three days after the first start (the pacing rule "RatePrompt", "4320:-1", kept as
//    the pass-through gate's rules are, with its count of all showings);
//  - not before the player has won a star.
// Rate opens the app's store page and stores 1, Never stores 2, Later stores nothing more (the
// showing was counted). Escape is Later.
#pragma once

#include <string>

#include "engine/scene/ref.h"
#include "frontend/menu_view.h"

namespace engine {
class GameObject;
class UILabel;
}  // namespace engine

struct RatePromptSettings {
    std::string storeAppId, storeBundleId;
    std::string title, message, rate, postpone, reject;
};

class RatePromptSetup : public engine::Component {
public:
    std::string proAppStoreAppId = "skydeck-store-app";
    std::string proPlayMarketAppBundleId = "org.example.skydeck";
    void Awake() override;
    // The settings in the language in force.
    static RatePromptSettings Make(const std::string& appStoreId, const std::string& bundleId);
};

class RatePrompt : public MenuView {
public:
    static inline engine::Ref<RatePrompt> Instance;
    static inline RatePromptSettings settings;
    static constexpr const char* kStateKey = "RatePromptState";  // 0 undecided, 1 rated, 2 refused
    static constexpr const char* kRule = "4320:-1";
    static constexpr int kMaxShowings = 3;

    engine::Ref<engine::UILabel> Title, Message, RateLabel, PostponeLabel, RejectLabel;
    // What shows; the prompt's own object stays active (its setup is made with the scene).
    engine::Ref<engine::GameObject> Content;

    // Whether the rule lets the prompt show now.
    static bool Due();
    // Shows the prompt when it is due (and counts the showing); true when shown.
    bool ShowIfDue();
    void Show();
    void Rate();
    void Postpone();
    void Reject();
    bool isShowed() const;

    void Awake() override { Instance = this; }
    void Update() override;
    void OnDestroy() override { Instance.ResetIf(this); }

private:
    void Close();
};

// The prompt's objects under `parent` (a UI root), inactive until shown, with its setup.
RatePrompt* BuildRatePrompt(engine::GameObject& parent);
