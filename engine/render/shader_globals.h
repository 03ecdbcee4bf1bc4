// Values every shader program may read by name, set by game code once a frame (a camera's
// matrices, say). Main thread only.
#pragma once

#include <string>

#include <glm/mat4x4.hpp>

namespace engine {

class ShaderGlobals {
public:
    static void SetMatrix(const std::string& name, const glm::mat4& m);
    // False, leaving `out` alone, when nothing set `name`.
    static bool GetMatrix(const std::string& name, glm::mat4& out);
    static void Clear();
};

}  // namespace engine
