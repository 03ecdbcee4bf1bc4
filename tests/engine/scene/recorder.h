// Test helpers: a component that writes its callbacks into a shared log, and a fixture with a
// fresh engine per test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/scene.h"

using Log = std::vector<std::string>;

class Recorder : public engine::Component {
public:
    Recorder(std::string label, Log* log) : label_(std::move(label)), log_(log) {}

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void Start() override { Note("Start", onStart); }
    void FixedUpdate() override { Note("FixedUpdate", onFixedUpdate); }
    void Update() override { Note("Update", onUpdate); }
    void LateUpdate() override { Note("LateUpdate", onLateUpdate); }
    void OnDisable() override { Note("OnDisable", {}); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume", {}); }

    // Per-test hooks, run after the callback is logged.
    std::function<void()> onAwake, onEnable, onStart, onFixedUpdate, onUpdate, onLateUpdate, onDestroy;
    // Callbacks not to log (Update, FixedUpdate, LateUpdate are noisy in long runs).
    bool quietFrames = false;

private:
    void Note(const char* what, const std::function<void()>& hook) {
        bool frameCallback = std::string(what) == "Update" || std::string(what) == "FixedUpdate" ||
                             std::string(what) == "LateUpdate";
        if (!(quietFrames && frameCallback)) log_->push_back(label_ + ":" + what);
        if (hook) hook();
    }
    std::string label_;
    Log* log_;
};

class SceneTest : public ::testing::Test {
protected:
    // Only entries with this suffix (":Awake", ":Start"...) or all when empty.
    Log Filter(const std::string& suffix) const {
        Log out;
        for (const auto& l : log)
            if (l.size() >= suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(l);
        return out;
    }
    Log log;             // declared first: the engine's teardown still writes to it
    engine::Engine eng;
};
