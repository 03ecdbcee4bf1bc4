// Material: a shader and its named properties. Shaders are built in:
//   "Standard"      lit by the sun, point lights and ambient light, fogged
//   "Unlit"         colour times texture, fogged
//   "Transparent"   lit like Standard, alpha blended, drawn after opaque objects back to front
//   "Particles"     alpha blended, unlit (particle systems, lines, trails, blob shadows)
//   "Additive"      added to what is behind (flames, afterburner, lights)
//   "Water"         opaque moving water: waves in world space that move with
//                   RenderSettings::waterTime, the sky and the sun reflected, fogged
// Properties the shaders read: "_Color" (tint), "_MainTex" (texture with offset and scale),
// "_EmissionColor" (added unlit), "_Cutoff" (alpha below it is discarded; 0 by default),
// "_Cull" (0: both faces drawn; by default only front faces, wound clockwise, are drawn).
// Any other name is stored and read back for the game's own use. A "Water" material with the
// texture "_ReflectionTex" takes the reflection from it while the global keyword
// "WATER_REFLECTIVE" is on (screen-space: the texture holds the mirrored picture of this view).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/render/texture.h"
#include "engine/ui/ui_types.h"

namespace engine {

enum class ShaderKind { Standard, Unlit, Transparent, Particles, Additive, Water };

class Material {
public:
    explicit Material(const std::string& shaderName = "Standard");

    const std::string& shaderName() const { return shaderName_; }
    ShaderKind shader() const { return shader_; }
    // An unknown name logs a warning and keeps "Standard".
    void setShader(const std::string& name);
    bool transparent() const {
        return shader_ != ShaderKind::Standard && shader_ != ShaderKind::Unlit && shader_ != ShaderKind::Water;
    }

    Color color() const { return GetColor("_Color"); }
    void setColor(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void setMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vector2 mainTextureOffset{0.0f, 0.0f};
    Vector2 mainTextureScale{1.0f, 1.0f};

    void SetColor(const std::string& name, const Color& c) { colors_[name] = c; }
    // White for "_Color", black for other missing names.
    Color GetColor(const std::string& name) const;
    bool HasProperty(const std::string& name) const;
    void SetFloat(const std::string& name, float v) { floats_[name] = v; }
    float GetFloat(const std::string& name, float fallback = 0.0f) const;
    void SetTexture(const std::string& name, std::shared_ptr<Texture> t) { textures_[name] = std::move(t); }
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;

    // Named tags of the material's shader ("WATERMODE" = "Reflective"); empty when missing.
    void SetOverrideTag(const std::string& tag, const std::string& value) { tags_[tag] = value; }
    std::string GetTag(const std::string& tag) const;

    // Draw order among transparent objects: larger later. Opaque shaders draw first regardless.
    int renderQueue = 0;

private:
    std::string shaderName_;
    ShaderKind shader_ = ShaderKind::Standard;
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::map<std::string, std::string> tags_;
};

// Global shader keywords: switches every shader of the frame reads (main thread only).
class Shader {
public:
    static void EnableKeyword(const std::string& name) { Keywords().insert(name); }
    static void DisableKeyword(const std::string& name) { Keywords().erase(name); }
    static bool IsKeywordEnabled(const std::string& name) { return Keywords().count(name) > 0; }
    static void ResetKeywords() { Keywords().clear(); }

private:
    static std::set<std::string>& Keywords();
};

}  // namespace engine
