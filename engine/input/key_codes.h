// The platform's key codes by name: letters and digits are their lower-case ASCII codes, the
// other keys the platform's own numbers. Names are the platform's ("J", "Space", "Left Shift").
#pragma once

#include <string>

namespace engine {

// "None" for 0; the platform's name otherwise (empty for a code it does not know).
std::string KeyCodeName(int code);
// 0 for a name the platform does not know.
int KeyCodeFromName(const std::string& name);
// Keys a binding may not take: they move through and leave the menus (Tab, Return, Pause,
// Escape, the arrows).
bool KeyCodeReserved(int code);

}  // namespace engine
