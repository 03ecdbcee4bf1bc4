// The per-scene screen controller: opens screens by object name and keeps the navigation path.
// Only the navigation path exists yet; the screens arrive with the front end.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class MenuMaster : public engine::Component {
public:
    static inline engine::Ref<MenuMaster> instance;

    // Screen names joined by "/"; a name holding "/" or already on the path replaces the path.
    std::string path;
    std::string activeView;

    void Awake() override { instance = this; }
    void OnDestroy() override { instance.ResetIf(this); }

    void LoadView(const std::string& name);
    void LoadViewImmediate(const std::string& name) { LoadView(name); }
};
