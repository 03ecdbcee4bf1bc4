/*
 * Keeps named matrices in one process-wide map without locking, where a value stays until it is
 * overwritten or Clear empties the map.
 */
#include "engine/render/shader_globals.h"

#include <unordered_map>

namespace engine {

namespace {
// Built on the first call, so static initialisers can use it whatever their order.
std::unordered_map<std::string, glm::mat4>& Matrices() {
    static std::unordered_map<std::string, glm::mat4> m;
    return m;
}
}  // namespace

void ShaderGlobals::SetMatrix(const std::string& name, const glm::mat4& m) { Matrices()[name] = m; }

bool ShaderGlobals::GetMatrix(const std::string& name, glm::mat4& out) {
    const auto it = Matrices().find(name);
    if (it == Matrices().end()) return false;
    out = it->second;
    return true;
}

void ShaderGlobals::Clear() { Matrices().clear(); }

}  // namespace engine
