/*
 * Reads the axes of joysticks that SDL does not recognise as game controllers and publishes them
 * to Input under numbered names. Open and Close keep the list of SDL handles in step with the
 * connected devices, and Apply polls that list and merges it into one set of axes. The handles
 * belong to this object until Close, CloseAll or the destructor gives them back.
 */
#include "engine/platform/joysticks.h"

#include <algorithm>

#include <SDL.h>

#include "engine/base/log.h"
#include "engine/input/input.h"

namespace engine {

Joysticks::~Joysticks() { CloseAll(); }

std::string Joysticks::AxisName(int number) { return "Joystick Axis " + std::to_string(number); }

void Joysticks::Open(int index) {
    if (SDL_IsGameController(index)) return;
    SDL_Joystick* j = SDL_JoystickOpen(index);
    if (!j) {
        LOG_WARN("joystick " << index << " cannot be opened: " << SDL_GetError());
        return;
    }
    for (void* o : open_)
        if (o == j) return;  // already open (SDL hands out the same handle)
    open_.push_back(j);
    LOG_INFO("joystick connected: " << (SDL_JoystickName(j) ? SDL_JoystickName(j) : "?") << ", " << SDL_JoystickNumAxes(j) << " axes");
}

// Takes SDL's instance id, not the device index that Open takes; an id not in the list is ignored.
void Joysticks::Close(int instanceId) {
    auto it = std::find_if(open_.begin(), open_.end(),
                           [&](void* j) { return SDL_JoystickInstanceID(static_cast<SDL_Joystick*>(j)) == instanceId; });
    if (it == open_.end()) return;
    SDL_JoystickClose(static_cast<SDL_Joystick*>(*it));
    open_.erase(it);
    LOG_INFO("joystick disconnected");
}

void Joysticks::CloseAll() {
    for (void* j : open_) SDL_JoystickClose(static_cast<SDL_Joystick*>(j));
    open_.clear();
}

// Several joysticks share the numbering; the one furthest from its rest wins an axis.
void Joysticks::Apply() {
    std::vector<float> axes;
    for (void* p : open_) {
        auto* j = static_cast<SDL_Joystick*>(p);
        const int n = SDL_JoystickNumAxes(j);
        if (n > static_cast<int>(axes.size())) axes.resize(n, 0.0f);
        for (int i = 0; i < n; ++i) {
            // SDL's range runs from -32768 to 32767, so the lowest reading falls just below -1
            // before the clamp.
            const float v = std::clamp(SDL_JoystickGetAxis(j, i) / 32767.0f, -1.0f, 1.0f);
            // Signs do not matter here: -0.8 beats 0.5, and on a tie the joystick opened later
            // wins.
            if (std::abs(v) >= std::abs(axes[i])) axes[i] = v;
        }
    }
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const std::string name = AxisName(static_cast<int>(i) + 1);
        if (Input::GetAxis(name) != axes[i]) Input::SetAxis(name, axes[i]);
    }
}

}  // namespace engine
