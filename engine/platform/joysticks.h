// Joysticks that are not game controllers (throttle quadrants, flight sticks, pedals): their axes
// are written to engine::Input as "Joystick Axis 1", "Joystick Axis 2"... (-1..1), the legacy
// axes the scenes' joystick mappings name. Game controllers go through the controller bindings.
// Needs SDL's joystick subsystem; main thread only.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Joysticks {
public:
    ~Joysticks();
    // A device index of SDL's joystick list; a game controller is left alone.
    void Open(int deviceIndex);
    void Close(int instanceId);
    void CloseAll();
    // Reads every open joystick's axes into engine::Input; call once a frame after the events.
    void Apply();
    std::size_t count() const { return open_.size(); }

    static std::string AxisName(int number);  // 1-based

private:
    std::vector<void*> open_;  // SDL_Joystick*
};

}  // namespace engine
