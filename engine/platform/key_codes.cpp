/*
 * Converts between SDL keycodes, held as plain ints, and SDL's key names, with 0 written as
 * "None", and tells which codes are reserved.
 */
#include "engine/input/key_codes.h"

#include <SDL.h>

namespace engine {

std::string KeyCodeName(int code) {
    if (code == 0) return "None";
    const char* n = SDL_GetKeyName(static_cast<SDL_Keycode>(code));
    return n ? n : "";
}

int KeyCodeFromName(const std::string& name) {
    if (name.empty() || name == "None") return 0;
    const SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
    // A name SDL does not know ends up as 0, like an empty one.
    return k == SDLK_UNKNOWN ? 0 : static_cast<int>(k);
}

bool KeyCodeReserved(int code) {
    switch (code) {
        case SDLK_TAB:
        case SDLK_RETURN:
        case SDLK_PAUSE:
        case SDLK_ESCAPE:
        case SDLK_UP:
        case SDLK_DOWN:
        case SDLK_LEFT:
        case SDLK_RIGHT: return true;
        default: return false;
    }
}

}  // namespace engine
