// The key-remapping panel's texts in the player's language: the panel's own data file
// "input/remap_<language>.json" (a flat object of key -> text: the action names and the panel's
// words), handed to the panel when the component starts. A language without its file, or with a
// file that is not such an object, is logged and the English texts are used.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/scene/component.h"

struct InputPanelLanguage {
    std::string language;                      // the language the texts are in
    std::map<std::string, std::string> texts;  // by action name or panel word
};

// What the remapping panel offers for its language (the keys screen implements it).
class RemapPanel {
public:
    virtual ~RemapPanel() = default;
    virtual void SetLanguage(const InputPanelLanguage& language) = 0;
};

class InputPanelLanguageSetter : public engine::Component {
public:
    static constexpr const char* kPrefix = "input/remap_";  // under the data folder, + language + ".json"
    static constexpr const char* kFallback = "english";

    RemapPanel* controlMapper = nullptr;

    // The texts of a data file's contents; none when it is not a flat object of texts.
    static std::optional<InputPanelLanguage> Parse(const std::string& language, const std::string& text);
    // The texts of `language`, else English's; none (logged) when neither can be read.
    static std::optional<InputPanelLanguage> Load(const std::string& language);

    void Start() override;
};
