// Base of every on-screen flight control. The level registers each control of the active control
// set under its object name; objective steps and tutorials highlight one through it ("evidence")
// with a verb telling how it is to be used ("up", "down", "press").
//
// Only the highlight state lives here for now; the widgets of the control sets derive from it.
#pragma once

#include <string>

#include "engine/scene/game_object.h"

class SingleControlManager : public engine::Component {
public:
    virtual void Evidence(const std::string& verb) {
        evidenceVerb = verb;
        evidencing = true;
    }
    virtual void StopEvidence() {
        evidencing = false;
        evidenceVerb.clear();
    }

    bool evidencing = false;
    std::string evidenceVerb;
};
