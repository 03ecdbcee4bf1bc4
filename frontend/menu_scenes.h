// The scenes before a flight: "intro" (the intro screen, then the menu) and "menu" (the menu
// background, the screens registered for the menu scene, the pre-flight panel, the pop-up).
// The menu's controller rebuilds the play catalogue each time the scene starts and opens the
// screen a flight asked to return to (Master::ActiveMenu), else "Home".
#pragma once

#include "frontend/menu_master.h"

class MenuMasterMenu : public MenuMaster {
public:
    void Start() override;
};

// Registers both scenes and the menu's own screens (Home, Exit, Career, Competitions); idempotent.
void RegisterMenuScenes();
