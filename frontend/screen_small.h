// The small screens reached from the settings: "Remote" (this device looks for a second one on
// the local network), "Server" (this device waits for one), "Reset" (erase all progress and
// settings) and "Keys" (the keyboard's keys). The LAN link itself is not here: these screens show
// the device's address and the help texts and lead back.
#pragma once

#include <string>

#include "engine/scene/ref.h"
#include "frontend/menu_view.h"

namespace engine { class UILabel; }

// The first IPv4 address of this host's name, dotted. Throws std::runtime_error("No network
// adapters with an IPv4 address in the system!") when there is none.
std::string GetLocalIPAddress();

class MenuViewRemote : public MenuView {
public:
    engine::Ref<engine::UILabel> LblText;
    bool connected = false;
    void InitView() override;
    void Back();
    void Home();
};

class MenuViewServer : public MenuView {
public:
    engine::Ref<engine::UILabel> LblText;
    void InitView() override;
    void Update() override;  // the address may change while the screen shows
    void Back();

private:
    void Refresh();
};

class MenuViewReset : public MenuView {
public:
    void Reset();
    void Back();
};

class MenuViewKeys : public MenuView {
public:
    engine::Ref<engine::UILabel> LblText;
    void InitView() override;
    void Home();
    // The help text: the nine keys the player can change as they are bound now, then the fixed ones.
    static std::string HelpText();
};

MenuViewRemote* BuildRemoteScreen(engine::GameObject& parent);
MenuViewServer* BuildServerScreen(engine::GameObject& parent);
MenuViewReset* BuildResetScreen(engine::GameObject& parent);
MenuViewKeys* BuildKeysScreen(engine::GameObject& parent);
