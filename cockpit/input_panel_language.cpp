/*
 * Reads a language's data file into a map of texts and hands it to the remapping panel once, at
 * Start. Load tries the wanted language and then English, and Parse decides whether a file's
 * contents can be used. When both languages fail, SetLanguage is not called.
 */
#include "cockpit/input_panel_language.h"

#include "cockpit/cockpit_host.h"
#include "engine/base/data_files.h"
#include "engine/base/json.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"

std::optional<InputPanelLanguage> InputPanelLanguageSetter::Parse(const std::string& language, const std::string& text) {
    // With exceptions off, malformed JSON comes back as a discarded value, which the next line
    // turns into an empty result.
    const engine::Json doc = engine::Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    InputPanelLanguage out{language, {}};
    // Values that are not strings are dropped and the rest kept, so an object without any string
    // gives an empty map, not a failure.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.value().is_string()) out.texts[it.key()] = it.value().get<std::string>();
    return out;
}

std::optional<InputPanelLanguage> InputPanelLanguageSetter::Load(const std::string& language) {
    auto read = [](const std::string& lang) -> std::optional<InputPanelLanguage> {
        const std::string file = std::string(kPrefix) + lang + ".json";
        const std::optional<std::string> text = engine::ReadDataText(file);
        if (!text) return std::nullopt;
        std::optional<InputPanelLanguage> parsed = Parse(lang, *text);
        if (!parsed) LOG_WARN("InputPanelLanguageSetter: " << file << " is not an object of texts");
        return parsed;
    };
    // a language is a lower-case name ("english"); anything else never names a file
    const bool plain = !language.empty() && language.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string::npos;
    // "English" with a capital fails the check, for example, so it is not read under that name and
    // takes the fallback.
    if (plain)
        if (std::optional<InputPanelLanguage> found = read(language)) return found;
    // When English itself was asked for and failed, it is not read a second time.
    if (language != kFallback) {
        LOG_WARN("InputPanelLanguageSetter: no key-panel texts for '" << language << "'; English is used");
        if (std::optional<InputPanelLanguage> english = read(kFallback)) return english;
    }
    LOG_ERROR("InputPanelLanguageSetter: no key-panel texts in English either; the panel keeps its own");
    return std::nullopt;
}

void InputPanelLanguageSetter::Start() {
    if (!controlMapper) {
        LOG_WARN("InputPanelLanguageSetter: no remapping panel on '" << gameObject().name() << "'");
        return;
    }
    if (std::optional<InputPanelLanguage> texts = Load(CockpitHost::Current().CurrentLanguage()))
        controlMapper->SetLanguage(*texts);
}
