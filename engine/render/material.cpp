/*
 * Resolves shader names to a ShaderKind and looks up a material's named colours, floats, textures
 * and tags, each kind in its own map. Lookups don't insert, so reading a missing name leaves the
 * material unchanged.
 */
#include "engine/render/material.h"

#include "engine/base/log.h"

namespace engine {

namespace {
bool ParseShader(const std::string& name, ShaderKind& out) {
    static const std::pair<const char*, ShaderKind> kinds[] = {
        {"Standard", ShaderKind::Standard},       {"Unlit", ShaderKind::Unlit},
        {"Transparent", ShaderKind::Transparent}, {"Particles", ShaderKind::Particles},
        {"Additive", ShaderKind::Additive},       {"Water", ShaderKind::Water},
    };
    // The match is exact and case-sensitive; on failure `out` is left unset, so callers must check
    // the result.
    for (const auto& [n, k] : kinds)
        if (name == n) {
            out = k;
            return true;
        }
    return false;
}
}  // namespace

Material::Material(const std::string& shaderName) { setShader(shaderName); }

void Material::setShader(const std::string& name) {
    ShaderKind k;
    if (ParseShader(name, k)) {
        shader_ = k;
        shaderName_ = name;
    } else {
        LOG_WARN("material: unknown shader \"" << name << "\"; using Standard");
        shader_ = ShaderKind::Standard;
        shaderName_ = "Standard";
    }
}

Color Material::GetColor(const std::string& name) const {
    auto it = colors_.find(name);
    if (it != colors_.end()) return it->second;
    // White leaves a multiplied tint unchanged; other missing names get alpha 0 as well as black.
    return name == "_Color" ? Color::White() : Color(0, 0, 0, 0);
}

bool Material::HasProperty(const std::string& name) const {
    // Counts only what was set: an untouched "_Color" gives false although GetColor returns white.
    // Tags are not looked at.
    return colors_.count(name) || floats_.count(name) || textures_.count(name);
}

float Material::GetFloat(const std::string& name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

std::string Material::GetTag(const std::string& tag) const {
    const auto it = tags_.find(tag);
    return it == tags_.end() ? std::string() : it->second;
}

std::set<std::string>& Shader::Keywords() {
    // Built on first use and shared by the whole process, so keywords stay on until disabled or
    // reset.
    static std::set<std::string> keywords;
    return keywords;
}

}  // namespace engine
